#pragma once
// The field formats of printed reports and check forms.
//
// A number mask is a picture of fixed width:
//   9   a digit position; digits fill the positions from the right, and the leading
//       zeros of the whole part print as blanks (so a value below 1 prints no digit
//       before the point);
//   ,   a thousands separator, printed only when a digit stands to its left;
//   .   the decimal point, always printed; the decimal digits after it always print;
//   ( ) printed only when the value is negative, at their own positions;
//   $   printed at its position whatever the value.
// A value whose whole part has more digits than the mask holds prints as asterisks
// across the whole width. So does a negative value in a mask without parentheses:
// such a mask has no way to show the sign, and an amount printed without it would
// read as the opposite amount.
//
// Dates (D) print as mm/dd/yy and times (TM) as hh:mm:ss, eight blanks for none
// (data::FormatDate, data::FormatTime); the due day as two digits; text fields at
// their full width, padded with blanks or cut.

#include <cstdint>
#include <string>
#include <string_view>

namespace qp::print {

// A number mask by its picture; the names are those of the report layouts.
struct Mask {
  std::string_view picture;
  size_t width() const { return picture.size(); }
};

inline constexpr Mask kA12{"(999,999.99)"};
inline constexpr Mask kA11{"(99,999.99)"};
inline constexpr Mask kI9{"99,999.99"};
inline constexpr Mask kB14{"(9,999,999.99)"};
inline constexpr Mask kT11{"$999,999.99"};
inline constexpr Mask kT12{"$9999,999.99"};
inline constexpr Mask kP12{"$(99,999.99)"};
inline constexpr Mask kP13{"$(999,999.99)"};
inline constexpr Mask kN2{"99"};
inline constexpr Mask kN3{"999"};
inline constexpr Mask kN4{"9999"};

// An amount in whole cents in a mask with two decimal positions (A.., I9, B14, T.., P..).
std::string FormatAmount(int64_t cents, Mask mask);
// A stored amount (dollars): converted to cents once, by data::ToCents.
std::string FormatAmount(double dollars, Mask mask);
// A whole number in a digit mask without decimals (N2, N3, N4): 0 prints as blanks.
std::string FormatWhole(int64_t value, Mask mask);

// DD: the due day as two digits ("05"; "00" for no due day); "**" outside 0..99.
std::string FormatDueDay(int64_t day);

// `text` in exactly `width` positions: padded with blanks or cut.
std::string FitText(std::string_view text, size_t width);

}  // namespace qp::print
