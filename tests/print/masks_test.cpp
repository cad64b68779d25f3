#include "print/masks.h"

#include <gtest/gtest.h>

namespace qp::print {
namespace {

TEST(MasksTest, AmountsFillTheirPictures) {
  struct Case {
    int64_t cents;
    Mask mask;
    const char* printed;
  } cases[] = {
      // Digits from the right, blanks for leading zeros, commas only after a digit.
      {123456, kA12, "   1,234.56 "},
      {99999999, kA12, " 999,999.99 "},
      {12345, kA12, "     123.45 "},
      {5, kA12, "        .05 "},
      {0, kA12, "        .00 "},
      // Negative values: parentheses at the first and last positions only.
      {-123456, kA12, "(  1,234.56)"},
      {-5, kA11, "(      .05)"},
      // Too many integer digits: asterisks across the whole width.
      {100000000, kA12, "************"},
      {-100000000, kA12, "************"},
      {10000000, kA11, "***********"},
      {123456, kI9, " 1,234.56"},
      {9999999, kI9, "99,999.99"},
      {10000000, kI9, "*********"},
      {123456789, kB14, " 1,234,567.89 "},
      {-999999999, kB14, "(9,999,999.99)"},
      // The dollar sign stands at its position whatever the value.
      {1250, kT11, "$     12.50"},
      {0, kT11, "$       .00"},
      {99999999, kT11, "$999,999.99"},
      {100000000, kT11, "***********"},
      // T12 has one comma position: a seven-digit total keeps its first four digits together.
      {123456789, kT12, "$1234,567.89"},
      {123456, kT12, "$   1,234.56"},
      {1000000000, kT12, "************"},
      {-123456, kP12, "$( 1,234.56)"},
      {123456, kP12, "$  1,234.56 "},
      {10000000, kP12, "************"},
      {-99999999, kP13, "$(999,999.99)"},
      // A negative value in a mask that cannot show the sign is not printed as positive.
      {-100, kI9, "*********"},
      {-100, kT11, "***********"},
      {-100, kT12, "************"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatAmount(c.cents, c.mask), c.printed) << c.cents << " in " << c.mask.picture;
    EXPECT_EQ(FormatAmount(c.cents, c.mask).size(), c.mask.width());
  }
}

TEST(MasksTest, StoredAmountsAreRoundedToCentsOnce) {
  EXPECT_EQ(FormatAmount(12.345, kA12), "      12.35 ");
  EXPECT_EQ(FormatAmount(-0.005, kA12), "(       .01)");
  EXPECT_EQ(FormatAmount(999999.995, kA12), "************");
}

TEST(MasksTest, WholeNumbersDueDaysAndText) {
  struct Case {
    int64_t value;
    Mask mask;
    const char* printed;
  } cases[] = {
      {7, kN2, " 7"},  {0, kN2, "  "},  {99, kN2, "99"},     {100, kN2, "**"},
      {-1, kN2, "**"}, {1, kN3, "  1"}, {1001, kN4, "1001"}, {12345, kN4, "****"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatWhole(c.value, c.mask), c.printed) << c.value;
  EXPECT_EQ(FormatDueDay(5), "05");
  EXPECT_EQ(FormatDueDay(0), "00");
  EXPECT_EQ(FormatDueDay(31), "31");
  EXPECT_EQ(FormatDueDay(100), "**");
  EXPECT_EQ(FitText("Rent", 6), "Rent  ");
  EXPECT_EQ(FitText("Corner Market", 6), "Corner");
}

}  // namespace
}  // namespace qp::print
