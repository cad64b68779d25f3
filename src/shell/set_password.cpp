// The master password screen: the current password first (there is no way past it
// with a wrong one), then the new one, then Enter on the confirmation saves it. Both
// passwords show as asterisks; only the one-way hash of the new one is written.

#include <vector>

#include "data/status.h"
#include "platform/password.h"
#include "shell/setup.h"
#include "shell/setup_screens.h"
#include "shell/sign_on.h"
#include "ui/stop_box.h"

namespace qp::shell {
namespace {

constexpr char kCurrentField[] = "TypedPassword";
constexpr char kNewField[] = "NewPassword";

// Makes `stored` the only record of PW.dat, in one step: the first record is
// rewritten (or one is added to an empty file) and any others are deleted.
data::Status WriteStoredPassword(data::Ledger& L, const std::string& stored) {
  data::Status s = L.Begin();
  if (!s.ok()) return s;
  std::vector<uint32_t> records;
  s = L.PWD.SetRecordOrder();
  while (s.ok()) {
    s = L.PWD.Next();
    if (s.ok()) records.push_back(L.PWD.Position());
  }
  s = s == data::Code::kRecordNotAvailable ? data::Status::Ok() : s;
  if (s.ok() && records.empty()) {
    L.PWD.Clear();
    L.PW.PW1 = stored;
    s = L.PWD.Add();
  } else if (s.ok()) {
    s = L.PWD.Get(records.front());
    L.PW.PW1 = stored;
    if (s.ok()) s = L.PWD.Put();
    for (size_t i = 1; s.ok() && i < records.size(); ++i) {
      s = L.PWD.Get(records[i]);
      if (s.ok()) s = L.PWD.Delete();
    }
  }
  if (!s.ok()) {
    L.Abort();
    return s;
  }
  return L.Commit();
}

constexpr char kBlankPassword[] = "New password cannot be blank";

}  // namespace

ui::FormScreen SetPasswordScreen(app::Program& p, PasswordEntry& typed) {
  ui::FormScreen s;
  s.name = "SET_PASS";
  s.window = {7, 16, 13, 65};
  s.texts = {{1, 16, "Set PassWord Screen"},
             {2, 3, "Type in current master password:"},
             {3, 3, "Type in the new master password:"},
             {4, 3, "Press Enter to confirm &"},
             {4, 28, "Save"},
             {6, 3, "OR press  F7 key to"},
             {6, 23, "Exit"}};
  s.message_row = 5;
  s.mode_texts = false;  // a password is set here, no record edited
  s.fields = {
      {"TypedPassword", 2, 36, ui::Picture::Password(10), ui::BindText(typed.current)},
      {"NewPassword", 3, 36, ui::Picture::Password(10), ui::BindText(typed.fresh)},
      {"NewPassword (confirm)", 4, 36, ui::Picture::Password(10), ui::BindText(typed.fresh)},
  };
  s.Field("TypedPassword").check = [&p, &typed](ui::Form&) {
    typed.accepted = platform::PasswordMatches(p.variables.StoredPassword, typed.current);
    typed.current.clear();
    return typed.accepted ? ui::Verdict::Next() : ui::Verdict::Stay("Not the current password");
  };
  const ui::FormCheck not_blank = [&typed](ui::Form&) {
    return typed.fresh.empty() ? ui::Verdict::Stay(kBlankPassword) : ui::Verdict::Next();
  };
  s.Field("NewPassword").check = not_blank;
  s.Field("NewPassword (confirm)").check = not_blank;
  s.on_save = [&p, &typed](ui::Form& f) {
    // Reached by a click past the current password or a blank new one: back there.
    if (!typed.accepted || typed.fresh.empty()) {
      f.console().Beep();
      return typed.accepted ? ui::Verdict::Goto(kNewField, kBlankPassword)
                            : ui::Verdict::Goto(kCurrentField, "Type the current password");
    }
    const std::optional<std::string> hashed = platform::HashPassword(typed.fresh);
    const data::Status s =
        hashed ? WriteStoredPassword(p.ledger, *hashed) : data::Status(data::Code::kWriteFailed);
    if (!s.ok()) {
      ui::StopBoxOrEnd(f.console(), s.text());
      return ui::Verdict::Goto(kNewField);
    }
    p.variables.StoredPassword = *hashed;
    app::OkOrStopBox(p, p.ledger.PWD.Close());  // the password is on file already
    return ui::Verdict::Next();
  };
  return s;
}

void SetPasswordForm(app::Program& p) {
  // A password that cannot be read is not taken for none: the form does not open.
  if (!ReadStoredPassword(p)) return;
  app::OkOrStopBox(p, p.ledger.PWD.Close());
  p.console.Beep();
  PasswordEntry typed;  // neither password outlives the screen
  const ui::FormScreen s = SetPasswordScreen(p, typed);
  ui::Form(p.console, s).Run();
}

}  // namespace qp::shell
