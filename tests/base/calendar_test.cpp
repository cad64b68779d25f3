/*
 * Checks month lengths by the Gregorian leap rule, with 1900 common and 2000 leap, and 0 for month
 * 13.
 */
#include "base/calendar.h"

#include <gtest/gtest.h>

namespace qp::base {
namespace {

TEST(CalendarTest, DaysInMonthAndLeapYears) {
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 4), 30);
  EXPECT_EQ(DaysInMonth(2023, 12), 31);
  EXPECT_EQ(DaysInMonth(2023, 13), 0);
}

}  // namespace
}  // namespace qp::base
