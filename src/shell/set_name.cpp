// The family or business name: a one-row list of the names kept in FNAM.dat and the
// record form that adds or changes one. The program uses the first name in name order.

#include "app/ledger_views.h"
#include "shell/setup.h"
#include "shell/setup_screens.h"
#include "shell/sign_on.h"

namespace qp::shell {

ui::TableScreen FamilyNameListScreen(app::Program& p) {
  ui::TableScreen s;
  s.name = "SETNAME";
  s.window = {10, 27, 15, 55};
  // The foot line is one text, so the border does not run through its gaps.
  s.texts = {{1, 8, "View Name Screen"},
             {4, 2, "Press Ins key to"},
             {4, 19, "Add"},
             {4, 23, "name"},
             {5, 2, "Press Enter to"},
             {5, 17, "Change"},
             {6, 3, " F7 to Exit if no change "}};
  s.list_row = 3;
  s.list_col = 6;
  s.page_size = 1;
  s.list_width = 20;
  s.row_text = [&p](int) { return p.ledger.FN.FNAME.str(); };
  s.update = [&p](ui::Console&, ui::RecordAction mode) { return FamilyNameForm(p, mode); };
  s.clear_for_add = [&p] { p.ledger.FNAM.Clear(); };
  return s;
}

ui::FormScreen FamilyNameFormScreen(app::Program& p) {
  ui::FormScreen s;
  s.name = "SETNUPD";
  s.kind = ui::FormKind::kRecord;
  s.window = {10, 21, 16, 60};
  s.texts = {{1, 12, "Set Up Name Screen"},
             {3, 4, "Type in family/business name below"},
             {4, 7, "NAME:"},
             {5, 4, "Press Ctrl Enter to"},
             {5, 24, "Save"},
             {5, 29, "changes"},
             {6, 3, "Press F7 key to"},
             {6, 19, "Exit"},
             {6, 24, "without change"}};
  s.message_row = 2;
  ui::FormField name("FN.FNAME", 4, 13, ui::Picture::Text(20), app::BindField(p.ledger.FN.FNAME));
  name.key = data::FN_BY_FNAME.index;  // names are unique, whatever their letter case
  name.check = [&p](ui::Form&) {
    p.variables.FamilyName = p.ledger.FN.FNAME.str();  // the screens show the new name at once
    return ui::Verdict::Next();
  };
  s.fields = {name};
  return s;
}

void FamilyNameList(app::Program& p) {
  const ui::TableScreen s = FamilyNameListScreen(p);
  app::LedgerCursor<data::FnamRecord> cursor(p.ledger.FNAM, data::FN_BY_FNAME);
  ui::Table(p.console, s, cursor).Run();
}

ui::FormEnd FamilyNameForm(app::Program& p, ui::RecordAction mode) {
  const ui::FormScreen s = FamilyNameFormScreen(p);
  app::LedgerStore<data::FnamRecord> store(p.ledger.FNAM);
  const ui::FormEnd end = ui::Form(p.console, s, &store).Run(mode);
  // A deleted name is no longer used: the program goes on with the first one left.
  if (end == ui::FormEnd::kSaved && mode == ui::RecordAction::kDelete)
    p.variables.FamilyName = FirstFamilyName(p);
  return end;
}

}  // namespace qp::shell
