// Form fields looked up in the budget lists.

#include "app/lookups.h"

#include <string>
#include <utility>

#include "budget/budget.h"
#include "data/layouts.h"

namespace qp::budget {

namespace {

// A field holding something other than a string reads as empty text, so the lookup treats it like
// an empty field.
std::string TextOf(const ui::Binding& field) {
  const ui::Value v = field.Get();
  const auto* s = std::get_if<std::string>(&v);
  return s ? *s : std::string();
}

// A lookup in `table` by `key` on the name field `name`, with `list` for the choice.
template <class Rec, size_t N>
ui::FormLookup Lookup(app::Program& p, data::Table<Rec>& table, data::Key<Rec> key,
                      data::FixedString<N> Rec::*name, app::ListProcedure list, ui::Binding field,
                      app::ListOpens opens, const char* what) {
  // Captured by value, so the closure keeps its own binding after Lookup returns and reads what
  // the field holds at the time of the call.
  const auto text = [field] { return TextOf(field); };
  const app::KeyLookup<Rec> lookup = app::LookupBy(table, key, name, text, std::move(list));
  // Reads the name from the table's record buffer when it is called, so the chosen record must
  // still be there. The table is held by reference and has to outlive the returned lookup; here it
  // belongs to `p.ledger`.
  const auto take = [&table, name, field] { field.Set(ui::Value((table.rec.*name).str())); };
  // `what` goes only to NameLookup; with other opening modes FieldLookup gets a test for an empty
  // field instead.
  if (opens == app::ListOpens::kWhenNotOnFile) return app::NameLookup(p, lookup, text, take, what);
  return app::FieldLookup(
      p, lookup, opens, [text] { return text().empty(); }, take);
}

}  // namespace

ui::FormLookup FindExpenseItem(app::Program& p, ui::Binding field) {
  return Lookup(p, p.ledger.EXITEMS, data::EX_BY_ENAME, &data::ExitemsRecord::ENAME,
                ExpenseItemList, field, app::ListOpens::kWhenNotOnFile, "item");
}

ui::FormLookup FindExpenseCategory(app::Program& p, ui::Binding field) {
  return Lookup(p, p.ledger.INEXCATS, data::CT_BY_ECAT, &data::InexcatsRecord::ECAT,
                ExpenseCategoryList, field, app::ListOpens::kWhenNotOnFile, "category");
}

// Expense and income categories share INEXCATS; key, field and list have to be changed together,
// or a search would run on the other kind of name.
ui::FormLookup FindIncomeCategory(app::Program& p, ui::Binding field) {
  return Lookup(p, p.ledger.INEXCATS, data::CT_BY_ICAT, &data::InexcatsRecord::ICAT,
                IncomeCategoryList, field, app::ListOpens::kWhenNotOnFile, "category");
}

ui::FormLookup FindIncomeSource(app::Program& p, ui::Binding field) {
  return Lookup(p, p.ledger.SORCE, data::SO_BY_INAME, &data::SorceRecord::INAME, IncomeSourceList,
                field, app::ListOpens::kWhenNotOnFile, "source");
}

ui::FormLookup ChooseExpenseCategory(app::Program& p, ui::Binding field) {
  return Lookup(p, p.ledger.INEXCATS, data::CT_BY_ECAT, &data::InexcatsRecord::ECAT,
                ExpenseCategoryList, field, app::ListOpens::kOnArrival, "category");
}

ui::FormLookup ChooseIncomeCategory(app::Program& p, ui::Binding field) {
  return Lookup(p, p.ledger.INEXCATS, data::CT_BY_ICAT, &data::InexcatsRecord::ICAT,
                IncomeCategoryList, field, app::ListOpens::kOnArrival, "category");
}

}  // namespace qp::budget
