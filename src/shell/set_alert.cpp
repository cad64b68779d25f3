// The due-date alert switch: "1" turns the sign-on announcement of tomorrow's bills
// on, anything else turns it off. The switch lives in the FNAM.dat record.

#include "data/status.h"
#include "shell/setup.h"
#include "shell/setup_screens.h"
#include "ui/stop_box.h"

namespace qp::shell {
namespace {

// Writes `alert` into the last record in alert order, or into a new record with a
// blank name when the file has none. The alert belongs to a unique key, so the record
// is deleted and added again, both in one step.
data::Status WriteAlertSwitch(data::Ledger& L, const std::string& alert) {
  data::Status s = L.Begin();
  if (!s.ok()) return s;
  L.FNAM.Clear();
  s = L.FNAM.SetEnd(data::FN_BY_ALERT);
  if (s.ok()) s = L.FNAM.Previous();
  if (s.ok()) {
    const data::FnamRecord kept = L.FN;
    s = L.FNAM.Delete();
    L.FN = kept;
  } else if (s == data::Code::kRecordNotAvailable) {
    L.FNAM.Clear();
    s = data::Status::Ok();
  }
  if (s.ok()) {
    L.FN.ALERT = alert;
    s = L.FNAM.Add();
  }
  if (!s.ok()) {
    L.Abort();
    return s;
  }
  return L.Commit();
}

}  // namespace

ui::FormScreen AlertSwitchScreen(app::Program& p) {
  ui::FormScreen s;
  s.name = "SETALERT";
  s.window = {11, 23, 17, 57};
  s.texts = {{2, 7, "Set Alert Status Screen"},
             {3, 4, "Press 1 or 2 to activate or"},
             {4, 4, "deactivate Due Date Reminder."},
             {5, 3, "Change alert to:"},
             {5, 22, "1=On 2=Off"},
             {6, 5, "F7 to"},
             {6, 11, "Exit"},
             {6, 16, "or Enter to"},
             {6, 28, "Save"}};
  s.fields = {{"AlertSwitch", 5, 20, ui::Picture::Answer(), ui::BindText(p.variables.AlertSwitch)}};
  s.Field("AlertSwitch").check = [&p](ui::Form& f) {
    const data::Status written = WriteAlertSwitch(p.ledger, p.variables.AlertSwitch);
    if (!written.ok()) {
      ui::StopBoxOrEnd(f.console(), written.text());
      return ui::Verdict::Stay({}, false);
    }
    // A blank switch is saved too; the cursor then stays for another answer.
    return p.variables.AlertSwitch.empty() ? ui::Verdict::Stay({}, false) : ui::Verdict::Next();
  };
  return s;
}

void AlertSwitchForm(app::Program& p) {
  const ui::FormScreen s = AlertSwitchScreen(p);
  ui::Form(p.console, s).Run();
}

}  // namespace qp::shell
