#pragma once
// Money: amounts are computed in whole cents (int64) and stored in REAL fields as
// dollars. Convert at the edges: ToCents when a stored or typed amount comes in,
// FromCents when a result goes into a record field.

#include <cstdint>
#include <string>

namespace qp::data {

// The amount in cents, rounded half away from zero on the decimal value the double
// stands for (1.005 -> 101, -2.675 -> -268). 0 for NaN; out-of-range values are
// clamped to +-kMaxCents.
int64_t ToCents(double dollars);
double FromCents(int64_t cents);

inline constexpr int64_t kMaxCents = 900'000'000'000'000'000;

// Two decimals with comma grouping, negatives in parentheses:
// 123456789 -> "1,234,567.89", -123450 -> "(1,234.50)".
std::string FormatCents(int64_t cents);
// The same, right-aligned in `width` columns (e.g. 12 for a "9,999,999.99" picture).
// An amount that does not fit fills the field with '*', so a cut-off amount is never
// shown as a smaller one.
std::string FormatCents(int64_t cents, int width);
inline std::string FormatMoney(double dollars, int width) {
  return FormatCents(ToCents(dollars), width);
}

}  // namespace qp::data
