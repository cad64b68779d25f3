#include "ui/binding.h"

#include <gtest/gtest.h>

namespace qp::ui {
namespace {

TEST(BindingTest, EachHelperWritesBackWhatItReads) {
  int16_t account = 7;
  std::string name = "Smith";
  int32_t day_number = 0;
  const Binding number = BindNumber(account);
  const Binding text = BindText(name);
  // A stand-in for the ledger's day numbers: yyyymmdd.
  const Binding date = BindDate<int32_t>(
      day_number,
      [](const int32_t& d) {
        return DateParts{d / 10000, d / 100 % 100, d % 100};
      },
      [](const DateParts& p) { return p.year * 10000 + p.month * 100 + p.day; });
  number.Set(int64_t{42});
  text.Set(std::string("Jones"));
  date.Set(DateParts{1991, 12, 25});
  EXPECT_EQ(account, 42);
  EXPECT_EQ(name, "Jones");
  EXPECT_EQ(day_number, 19911225);
  EXPECT_EQ(date.Get(), Value(DateParts{1991, 12, 25}));
  // A value of the wrong kind clears rather than leaving a stale value behind.
  text.Set(int64_t{3});
  EXPECT_EQ(name, "");
  EXPECT_FALSE(Binding{}.bound());
}

}  // namespace
}  // namespace qp::ui
