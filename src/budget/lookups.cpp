// Form fields looked up in the budget lists.

#include "ext/lookups.h"

#include <string>

#include "budget/budget.h"
#include "data/layouts.h"

namespace qp::budget {

namespace {

std::string TextOf(const ui::Binding& field) {
  const ui::Value v = field.Get();
  const auto* s = std::get_if<std::string>(&v);
  return s ? *s : std::string();
}

// A lookup in `table` by `key` on the name field `name`, with `list` for the choice.
template <class Rec, size_t N>
ui::FormLookup Lookup(ext::Program& p, data::Table<Rec>& table, data::Key<Rec> key,
                      data::FixedString<N> Rec::*name, void (*list)(ext::Program&),
                      ui::Binding field, ext::ListOpens opens, const char* what) {
  const auto text = [field] { return TextOf(field); };
  const ext::KeyLookup<Rec> lookup = ext::LookupBy(table, key, name, text, ext::Procedure(list));
  const auto take = [&table, name, field] { field.Set(ui::Value((table.rec.*name).str())); };
  if (opens == ext::ListOpens::kWhenNotOnFile) return ext::NameLookup(p, lookup, text, take, what);
  return ext::FieldLookup(
      p, lookup, opens, [text] { return text().empty(); }, take);
}

}  // namespace

ui::FormLookup FindExpenseItem(ext::Program& p, ui::Binding field) {
  return Lookup(p, p.L.EXITEMS, data::EX_BY_ENAME, &data::ExitemsRecord::ENAME, EX_STBL, field,
                ext::ListOpens::kWhenNotOnFile, "item");
}

ui::FormLookup FindExpenseCategory(ext::Program& p, ui::Binding field) {
  return Lookup(p, p.L.INEXCATS, data::CT_BY_ECAT, &data::InexcatsRecord::ECAT, ECATTBL, field,
                ext::ListOpens::kWhenNotOnFile, "category");
}

ui::FormLookup FindIncomeCategory(ext::Program& p, ui::Binding field) {
  return Lookup(p, p.L.INEXCATS, data::CT_BY_ICAT, &data::InexcatsRecord::ICAT, ISETCATS, field,
                ext::ListOpens::kWhenNotOnFile, "category");
}

ui::FormLookup FindIncomeSource(ext::Program& p, ui::Binding field) {
  return Lookup(p, p.L.SORCE, data::SO_BY_INAME, &data::SorceRecord::INAME, I_VUTBL, field,
                ext::ListOpens::kWhenNotOnFile, "source");
}

ui::FormLookup ChooseExpenseCategory(ext::Program& p, ui::Binding field) {
  return Lookup(p, p.L.INEXCATS, data::CT_BY_ECAT, &data::InexcatsRecord::ECAT, ECATTBL, field,
                ext::ListOpens::kOnArrival, "category");
}

ui::FormLookup ChooseIncomeCategory(ext::Program& p, ui::Binding field) {
  return Lookup(p, p.L.INEXCATS, data::CT_BY_ICAT, &data::InexcatsRecord::ICAT, ISETCATS, field,
                ext::ListOpens::kOnArrival, "category");
}

}  // namespace qp::budget
