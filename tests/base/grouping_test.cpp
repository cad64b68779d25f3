/*
 * Checks that digits are grouped in threes from the right, from no comma below 1000 up to the
 * largest 64-bit value.
 */
#include "base/grouping.h"

#include <gtest/gtest.h>

namespace qp::base {
namespace {

TEST(GroupingTest, ACommaBeforeEveryThreeDigits) {
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {123456, "123,456"},
      {1234567, "1,234,567"},
      {18446744073709551615u, "18,446,744,073,709,551,615"}};
  for (const auto& [n, shown] : cases) EXPECT_EQ(GroupThousands(n), shown) << n;
}

}  // namespace
}  // namespace qp::base
