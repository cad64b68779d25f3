// The income source list and the income source form.

#include <string>

#include "app/ledger_views.h"
#include "budget/budget.h"
#include "budget/list_parts.h"
#include "data/layouts.h"

namespace qp::budget {

namespace {

// One format for the list column and the form field.
ui::Picture AmountPicture() {
  return ui::Picture::Amount(11);
}  // 99,999.99

}  // namespace

ui::TableScreen IncomeSourcesScreen(app::Program& p) {
  ui::TableScreen s;
  s.name = "I_VUTBL";
  s.window = {2, 20, 23, 61};  // 22 rows by 42 columns
  s.texts = {{1, 9, "Listing of Income Sources"},
             {2, 2, "Select or Add/Change or Delete see below"},
             {3, 3, "Locate:"},
             {4, 3, "Income Source"},
             {4, 30, "Budget Amt"},
             {22, 12, "See Mini Help Below"}};
  s.locator_row = 3;
  s.locator_col = 11;
  s.locator_length = 25;
  s.list_row = 5;
  s.list_col = 3;
  // From row 5, 15 rows end at row 19, clear of the help line on row 22.
  s.page_size = 15;
  // Columns 3 to 39: the amount starts at 29 and is 11 wide, so it ends exactly where the list
  // does.
  s.list_width = 37;
  s.row_text = [&p](int) {
    const data::SorceRecord& so = p.ledger.SO;
    return RowText(3)
        .At(3, so.INAME.trimmed())
        .At(29, app::AmountText(AmountPicture(), so.IAMT))
        .str();
  };
  // A new source starts from a cleared buffer, not from the values of the record listed last.
  s.clear_for_add = [&p] { p.ledger.SORCE.Clear(); };
  s.update = [&p](ui::Console&, ui::RecordAction mode) { return IncomeSourceForm(p, mode); };
  return s;
}

ui::TableResult IncomeSourceList(app::Program& p, ui::RecordAction mode) {
  const ui::TableScreen screen = IncomeSourcesScreen(p);
  app::LedgerCursor<data::SorceRecord> cursor(
      p.ledger.SORCE, data::SO_BY_INAME,
      [](data::SorceRecord& r, std::string_view text) { r.INAME = text; });
  return ui::Table(p.console, screen, cursor).Run(mode);
}

ui::FormScreen IncomeSourceFormScreen(app::Program& p) {
  // A reference to the ledger's buffer, not a local copy: the bindings and the name check below go
  // on using it after this function has returned.
  data::SorceRecord& so = p.ledger.SO;
  ui::FormScreen s;
  s.name = "INC_TUPD";
  s.kind = ui::FormKind::kRecord;
  s.window = {9, 19, 19, 64};  // 11 rows by 46 columns
  s.message_row = 5;
  s.message_col = 9;
  s.texts = {{1, 8, "Setup & Update Income Categories"},
             {3, 14, app::FamilyNameText(p)},
             {6, 3, "Income  Source  :"},
             {7, 3, "Income  Amount  :"},
             {7, 20, "$"},
             {8, 3, "Special Category:"},
             {10, 11, "F7 to"},
             {10, 17, "Exit"},
             {10, 23, "Ctrl-Enter to"},
             {10, 38, "Save"}};
  using ui::FormField;
  using ui::Picture;
  // Names may repeat (the key allows duplicates); a blank one would be in no list.
  FormField name("SO:INAME", 6, 20, Picture::Text(25), app::BindField(so.INAME));
  name.check = [&so](ui::Form&) { return NameRequired(so.INAME.trimmed()); };
  FormField category("SO:ICAT", 8, 20, Picture::Display(15), app::BindField(so.ICAT));
  category.pick = true;
  // The category list reads into p.ledger.CT, a different buffer from p.ledger.SO, so choosing a
  // category leaves the source being edited in place.
  category.lookup = ChooseIncomeCategory(p, category.bind);
  s.fields = {name, FormField("SO:IAMT", 7, 21, AmountPicture(), app::BindDollars(so.IAMT)),
              category};
  return s;
}

ui::FormEnd IncomeSourceForm(app::Program& p, ui::RecordAction mode) {
  const ui::FormScreen screen = IncomeSourceFormScreen(p);
  // The store must be on SORCE, the file whose buffer the screen's fields are bound to; with
  // another file, the typed values would not be the ones written.
  app::LedgerStore<data::SorceRecord> store(p.ledger.SORCE);
  return ui::Form(p.console, screen, &store).Run(mode);
}

}  // namespace qp::budget
