/*
 * Checks the conversion between dollars held as doubles and whole cents held as 64-bit integers,
 * and the text made from cents. Amounts are turned into cents before they are added, which keeps
 * totals exact, and are formatted from cents, either grouped for display or as a plain decimal.
 */
#include "data/money.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qp::data {
namespace {

// Halves go away from zero on both sides, so -0.005 gives -1. Amounts too large for the range stop
// at kMaxCents with their sign kept.
TEST(MoneyTest, CentsRoundHalfAwayFromZero) {
  struct Case {
    double dollars;
    int64_t cents;
  } cases[] = {
      {0.0, 0},           {0.1, 10},
      {12.5, 1250},       {1.005, 101},
      {-1.005, -101},     {2.675, 268},
      {-2.675, -268},     {0.004, 0},
      {-0.005, -1},       {1234.5, 123450},
      {1e-7, 0},          {99999999.99, 9999999999},
      {1e300, kMaxCents}, {-1e300, -kMaxCents},
      // 0.015 * 100 and 0.285 * 100 fall just short of the half in binary.
      {0.015, 2},         {-0.015, -2},
      {0.285, 29},        {-0.0, 0},
      {21474836.47, 2147483647},
      {123456789012.345, 12345678901235},
  };
  for (const Case& c : cases) EXPECT_EQ(ToCents(c.dollars), c.cents) << c.dollars;
  // Converting NaN to an integer is undefined in C++, so it needs its own result.
  EXPECT_EQ(ToCents(std::nan("")), 0);
}

TEST(MoneyTest, SumsInCentsAreExact) {
  int64_t total = 0;
  // Each term is converted first, giving 1000 * (10 + 20) = 30000. Adding the doubles would pile
  // up binary rounding errors.
  for (int i = 0; i < 1000; ++i) total += ToCents(0.10) + ToCents(0.20);
  EXPECT_EQ(total, 30000);
  EXPECT_EQ(FromCents(total), 300.00);
  EXPECT_EQ(FormatCents(total), "300.00");
  // Stored dollars read back to the same cents.
  for (int64_t c : std::initializer_list<int64_t>{1, 7, 10, 99, 12345, -12345, 999999999,
                                                   999999999999999})
    EXPECT_EQ(ToCents(FromCents(c)), c);
}

TEST(MoneyTest, FormatsWithGroupingAndParentheses) {
  struct Case {
    int64_t cents;
    int width;
    const char* shown;
  } cases[] = {
      {0, 0, "0.00"},
      {5, 0, "0.05"},
      {-123450, 0, "(1,234.50)"},
      {99999999999, 0, "999,999,999.99"},
      {100000, 0, "1,000.00"},
      {99999, 0, "999.99"},
      {-123450, 12, "  (1,234.50)"},
      {999999999, 12, "9,999,999.99"},
      {-999999999, 12, "************"},  // "(9,999,999.99)" does not fit
      {123450, 4, "****"},
  };
  for (const Case& c : cases) {
    // A width of 0 in the table stands for the call without a width.
    if (c.width == 0) {
      EXPECT_EQ(FormatCents(c.cents), c.shown);
    } else {
      // Text is right-aligned: the 10 characters of (1,234.50) get two blanks in front at width
      // 12. Text that is too long becomes asterisks, never a cut-off number.
      EXPECT_EQ(FormatCents(c.cents, c.width), c.shown);
    }
  }
  EXPECT_EQ(FormatMoney(-1234.5, 12), "  (1,234.50)");
}

TEST(MoneyTest, PlainDecimalHasASignAndNoGrouping) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0.00"}, {5, "0.05"}, {-5, "-0.05"}, {123456, "1234.56"}, {-100000000, "-1000000.00"}};
  // -5 shows that the sign survives when the whole-dollar part is 0.
  for (const auto& [cents, shown] : cases) EXPECT_EQ(PlainDecimal(cents), shown) << cents;
}

}  // namespace
}  // namespace qp::data
