/*
 * Holds the calendar and clock functions to tables of known values and to a sweep over the whole
 * range of day numbers. A date is a count of days, from 4 for 1 January 1801 to 109211 for 31
 * December 2099, and a time is a count of hundredths of a second that starts at 1. DayNumber and
 * ParseDate answer kNoDate for a day the calendar lacks, while DateFromParts carries surplus days
 * and months forward.
 */
#include "data/dates.h"

#include <gtest/gtest.h>

namespace qp::data {
namespace {

// In the 1900 rows 28 February is 36221 and 1 March 36222, which leaves no number for a 29th.
TEST(DatesTest, DayNumbersMatchTheCalendar) {
  struct Case {
    int year, month, day;
    int32_t number;  // kNoDate: no such date
  } cases[] = {
      {1801, 1, 1, 4},        {1800, 12, 31, kNoDate},  // before the first day
      {2099, 12, 31, 109211}, {2100, 1, 1, kNoDate},    // after the last day
      {1900, 2, 28, 36221},   {1900, 2, 29, kNoDate},   // 1900 is no leap year
      {1900, 3, 1, 36222},    {2000, 2, 29, 72746},     // 2000 is one
      {1991, 4, 31, kNoDate}, {1991, 13, 1, kNoDate},  {1991, 1, 0, kNoDate}, {2026, 12, 22, 82539},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(DayNumber(c.year, c.month, c.day), c.number);
    // A refused date has no number to turn back into a date, so the inverse is tried on real dates
    // alone.
    if (c.number != kNoDate) {
      EXPECT_EQ(CivilFromDay(c.number), (CivilDate{c.year, c.month, c.day}));
    }
  }
  // One day outside either end of the range gives the default CivilDate, not a neighbouring date.
  EXPECT_EQ(CivilFromDay(3), CivilDate{});
  EXPECT_EQ(CivilFromDay(109212), CivilDate{});
}

TEST(DatesTest, EveryValidDayRoundTripsAndWeekdaysAdvance) {
  // The weekday check in this loop is relative to the first day, so a constant shift would pass
  // it; the two known weekdays after the loop pin it down.
  for (int32_t d = kFirstDay; d <= kLastDay; ++d) {
    CivilDate c = CivilFromDay(d);
    ASSERT_EQ(DayNumber(c.year, c.month, c.day), d);
    ASSERT_EQ(DayOfWeek(d), (DayOfWeek(kFirstDay) + (d - kFirstDay)) % 7);
  }
  EXPECT_EQ(DayOfWeek(4), 4);      // 1 January 1801 was a Thursday
  EXPECT_EQ(DayOfWeek(82539), 2);  // 22 December 2026 is a Tuesday
  EXPECT_EQ(DayOfWeek(kNoDate), -1);
}

// The turn lies between 68 and 69: 68 becomes 2068 and 69 becomes 1969. Years typed with four
// digits pass unchanged.
TEST(DatesTest, TwoDigitYearsStayInTheirCentury) {
  struct Case {
    int typed, year;
  } cases[] = {{91, 1991}, {99, 1999}, {69, 1969},   {68, 2068},
               {26, 2026}, {0, 2000},  {1991, 1991}, {2026, 2026}};
  for (const Case& c : cases) EXPECT_EQ(FullYear(c.typed), c.year) << c.typed;
}

TEST(DatesTest, FormatsAndParsesMonthDayYear) {
  struct Case {
    const char* text;
    int32_t number;
    const char* shown;  // nullptr: shown as typed
  } cases[] = {
      {"01/01/01", DayNumber(2001, 1, 1), nullptr},  // typed: this century
      {"12/31/99", DayNumber(1999, 12, 31), nullptr},
      {"04/15/91", DayNumber(1991, 4, 15), nullptr},
      {"06/30/26", DayNumber(2026, 6, 30), nullptr},
      {"02/29/68", DayNumber(2068, 2, 29), nullptr},
      {"07/04/69", DayNumber(1969, 7, 4), nullptr},
      {" 1/ 2/91", DayNumber(1991, 1, 2), "01/02/91"},
      {"01/01/1801", 4, "01/01/01"},
      {"02/29/1900", kNoDate, "        "},
      {"02/29/00", DayNumber(2000, 2, 29), nullptr},
      {"02/30/91", kNoDate, "        "},  // typed dates do not carry
      {"13/01/91", kNoDate, "        "},
      {"  /  /  ", kNoDate, "        "},
      {"", kNoDate, "        "},
      {"01/01/199", kNoDate, "        "},
      {"1a/01/91", kNoDate, "        "},
      {"01/01/91/", kNoDate, "        "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseDate(c.text), c.number);
    // kNoDate is shown as eight blanks, the width of a date, so each refused text needs its own
    // shown value.
    EXPECT_EQ(FormatDate(c.number), c.shown ? c.shown : c.text);
  }
  // The century is lost in the shown text: day 4 is in 1801, but parsing its "01/01/01" gives a
  // day in 2001.
  EXPECT_EQ(FormatDate(4), "01/01/01");
  EXPECT_EQ(FormatDate(109211), "12/31/99");
}

// The arguments come month first, unlike DayNumber. Month 25 of 26 is two years and one month on,
// January 2028; 30 February 1991 is two days past the 28th, so 2 March. Carrying works forward
// only: a zero month or day is refused, and so is a carry past the last day.
TEST(DatesTest, PartsCarryIntoFollowingMonthsAndYears) {
  struct Case {
    int month, day, year;
    int32_t number;
  } cases[] = {
      {2, 30, 1991, DayNumber(1991, 3, 2)},
      {2, 29, 1900, DayNumber(1900, 3, 1)},
      {12, 32, 91, DayNumber(1992, 1, 1)},
      {13, 1, 1991, DayNumber(1992, 1, 1)},
      {25, 31, 26, DayNumber(2028, 1, 31)},
      {1, 1, 26, DayNumber(2026, 1, 1)},
      {12, 31, 2099, kLastDay},
      {12, 32, 2099, kNoDate},
      {0, 1, 1991, kNoDate},
      {1, 0, 1991, kNoDate},
      {1, 1, 1800, kNoDate},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateFromParts(c.month, c.day, c.year), c.number)
        << c.month << "/" << c.day << "/" << c.year;
  }
}

// Midnight is 1, and 13:05:07.42 is 4680000 + 30000 + 700 + 42 + 1 = 4710743.
TEST(DatesTest, TimesAreHundredthsPlusOne) {
  struct Case {
    TimeOfDay parts;
    int32_t time;
    const char* shown;
  } cases[] = {
      {{0, 0, 0, 0}, 1, "00:00:00"},
      {{23, 59, 59, 99}, kLastTime, "23:59:59"},
      {{13, 5, 7, 42}, 13 * 360000 + 5 * 6000 + 7 * 100 + 42 + 1, "13:05:07"},
  };
  for (const Case& c : cases) {
    const TimeOfDay& p = c.parts;
    EXPECT_EQ(TimeFromParts(p.hour, p.minute, p.second, p.hundredth), c.time);
    EXPECT_EQ(PartsFromTime(c.time), p);
    // Hundredths are dropped, not rounded: the last time of the day, with 99 of them, still shows
    // 23:59:59.
    EXPECT_EQ(FormatTime(c.time), c.shown);
  }
  EXPECT_EQ(TimeFromParts(24, 0, 0, 0), kNoTime);
  EXPECT_EQ(TimeFromParts(0, 60, 0, 0), kNoTime);
  EXPECT_EQ(FormatTime(kNoTime), "        ");
  EXPECT_EQ(PartsFromTime(kLastTime + 1), TimeOfDay{});
}

}  // namespace
}  // namespace qp::data
