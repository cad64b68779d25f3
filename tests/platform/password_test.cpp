#include "platform/password.h"

#include <gtest/gtest.h>

namespace qp::platform {
namespace {

TEST(PasswordTest, HashedFormNeverHoldsThePasswordAndVerifies) {
  auto stored = HashPassword("Secret12  ");
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(IsHashedPassword(*stored));
  EXPECT_LE(stored->size(), kStoredPasswordMax);
  EXPECT_EQ(stored->find("Secret12"), std::string::npos);

  EXPECT_TRUE(PasswordMatches(*stored, "Secret12"));
  EXPECT_TRUE(PasswordMatches(*stored, "Secret12   "));  // trailing blanks do not count
  EXPECT_FALSE(PasswordMatches(*stored, "secret12"));
  EXPECT_FALSE(PasswordMatches(*stored, ""));

  // A fresh salt each time: the same password never gives the same stored form.
  auto again = HashPassword("Secret12");
  ASSERT_TRUE(again.has_value());
  EXPECT_NE(*stored, *again);
}

TEST(PasswordTest, PlainAndBlankStoredValues) {
  struct Case {
    const char* stored;
    const char* typed;
    bool match;
  } cases[] = {
      {"", "", true},  // no password set: Enter signs on
      {"          ", "", true},
      {"", "x", false},
      {"OLDPASS   ", "OLDPASS", true},  // plain value of an older installation
      {"OLDPASS   ", "OLDPAS", false},
      {"OLDPASS   ", "oldpass", false},
      {"OLDPASS   ", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(IsHashedPassword(c.stored));
    EXPECT_EQ(PasswordMatches(c.stored, c.typed), c.match) << c.stored << "/" << c.typed;
  }
}

}  // namespace
}  // namespace qp::platform
