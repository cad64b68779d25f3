#pragma once
// The amount line of a check: the dollars spelled out, then the cents as "nn/100" and
// a fill of asterisks, in exactly 48 characters.
//
//   7.50       "SEVEN AND 50/100" and 32 asterisks
//   14.00      " FOURTEEN AND 00/100" and 28 asterisks
//   1,234.56   "One-Thousand Two-Hundred Thirty-Four & 56/100" and 3 asterisks
//   25,000.00  "Twenty-FiveThousand & 00/100" and 8 asterisks, then blanks
//
// Amounts below 1.00, from 100,000.00 up, and negative amounts give 48 blanks (the
// numeric amount on the form still prints).

#include <cstdint>
#include <string>

namespace qp::print {

inline constexpr size_t kAmountInWordsWidth = 48;

// The line for an amount in whole cents.
std::string AmountInWords(int64_t cents);
// The line for a stored amount (PO:AMTPOST), rounded to cents first (see the .cpp).
std::string AmountInWords(double dollars);

}  // namespace qp::print
