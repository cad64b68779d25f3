#pragma once
// Dates and times of day as the ledger files store them.
//
// A date is a day number: the count of days after 28 December 1800, so day 4 is
// 1 January 1801 and day 109211 is 31 December 2099, the last valid day. 0 means no
// date. The Gregorian calendar applies throughout (base/calendar.h).
//
// A time of day is hundredths of a second since midnight plus one: 1 is midnight,
// 8640000 the last hundredth of the day; 0 means no time.
//
// Screens show and read dates as MM/DD/YY. A two-digit year is read the way the C
// library's %y reads it: 69..99 are 1969..1999 and 00..68 are 2000..2068, so a date of
// this century typed or read back from a screen stays in this century.

#include <cstdint>
#include <string>
#include <string_view>

namespace qp::data {

inline constexpr int32_t kNoDate = 0;
inline constexpr int32_t kFirstDay = 4;      // 1 January 1801
inline constexpr int32_t kLastDay = 109211;  // 31 December 2099
inline constexpr int32_t kNoTime = 0;
inline constexpr int32_t kLastTime = 8640000;  // 23:59:59.99

struct CivilDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  bool operator==(const CivilDate&) const = default;
};

// Days from 1 January 1970 of a date of the proleptic Gregorian calendar, for any year
// (the day of the month must lie inside its month), and back.
int64_t DaysFromCivil(int64_t year, int month, int day);
CivilDate CivilFromDays(int64_t days);

// The day number of a calendar date; kNoDate when the date does not exist or lies
// outside 1 January 1801 .. 31 December 2099.
int32_t DayNumber(int year, int month, int day);
bool IsValidDay(int32_t day_number);
// The calendar date of a valid day number; {0, 0, 0} for any other value.
CivilDate CivilFromDay(int32_t day_number);
// 0 = Sunday .. 6 = Saturday; -1 for an invalid day number.
int DayOfWeek(int32_t day_number);

// A year as typed: below 100 it is a two-digit year (69..99 -> 1969..1999,
// 0..68 -> 2000..2068); four-digit years are returned as they are. Every place that
// reads a typed year goes through this.
int FullYear(int year);

// A date from separately typed parts, with carry: a month above 12 carries into the
// following years (month 13 of 1991 is January 1992) and a day beyond the end of its
// month carries into the following months (02/30/1991 is 2 March 1991). The year goes
// through FullYear. kNoDate when month or day is below 1 or the result is out of range.
int32_t DateFromParts(int month, int day, int year);

// MM/DD/YY, e.g. day 4 -> "01/01/01"; eight blanks for kNoDate or an invalid number.
std::string FormatDate(int32_t day_number);
// Reads MM/DD/YY (one- or two-digit parts, blanks around them ignored; a four-digit
// year is also taken). kNoDate for blank text or a date that does not exist.
int32_t ParseDate(std::string_view text);

struct TimeOfDay {
  int hour = 0, minute = 0, second = 0, hundredth = 0;
  bool operator==(const TimeOfDay&) const = default;
};
// kNoTime when a part is out of range.
int32_t TimeFromParts(int hour, int minute, int second, int hundredth);
// The parts of a stored time; all zero for kNoTime or an invalid value.
TimeOfDay PartsFromTime(int32_t time);
// hh:mm:ss; eight blanks for kNoTime or an invalid value.
std::string FormatTime(int32_t time);

}  // namespace qp::data
