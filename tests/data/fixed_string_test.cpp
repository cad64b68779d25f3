#include "data/fixed_string.h"

#include <gtest/gtest.h>

namespace qp::data {
namespace {

TEST(FixedStringTest, HoldsExactlyNBlankPaddedBytes) {
  struct Case {
    const char* text;
    const char* bytes;
    const char* trimmed;
  } cases[] = {
      {"", "     ", ""},
      {"OPEN", "OPEN ", "OPEN"},
      {"Groceries", "Groce", "Groce"},          // cut to the width
      {" a b", " a b ", " a b"},                // leading and inner blanks are kept
      {"\x81\xe9", "\x81\xe9   ", "\x81\xe9"},  // PC characters pass unchanged
  };
  for (const Case& c : cases) {
    FixedString<5> s = c.text;
    EXPECT_EQ(s.view(), c.bytes);
    EXPECT_EQ(s.trimmed(), c.trimmed);
    EXPECT_EQ(s.blank(), *c.trimmed == '\0');
  }
}

TEST(FixedStringTest, ComparesWithPlainTextAsPadded) {
  FixedString<15> icat = "OPEN";
  EXPECT_TRUE(icat == "OPEN");
  EXPECT_TRUE(icat == "OPEN  ");
  EXPECT_FALSE(icat == "OPE");
  EXPECT_FALSE(icat == "open");  // keys fold case; fields do not
  EXPECT_FALSE(icat == "OPEN           X");
  EXPECT_TRUE(FixedString<3>() == "");
  EXPECT_LT(FixedString<4>("AB"), FixedString<4>("ABC"));
  EXPECT_EQ(FixedString<4>("AB"), FixedString<4>("AB  "));
  icat = "Salary";
  icat.clear();
  EXPECT_TRUE(icat.blank());
}

}  // namespace
}  // namespace qp::data
