/*
 * Converts between what the ledger stores and what the screens edit: day numbers to date parts,
 * dollars to whole cents, file statuses to store statuses. The bindings hold references, so the
 * bound field must outlive them.
 */
#include "app/ledger_views.h"

#include "data/money.h"

namespace qp::app {

ui::Picture DatePicture() {
  return ui::Picture::Date([](int two_digit_year) { return data::FullYear(two_digit_year); });
}

ui::Binding BindDay(int32_t& day_number) {
  return ui::BindDate<int32_t>(
      day_number,
      [](const int32_t& d) {
        const data::CivilDate c = data::CivilFromDay(d);
        return ui::DateParts{c.year, c.month, c.day};
      },
      [](const ui::DateParts& parts) {
        // A blanked date is stored as kNoDate and never reaches DayNumber.
        return parts.empty() ? data::kNoDate : data::DayNumber(parts.year, parts.month, parts.day);
      });
}

ui::Binding BindDollars(double& dollars) {
  return {[&dollars] { return ui::Value(ui::Cents{data::ToCents(dollars)}); },
          [&dollars](const ui::Value& v) {
            // A value that holds no cents is stored as zero dollars.
            const auto* c = std::get_if<ui::Cents>(&v);
            dollars = data::FromCents(c ? c->value : 0);
          }};
}

std::string AmountText(const ui::Picture& picture, double dollars) {
  return picture.Format(ui::Cents{data::ToCents(dollars)});
}

ui::StoreStatus ToStoreStatus(const data::Status& s) {
  if (s.ok()) return ui::StoreStatus::Ok();
  return {s.number(), s.text()};
}

}  // namespace qp::app
