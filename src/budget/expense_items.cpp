// The expense item list and the expense item form.

#include <string>

#include "app/ledger_views.h"
#include "budget/budget.h"
#include "budget/list_parts.h"
#include "data/layouts.h"

namespace qp::budget {

namespace {

// Shared by the list's budget column and the form's budget field, so an amount has the same format
// in both.
ui::Picture BudgetPicture() {
  return ui::Picture::Amount(11);
}  // (99,999.99)

}  // namespace

ui::TableScreen ExpenseItemsScreen(app::Program& p) {
  ui::TableScreen s;
  s.name = "EX_STBL";
  s.window = {2, 15, 24, 69};  // 23 rows by 55 columns
  s.texts = {{1, 18, "EXPENSE ITEMS SCREEN"},
             {2, 2, "Select an item or Add/Change or Delete/See Below Help"},
             {3, 3, "Type item to locate:"},
             {4, 3, "Expense Item"},
             {4, 32, "Budget Amt"},
             {4, 47, "Day Due"}};
  s.locator_row = 3;
  s.locator_col = 23;
  s.locator_length = 25;
  s.list_row = 5;
  s.list_col = 3;
  // From row 5, 18 rows end at row 22, one above the window's last row.
  s.page_size = 18;
  s.list_width = 50;
  // The row number is ignored: the text comes from the record buffer, so the row's record must be
  // in p.ledger.EX at the time of the call.
  s.row_text = [&p](int) {
    const data::ExitemsRecord& ex = p.ledger.EX;
    return RowText(3)
        .At(3, ex.ENAME.trimmed())
        .At(31, app::AmountText(BudgetPicture(), ex.EBUD))
        .At(49, DueDayPicture().Format(int64_t{ex.DUEDATE}))
        .str();
  };
  s.clear_for_add = [&p] { p.ledger.EXITEMS.Clear(); };
  s.update = [&p](ui::Console&, ui::RecordAction mode) { return ExpenseItemForm(p, mode); };
  return s;
}

ui::TableResult ExpenseItemList(app::Program& p, ui::RecordAction mode) {
  const ui::TableScreen screen = ExpenseItemsScreen(p);
  // The key and the function must name the same field: the function puts a search text into ENAME,
  // and EX_BY_ENAME is the order searched.
  app::LedgerCursor<data::ExitemsRecord> cursor(
      p.ledger.EXITEMS, data::EX_BY_ENAME,
      [](data::ExitemsRecord& r, std::string_view text) { r.ENAME = text; });
  return ui::Table(p.console, screen, cursor).Run(mode);
}

ui::FormScreen ExpenseItemFormScreen(app::Program& p) {
  // The fields are bound straight to the file's record buffer, so what is typed changes
  // p.ledger.EX itself, and there is no separate copy to carry over before a save.
  data::ExitemsRecord& ex = p.ledger.EX;
  ui::FormScreen s;
  s.name = "EX_SUPD";
  s.kind = ui::FormKind::kRecord;
  s.window = {8, 16, 22, 66};  // 15 rows by 51 columns
  s.message_row = 3;
  s.message_col = 11;
  s.texts = {{1, 17, "Setup Expense Item"},
             {5, 4, "Legal Expense Name :"},
             {6, 4, "Amount to budget   :"},
             {6, 24, "$"},
             {7, 4, "Due what day?"},
             {7, 23, ":"},
             {8, 4, "Expense Category   :"},
             {9, 4, "Check Memo Info :"},
             {10, 4, "Address Line One:"},
             {11, 4, "Address Line Two:"},
             {12, 4, "If needed AdrLn3:"},
             {14, 4, "F7 key to"},
             {14, 14, "Exit"},
             {14, 19, "or  Ctrl Enter to"},
             {14, 37, "Save"}};
  using ui::FormField;
  using ui::Picture;
  FormField name("EX:ENAME", 5, 24, Picture::Text(25), app::BindField(ex.ENAME));
  // The form is told which key the name belongs to; the income source form, where names may
  // repeat, sets none.
  name.key = data::EX_BY_ENAME.index;
  name.check = [&ex](ui::Form&) { return NameRequired(ex.ENAME.trimmed()); };
  FormField category("EX:ECAT", 8, 24, Picture::Display(15), app::BindField(ex.ECAT));
  category.pick = true;
  // The lookup works through the field's own binding, so a chosen category lands in ex.ECAT. The
  // name and category fields must be complete before s.fields is filled, because the list takes
  // copies of them.
  category.lookup = ChooseExpenseCategory(p, category.bind);
  s.fields = {
      name,
      FormField("EX:EBUD", 6, 25, BudgetPicture(), app::BindDollars(ex.EBUD)),
      FormField("EX:DUEDATE", 7, 24, DueDayPicture(), ui::BindNumber(ex.DUEDATE)),
      category,
      FormField("EX:MEMO", 9, 21, Picture::Text(25), app::BindField(ex.MEMO)),
      FormField("EX:ADDRS1", 10, 21, Picture::Text(30), app::BindField(ex.ADDRS1)),
      FormField("EX:ADDRS2", 11, 21, Picture::Text(30), app::BindField(ex.ADDRS2)),
      FormField("EX:CITYSTATEZIP", 12, 21, Picture::Text(30), app::BindField(ex.CITYSTATEZIP))};
  return s;
}

ui::FormEnd ExpenseItemForm(app::Program& p, ui::RecordAction mode) {
  const ui::FormScreen screen = ExpenseItemFormScreen(p);
  // The form gets the store by address, so the store has to live until Run returns.
  app::LedgerStore<data::ExitemsRecord> store(p.ledger.EXITEMS);
  return ui::Form(p.console, screen, &store).Run(mode);
}

}  // namespace qp::budget
