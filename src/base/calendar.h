#pragma once
// The Gregorian calendar, the one rule for every folder that checks a date: the
// ledger's day numbers and the screens' date fields. It applies to every year
// (1900 is no leap year, 2000 is one).

namespace qp::base {

// Every fourth year, except the hundredth years that are not four-hundredth ones.
bool IsLeapYear(int year);
// Days of `month` (1..12) in `year`; 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

}  // namespace qp::base
