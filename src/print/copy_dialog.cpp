// The disk file dialog (SAA_CJ): the report copied into a file the user names.

#include "print/delivery.h"
#include "print/delivery_io.h"
#include "print/print_destination.h"

namespace qp::print {

namespace {

constexpr char kNameField[] = "CopyFileName";
constexpr char kNoName[] = "Type the name of the file to copy the report to";

}  // namespace

ui::FormScreen CopyDialogScreen(app::Program& p, DestinationRun& run) {
  ui::FormScreen s;
  s.name = "SAA_CJ";
  s.window = {5, 4, 17, 76};
  s.texts = {{1, 31, " Disk File "}, {3, 12, "Filename:"}};
  s.fields = {
      {"CopyFileName", 3, 21, ui::Picture::Text(40), ui::BindText(p.variables.CopyFileName)}};
  for (ui::FormField& button : ui::OkCancelButtons(6, 21, 9, 34)) s.fields.push_back(button);
  s.refusal_area = {11, 3, 2, 69};
  s.field_attr = ui::kDialogFieldAttr;
  s.mode_texts = false;
  s.start_field = kNameField;
  s.esc_leaves_at_start = true;

  s.Field("CopyFileName").check = [&p](ui::Form&) {
    return TrimBlanks(p.variables.CopyFileName).empty() ? ui::Verdict::Stay(kNoName)
                                                        : ui::Verdict::Next();
  };
  // OK, or F2: the name has passed its check on the way here.
  s.on_save = [&p, &run](ui::Form& f) {
    const DeliveryResult r = CopyReportToFile(ContextFor(p), run.report, p.variables.CopyFileName);
    if (!r.done) {
      f.console().Beep();
      return ui::Verdict::Goto(kNameField, r.message);
    }
    run.said = r.message;
    return ui::Verdict::Next();
  };
  return s;
}

void CopyDialog(app::Program& p, DestinationRun& run) {
  const ui::FormScreen s = CopyDialogScreen(p, run);
  ui::Form(p.console, s).Run();
}

}  // namespace qp::print
