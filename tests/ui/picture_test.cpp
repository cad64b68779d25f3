/*
 * Checks how a Picture turns a value into text of fixed width and typed text back into a value.
 * Format shows asterisks for a value that is too large, Parse returns nullopt for text it refuses,
 * and WhyRefused gives the reason, or an empty string when the text fits. Amounts are whole cents,
 * so Cents{123450} is 1,234.50. Most tests are tables of cases, and one sends values through
 * Format and Parse to show that the two agree.
 */
#include "ui/picture.h"

#include <gtest/gtest.h>

namespace qp::ui {
namespace {

// The century rule handed to Picture::Date: it makes a full year of the two typed digits, so 91
// becomes 1991. Format shows just the last two digits of the stored year, which is why 1801
// appears as 01.
int Plus1900(int yy) {
  return 1900 + yy;
}

struct FormatCase {
  Picture picture;
  Value value;
  std::string shown;
};

TEST(PictureTest, FormatsEachKindToItsWidth) {
  // Amount keeps its first and last positions for the parentheses of a negative value. A width of
  // 12 therefore leaves 10: 999,999.99 fits, and one cent more turns into asterisks.
  // PositiveAmount has no such places, so 9 positions hold 99,999.99. A zero is blank in Number
  // but "00" in ZeroFilled, and an empty date is all blanks.
  const FormatCase cases[] = {
      {Picture::Amount(12), Cents{123450}, "   1,234.50 "},
      {Picture::Amount(12), Cents{-123450}, "  (1,234.50)"},
      {Picture::Amount(11), Cents{0}, "      0.00 "},
      {Picture::Amount(11), Cents{-5}, "     (0.05)"},
      {Picture::Amount(14), Cents{123456789}, " 1,234,567.89 "},
      {Picture::Amount(12), Cents{99999999}, " 999,999.99 "},
      {Picture::Amount(12), Cents{100000000}, "************"},
      {Picture::Number(2), int64_t{7}, " 7"},
      {Picture::Number(2), int64_t{0}, "  "},
      {Picture::Number(3), int64_t{1000}, "***"},
      {Picture::ZeroFilled(2), int64_t{5}, "05"},
      {Picture::ZeroFilled(2), int64_t{0}, "00"},
      {Picture::PositiveAmount(9), Cents{9999999}, "99,999.99"},
      {Picture::PositiveAmount(9), Cents{150000}, " 1,500.00"},
      {Picture::PositiveAmount(9), Cents{10000000}, "*********"},
      {Picture::PositiveAmount(9), Cents{-5}, "*********"},  // never negative
      {Picture::Date(Plus1900), DateParts{1991, 12, 25}, "12/25/91"},
      {Picture::Date(Plus1900), DateParts{1801, 1, 1}, "01/01/01"},
      {Picture::Date(Plus1900), DateParts{}, "        "},
      {Picture::Text(5), std::string("ab"), "ab   "},
      {Picture::Password(6), std::string("abc"), "***   "},
      {Picture::Answer(), std::string("Y"), "Y"},
      {Picture::Button("Cancel"), std::string(), "Cancel"},
      {Picture::CheckBox(), std::string("1"), "[X]"},
      {Picture::Radio(), std::string(""), "( )"},
      {Picture::Amount(11), std::string("x"), "           "},  // wrong type: blanks
  };
  for (const auto& c : cases) {
    const std::string shown = c.picture.Format(c.value);
    EXPECT_EQ(shown, c.shown) << "kind " << static_cast<int>(c.picture.kind());
    // The full width is filled in each case, also for asterisks, blanks and a value of the wrong
    // type.
    EXPECT_EQ(static_cast<int>(shown.size()), c.picture.width());
  }
}

TEST(PictureTest, AmountWidthsHoldTheirDigits) {
  // Punctuation uses up positions too. Amount(11) has 9 left after the parentheses; ".99" takes 3
  // and the comma 1, which leaves 5 digits. Amount(40) has room for more but stops at 15 digits,
  // so its largest value, 17 nines in cents, stays well within int64_t.
  const std::tuple<Picture, int, int64_t> cases[] = {
      {Picture::Amount(11), 5, 9999999},
      {Picture::Amount(12), 6, 99999999},
      {Picture::Amount(14), 7, 999999999},
      {Picture::Amount(6), 1, 999},
      {Picture::Amount(40), 15, 99999999999999999},
      {Picture::PositiveAmount(9), 5, 9999999},  // every position for digits
      {Picture::PositiveAmount(12), 7, 999999999},
  };
  for (const auto& [picture, digits, largest] : cases) {
    EXPECT_EQ(picture.integer_digits(), digits) << picture.width();
    EXPECT_EQ(picture.Largest(), Cents{largest}) << picture.width();
  }
}

TEST(PictureTest, SaysWhyATextDoesNotFit) {
  // The limits in the messages follow from the width: Number(4) names 9999 and Amount(12) names
  // 999,999.99. A minus sign and parentheses count alike as negative.
  const std::tuple<Picture, std::string, std::string> cases[] = {
      {Picture::PositiveAmount(9), "100000", "Largest amount is 99,999.99"},
      {Picture::Amount(12), "1000000", "Largest amount is 999,999.99"},
      {Picture::PositiveAmount(9), "-5", "Amount cannot be negative"},
      {Picture::PositiveAmount(9), "(5)", "Amount cannot be negative"},
      {Picture::Amount(11), "12a", "Amount must be like 1,234.50"},
      {Picture::Amount(11), "1.234", "Amount must be like 1,234.50"},
      {Picture::Number(4), "12345", "Largest number is 9999"},
      {Picture::Number(2), "4x", "Type digits only"},
      {Picture::Date(Plus1900), "02/30/91", "Date must be real, MM/DD/YY"},
      {Picture::Text(5), "toolong", "Room for 5 characters only"},
      {Picture::Amount(11), "99999.99", ""},  // fits
      {Picture::Date(Plus1900), "02/28/91", ""},
  };
  for (const auto& [picture, typed, why] : cases)
    EXPECT_EQ(picture.WhyRefused(typed), why) << typed;
}

struct ParseCase {
  Picture picture;
  std::string typed;
  std::optional<Value> value;  // nullopt: refused
};

TEST(PictureTest, ParsesWhatFitsAndRefusesTheRest) {
  // Keeps a refusal apart from a zero: empty text is accepted as Cents{0} by Amount and as 0 by
  // Number.
  const std::optional<Value> refused;
  // Commas may be left out but not misplaced, and a single decimal means tenths, so "1234.5" is
  // 123450 cents. A date may come without slashes or with one-digit months and days, but its year
  // must have two digits. Blank slots between the slashes give the empty date.
  const ParseCase cases[] = {
      {Picture::Amount(11), "1234.5", Cents{123450}},
      {Picture::Amount(11), " 1,234.50 ", Cents{123450}},
      {Picture::Amount(11), "(1,234.50)", Cents{-123450}},
      {Picture::Amount(11), "-12", Cents{-1200}},
      {Picture::Amount(11), "$.5", Cents{50}},
      {Picture::Amount(11), "", Cents{0}},
      {Picture::Amount(11), "99999.99", Cents{9999999}},
      {Picture::Amount(11), "100000", refused},  // one digit too many
      {Picture::Amount(11), "1.234", refused},   // no rounding of a third decimal
      {Picture::Amount(11), "12a", refused},
      {Picture::Amount(11), "1,23", refused},  // misplaced comma
      {Picture::Amount(11), ".", refused},
      {Picture::Amount(11), "00012.00", Cents{1200}},
      {Picture::PositiveAmount(9), "99,999.99", Cents{9999999}},
      {Picture::PositiveAmount(9), "100000", refused},
      {Picture::PositiveAmount(9), "-1", refused},
      {Picture::ZeroFilled(2), "07", int64_t{7}},
      {Picture::Number(2), "42", int64_t{42}},
      {Picture::Number(2), " 7", int64_t{7}},
      {Picture::Number(2), "", int64_t{0}},
      {Picture::Number(2), "123", refused},
      {Picture::Number(2), "-1", refused},
      {Picture::Number(2), "4x", refused},
      {Picture::Number(30), std::string(19, '9'), refused},  // never wrapped round 64 bits
      {Picture::Amount(40), std::string(16, '9'), refused},
      {Picture::Date(Plus1900), "12/25/91", DateParts{1991, 12, 25}},
      {Picture::Date(Plus1900), "1/5/91", DateParts{1991, 1, 5}},
      {Picture::Date(Plus1900), "122591", DateParts{1991, 12, 25}},
      {Picture::Date(Plus1900), "  /  /  ", DateParts{}},
      {Picture::Date(Plus1900), "02/29/00", refused},  // 1900 is no leap year
      {Picture::Date(Plus1900), "02/29/96", DateParts{1996, 2, 29}},
      {Picture::Date(Plus1900), "13/01/91", refused},
      {Picture::Date(Plus1900), "04/31/91", refused},
      {Picture::Date(Plus1900), "12/25", refused},
      {Picture::Date(Plus1900), "12/25/1991", refused},
      {Picture::Text(5), "hello", std::string("hello")},
      {Picture::Text(5), "hi   ", std::string("hi")},
      {Picture::Text(5), "toolong", refused},
      {Picture::Password(4), "abcde", refused},
      {Picture::Answer(), "y", std::string("y")},  // the form decides what it accepts
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.picture.Parse(c.typed), c.value)
        << "kind " << static_cast<int>(c.picture.kind()) << " typed '" << c.typed << "'";
  }
}

TEST(PictureTest, DateUsesTheCallersCenturyRule) {
  // The day is checked against the year the rule returns: 04 becomes 2004, a leap year, so
  // February 29 is accepted, while 97 becomes 1997 and the same day is refused.
  const Picture date = Picture::Date([](int yy) { return yy < 50 ? 2000 + yy : 1900 + yy; });
  EXPECT_EQ(date.Parse("02/29/04"), std::optional<Value>(DateParts{2004, 2, 29}));
  EXPECT_EQ(date.Parse("02/29/97"), std::nullopt);
  // Without a rule there is no full year, so even a real date is refused.
  EXPECT_EQ(Picture::Date(nullptr).Parse("01/01/91"), std::nullopt);
}

TEST(PictureTest, ShownValuesParseBack) {
  // Parse has to accept whatever padding, commas and parentheses Format adds. The first value
  // fills all 12 positions as "(999,999.99)", and the blank inside "a b" must survive although
  // trailing blanks are dropped.
  const std::pair<Picture, Value> cases[] = {
      {Picture::Amount(12), Cents{-99999999}},
      {Picture::Amount(11), Cents{7}},
      {Picture::PositiveAmount(9), Cents{9999999}},
      {Picture::ZeroFilled(2), int64_t{3}},
      {Picture::Number(4), int64_t{1234}},
      {Picture::Date(Plus1900), DateParts{1999, 1, 9}},
      {Picture::Text(3), std::string("a b")},
  };
  for (const auto& [picture, value] : cases)
    EXPECT_EQ(picture.Parse(picture.Format(value)), std::optional<Value>(value));
}

TEST(PictureTest, PasswordEditsItsCharactersButShowsAsterisks) {
  const Picture pw = Picture::Password(10);
  const Value secret = std::string("s3cret");
  EXPECT_EQ(pw.Format(secret).find_first_not_of("* "), std::string::npos);
  // Editing needs the real characters, padded with blanks to the width of 10; Format must not be
  // used for it, since its asterisks cannot be turned back.
  EXPECT_EQ(pw.EditText(secret), "s3cret    ");
}

TEST(PictureTest, OnlyTypedPicturesTakeTyping) {
  EXPECT_TRUE(Picture::Amount(11).typed());
  EXPECT_TRUE(Picture::Password(4).typed());
  EXPECT_FALSE(Picture::Display(20).typed());
  EXPECT_FALSE(Picture::Button("OK").typed());
  EXPECT_TRUE(Picture::Radio().has_mark());
  EXPECT_FALSE(Picture::Button("OK").has_mark());
}

}  // namespace
}  // namespace qp::ui
