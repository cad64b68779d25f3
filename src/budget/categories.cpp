// The expense and income category lists and their two-line forms. Both kinds live in
// INEXCATS.dat; each list runs over the key of its own kind, in which the records of
// the other kind (their field of this kind blank) do not appear.

#include <string>
#include <utility>

#include "app/ledger_views.h"
#include "budget/budget.h"
#include "budget/list_parts.h"
#include "data/layouts.h"
#include "ui/library.h"

namespace qp::budget {

namespace {

using CategoryField = data::FixedString<15> data::InexcatsRecord::*;

constexpr uint8_t kCategoryFormAttr = 0x70;  // black on light grey
constexpr uint8_t kButtonAttr = 0x1F;        // white on blue

// A category form: one line with the name, one with the key legend as buttons.
ui::FormScreen CategoryForm(app::Program& p, std::string name, ui::Area window, CategoryField field,
                            data::Key<data::InexcatsRecord> key, std::vector<ui::FormText> legend) {
  ui::FormScreen s;
  s.name = std::move(name);
  s.kind = ui::FormKind::kRecord;
  s.window = window;
  s.attr = kCategoryFormAttr;
  s.border = ui::Border::kNone;
  s.texts = std::move(legend);
  data::FixedString<15>& value = p.ledger.CT.*field;
  ui::FormField f(s.name == "ECATUPD" ? "CT:ECAT" : "CT:ICAT", 1, 1, ui::Picture::Text(15),
                  app::BindField(value));
  // The form has no room for a message field: a name already on file is said in the
  // message window.
  f.check = [&p, &value, key](ui::Form& form) {
    if (ui::Verdict v = NameRequired(value.trimmed()); v.kind != ui::Verdict::kNext) return v;
    if (!p.ledger.INEXCATS.DuplicateExcept(key, form.own_record())) return ui::Verdict::Next();
    p.console.Beep();
    ui::ShowMessage(p.console, form.globals().mode_texts.duplicate);
    return ui::Verdict::Stay({}, false);
  };
  s.fields = {f};
  return s;
}

ui::FormEnd RunCategoryForm(app::Program& p, const ui::FormScreen& screen, ui::RecordAction mode) {
  app::LedgerStore<data::InexcatsRecord> store(p.ledger.INEXCATS);
  return ui::Form(p.console, screen, &store).Run(mode);
}

// A category list; a lookup opens it at the category in the buffer (ui/table.h).
ui::TableResult RunCategoryList(app::Program& p, const ui::TableScreen& screen, CategoryField field,
                                data::Key<data::InexcatsRecord> key, ui::RecordAction mode) {
  app::LedgerCursor<data::InexcatsRecord> cursor(
      p.ledger.INEXCATS, key,
      [field](data::InexcatsRecord& r, std::string_view text) { r.*field = text; });
  return ui::Table(p.console, screen, cursor).Run(mode);
}

}  // namespace

ui::TableScreen ExpenseCategoriesScreen(app::Program& p) {
  ui::TableScreen s;
  s.name = "ECATTBL";
  s.window = {3, 32, 24, 51};  // 22 rows by 20 columns
  s.texts = {{1, 2, "Expense Categories"}, {2, 2, "Locate:"}, {22, 2, "See MiniHelp Below"}};
  s.locator_row = 3;
  s.locator_col = 2;
  s.locator_length = 15;
  s.list_row = 5;
  s.list_col = 3;
  s.page_size = 17;
  s.list_width = 15;
  s.row_text = [&p](int) { return p.ledger.CT.ECAT.str(); };
  s.clear_for_add = [&p] { p.ledger.INEXCATS.Clear(); };
  s.update = [&p](ui::Console&, ui::RecordAction mode) { return ExpenseCategoryForm(p, mode); };
  return s;
}

ui::TableResult ExpenseCategoryList(app::Program& p, ui::RecordAction mode) {
  return RunCategoryList(p, ExpenseCategoriesScreen(p), &data::InexcatsRecord::ECAT,
                         data::CT_BY_ECAT, mode);
}

ui::FormScreen ExpenseCategoryFormScreen(app::Program& p) {
  return CategoryForm(p, "ECATUPD", {5, 33, 6, 51}, &data::InexcatsRecord::ECAT, data::CT_BY_ECAT,
                      {{2, 1, "Esc", kButtonAttr}, {2, 5, "or"}, {2, 8, "Save", kButtonAttr}});
}

ui::FormEnd ExpenseCategoryForm(app::Program& p, ui::RecordAction mode) {
  return RunCategoryForm(p, ExpenseCategoryFormScreen(p), mode);
}

ui::TableScreen IncomeCategoriesScreen(app::Program& p) {
  ui::TableScreen s;
  s.name = "ISETCATS";
  s.window = {2, 28, 24, 54};  // 23 rows by 27 columns
  s.texts = {{1, 6, "Income Categories"},
             {2, 3, "Select a category"},
             {3, 3, "or Add/Change or Delete"},
             {4, 3, "Locate:"},
             {23, 5, "See Mini Help below"}};
  s.locator_row = 4;
  s.locator_col = 11;
  s.locator_length = 15;
  s.list_row = 5;
  s.list_col = 7;
  s.page_size = 18;
  s.list_width = 15;
  s.row_text = [&p](int) { return p.ledger.CT.ICAT.str(); };
  s.clear_for_add = [&p] { p.ledger.INEXCATS.Clear(); };
  s.update = [&p](ui::Console&, ui::RecordAction mode) { return IncomeCategoryForm(p, mode); };
  return s;
}

ui::TableResult IncomeCategoryList(app::Program& p, ui::RecordAction mode) {
  return RunCategoryList(p, IncomeCategoriesScreen(p), &data::InexcatsRecord::ICAT,
                         data::CT_BY_ICAT, mode);
}

ui::FormScreen IncomeCategoryFormScreen(app::Program& p) {
  return CategoryForm(
      p, "CATUPD", {4, 27, 5, 54}, &data::InexcatsRecord::ICAT, data::CT_BY_ICAT,
      {{2, 1, "Esc", kButtonAttr}, {2, 5, "or Enter to"}, {2, 17, "Save", kButtonAttr}});
}

ui::FormEnd IncomeCategoryForm(app::Program& p, ui::RecordAction mode) {
  return RunCategoryForm(p, IncomeCategoryFormScreen(p), mode);
}

}  // namespace qp::budget
