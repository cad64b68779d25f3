#pragma once
// Amounts and dates as bank statements write them.
//
// Amounts: digits with an optional sign ("-12.50", "+3", "12.50-") or in parentheses
// for a negative ("(12.50)"), a currency sign before or after ($, €, £, ¥), either
// decimal mark and thousands separators (",", ".", blank, no-break space, "'"). When
// the decimal mark is not given it is taken from the text: with both marks the last one
// is the decimal mark; a single mark followed by exactly three digits, or repeated,
// separates thousands; otherwise it is the decimal mark. At most two decimals.
//
// Dates: a pattern of YYYY (or YY: either takes two or four digits), MM, DD and the
// separators between them ("MM/DD/YYYY", "DD.MM.YY", "YYYY-MM-DD"); months and days
// take one or two digits, and any of / - . ' or a blank stands for any separator. Two-
// digit years are read as everywhere else in the program (data::FullYear).

#include <cstdint>
#include <string>
#include <string_view>

namespace qp::cli {

// Whole cents of `text`; `decimal_mark` is '.', ',' or 0 (taken from the text).
// False with *why set ("is not a number", "has more than two decimals", ...).
bool ParseAmount(std::string_view text, char decimal_mark, int64_t* cents, std::string* why);

// The pattern the statements use when none is given: "YYYY-MM-DD" for text that starts
// with four digits, else "MM/DD/YY".
std::string DefaultDatePattern(std::string_view text);

// False when `pattern` has no YYYY/YY, MM and DD in it, with *why set.
bool CheckDatePattern(std::string_view pattern, std::string* why);

// The day number of `text` read with `pattern` (empty: DefaultDatePattern); false with
// *why set when the text does not fit the pattern or the date does not exist or lies
// outside 1801..2099.
bool ParseStatementDate(std::string_view text, std::string_view pattern, int32_t* day,
                        std::string* why);

// "2024-01-15": a valid day number in ISO 8601; "" for no date or an invalid number.
std::string IsoDate(int32_t day);

}  // namespace qp::cli
