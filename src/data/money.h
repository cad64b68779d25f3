#pragma once
// Money: amounts are computed in whole cents (int64) and stored in REAL fields as
// dollars. Convert at the edges: ToCents when a stored or typed amount comes in,
// FromCents when a result goes into a record field. These two are the only
// conversions between dollars and cents: nothing else multiplies or divides a stored
// amount by 100, so a screen, a report and a balance always agree on the same cents.

#include <cstdint>
#include <string>

namespace qp::data {

// The amount in cents, rounded half away from zero on the decimal value the double
// stands for: the shortest decimal text that reads back as the same double, not its
// binary value, so 1.005 -> 101 and -2.675 -> -268 although 1.005 * 100 is
// 100.49999999999999 in binary. -0.0 -> 0; 0 for NaN; out-of-range values are clamped
// to +-kMaxCents.
int64_t ToCents(double dollars);
// The double nearest to cents / 100. ToCents(FromCents(c)) == c for every amount of
// up to 15 digits (below ten trillion dollars), far beyond what a field can hold.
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

// Cents as a plain decimal with two places, a minus sign and no grouping: "1234.56",
// "-0.05", "0.00" (the export files and the opening balance's note).
std::string PlainDecimal(int64_t cents);
void AppendPlainDecimal(int64_t cents, std::string* out);

}  // namespace qp::data
