// Form fields looked up in the budget lists.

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
// `always`: the list opens whatever the field holds, positioned at its text.
template <class Rec, size_t N>
ui::FormLookup Lookup(ext::Program& p, data::Table<Rec>& table, data::Key<Rec> key,
                      data::FixedString<N> Rec::*name, void (*list)(ext::Program&),
                      ui::Binding field, bool always) {
  ui::FormLookup l;
  l.find = [&table, key, name, field, always](ui::Form&) {
    table.Clear();
    table.rec.*name = TextOf(field);
    if (always) {
      table.Set(key);
      return false;
    }
    return table.GetKey(key).ok();
  };
  l.pick = [&p, list](ui::Form&) { list(p); };
  l.take = [&table, name, field](ui::Form&) { field.Set(ui::Value((table.rec.*name).str())); };
  return l;
}

}  // namespace

ui::FormLookup FindExpenseItem(ext::Program& p, ui::Binding field) {
  return Lookup(p, p.L.EXITEMS, data::EX_BY_ENAME, &data::ExitemsRecord::ENAME, EX_STBL, field,
                false);
}

ui::FormLookup FindExpenseCategory(ext::Program& p, ui::Binding field) {
  return Lookup(p, p.L.INEXCATS, data::CT_BY_ECAT, &data::InexcatsRecord::ECAT, ECATTBL, field,
                false);
}

ui::FormLookup FindIncomeCategory(ext::Program& p, ui::Binding field) {
  return Lookup(p, p.L.INEXCATS, data::CT_BY_ICAT, &data::InexcatsRecord::ICAT, ISETCATS, field,
                false);
}

ui::FormLookup FindIncomeSource(ext::Program& p, ui::Binding field) {
  return Lookup(p, p.L.SORCE, data::SO_BY_INAME, &data::SorceRecord::INAME, I_VUTBL, field, false);
}

ui::FormLookup ChooseExpenseCategory(ext::Program& p, ui::Binding field) {
  return Lookup(p, p.L.INEXCATS, data::CT_BY_ECAT, &data::InexcatsRecord::ECAT, ECATTBL, field,
                true);
}

ui::FormLookup ChooseIncomeCategory(ext::Program& p, ui::Binding field) {
  return Lookup(p, p.L.INEXCATS, data::CT_BY_ICAT, &data::InexcatsRecord::ICAT, ISETCATS, field,
                true);
}

}  // namespace qp::budget
