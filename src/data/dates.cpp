/*
 * Converts calendar dates and times of day to the integers the ledger stores and back, and formats
 * or reads them as screen text. DaysFromCivil and CivilFromDays do the calendar arithmetic on a
 * 1970 base; the day-number functions shift it by kDayZero and limit it to the stored range. Typed
 * dates, whole or in parts, end in DayNumber, where a date that does not exist becomes kNoDate.
 */
#include "data/dates.h"

#include <cstdio>

#include "base/calendar.h"

namespace qp::data {

int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as months 10 and 11 of the previous year, so the leap day comes
  // last. 1 January 1970 becomes year 1969 with era 4, yoe 369, doy 306 and doe 135080, and 584388
  // + 135080 - 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(int64_t z) {
  z += 719468;
  // Division truncates toward zero, so negative values are shifted first to round down; otherwise
  // doe could be negative.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. On the last day of an era, doe 146096, this
  // gives 145999 / 365 = 399; without the last term it would be 400, a year too many.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

namespace {

// Day 0 of the ledger's count: 28 December 1800.
const int64_t kDayZero = DaysFromCivil(1800, 12, 28);

constexpr int kFirstYear = 1801;
constexpr int kLastYear = 2099;

// A run of 1..max_digits digits with blanks around it; -1 when the part is anything
// else. `digits` receives the number of digits.
int ReadNumber(std::string_view part, size_t max_digits, size_t* digits) {
  size_t b = part.find_first_not_of(' ');
  if (b == std::string_view::npos) return -1;
  part = part.substr(b, part.find_last_not_of(' ') - b + 1);
  *digits = part.size();
  // The length limit, at most 4 digits for the callers here, also keeps v from overflowing.
  if (part.size() > max_digits) return -1;
  int v = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

int32_t DayNumber(int year, int month, int day) {
  if (year < kFirstYear || year > kLastYear) return kNoDate;
  if (day < 1 || day > base::DaysInMonth(year, month)) return kNoDate;
  return static_cast<int32_t>(DaysFromCivil(year, month, day) - kDayZero);
}

bool IsValidDay(int32_t day_number) {
  return day_number >= kFirstDay && day_number <= kLastDay;
}

CivilDate CivilFromDay(int32_t day_number) {
  if (!IsValidDay(day_number)) return {};
  return CivilFromDays(kDayZero + day_number);
}

// Day 0, 28 December 1800, was a Sunday.
int DayOfWeek(int32_t day_number) {
  return IsValidDay(day_number) ? day_number % 7 : -1;
}

int FullYear(int year) {
  if (year < 0 || year >= 100) return year;
  return year >= 69 ? 1900 + year : 2000 + year;
}

int32_t DateFromParts(int month, int day, int year) {
  if (month < 1 || day < 1 || day > kLastDay) return kNoDate;
  // The year is widened before the carry: month 13 of 99 is 1999 + 1 = 2000, month 1. Carrying
  // first would give 100, which FullYear leaves alone and DayNumber refuses.
  year = FullYear(year) + (month - 1) / 12;
  month = (month - 1) % 12 + 1;
  int32_t first = DayNumber(year, month, 1);
  if (first == kNoDate) return kNoDate;
  int64_t n = static_cast<int64_t>(first) + day - 1;
  return n <= kLastDay ? static_cast<int32_t>(n) : kNoDate;
}

std::string FormatDate(int32_t day_number) {
  if (!IsValidDay(day_number)) return std::string(8, ' ');
  CivilDate c = CivilFromDay(day_number);
  char buf[16];
  // Only two digits of the year are kept, so ParseDate gives back the same day only for 1969 to
  // 2068; 1801 prints as 01 and reads as 2001.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", c.month, c.day, c.year % 100);
  return buf;
}

int32_t ParseDate(std::string_view text) {
  size_t s1 = text.find('/');
  size_t s2 = s1 == std::string_view::npos ? s1 : text.find('/', s1 + 1);
  if (s2 == std::string_view::npos || text.find('/', s2 + 1) != std::string_view::npos) {
    return kNoDate;
  }
  size_t md = 0, dd = 0, yd = 0;
  int m = ReadNumber(text.substr(0, s1), 2, &md);
  int d = ReadNumber(text.substr(s1 + 1, s2 - s1 - 1), 2, &dd);
  int y = ReadNumber(text.substr(s2 + 1), 4, &yd);
  // A three-digit year is neither a two-digit year nor a full one.
  if (m < 0 || d < 0 || y < 0 || yd == 3) return kNoDate;
  // The digit count decides, not the value: 91 means 1991, but 0091 stays year 91 and is refused.
  return DayNumber(yd == 4 ? y : FullYear(y), m, d);
}

int32_t TimeFromParts(int hour, int minute, int second, int hundredth) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      hundredth < 0 || hundredth > 99) {
    return kNoTime;
  }
  // The added 1 keeps midnight apart from kNoTime; 23:59:59.99 gives 8639999 + 1 = kLastTime.
  return hour * 360000 + minute * 6000 + second * 100 + hundredth + 1;
}

TimeOfDay PartsFromTime(int32_t time) {
  if (time < 1 || time > kLastTime) return {};
  int32_t t = time - 1;
  return {t / 360000, t / 6000 % 60, t / 100 % 60, t % 100};
}

std::string FormatTime(int32_t time) {
  if (time < 1 || time > kLastTime) return std::string(8, ' ');
  TimeOfDay p = PartsFromTime(time);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
  return buf;
}

}  // namespace qp::data
