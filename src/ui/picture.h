#pragma once
// Field pictures: how a value looks in a screen field and how typed text becomes a
// value again. A picture never bends a typed value to make it fit: text that does not
// fit (too long, too many digits or decimals, a letter in a number, no such date) is
// refused and the field keeps its old value, so the form beeps, says why (WhyRefused)
// and stays there.
//
// Every Format() result is exactly width() characters, in the PC character set.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qp::ui {

// Money in whole cents.
struct Cents {
  int64_t value = 0;
  bool operator==(const Cents&) const = default;
};

// A calendar date as the user sees it, without any day count: all zero is "no date".
// `year` is the full year (1991), made from the two typed digits by the caller's rule.
struct DateParts {
  int year = 0, month = 0, day = 0;
  bool empty() const { return year == 0 && month == 0 && day == 0; }
  bool operator==(const DateParts&) const = default;
};

// What a field holds: text (text, answer, password, display, marks), a whole number,
// an amount in cents, or a date.
using Value = std::variant<std::string, int64_t, Cents, DateParts>;

// Turns the two typed year digits (0..99) into a full year. The program's rule lives
// with the dates of the ledger files; the picture only passes the digits on.
using CenturyRule = std::function<int(int two_digit_year)>;

enum class PictureKind : uint8_t {
  kText,      // n characters, blank-padded
  kNumber,    // whole number of up to n digits, no sign; zero shows as blanks
  kAmount,    // signed dollars and cents with comma grouping, negatives in parentheses
  kDate,      // MM/DD/YY
  kAnswer,    // one character (a Y/N answer, a switch)
  kPassword,  // n characters shown as one asterisk per typed character
  kDisplay,   // shown from its variable, never typed into (a looked-up name)
  kButton,    // a label chosen with Enter ("OK", "Cancel")
  kCheckBox,  // "[X]" / "[ ]": the mark is the field's first screen character
  kRadio,     // "(*)" / "( )": one of a group of options
};

// The most digits a number or the dollars of an amount can hold, whatever the width:
// what fits in 64 bits (in cents, for amounts) with room to spare.
inline constexpr int kMaxNumberDigits = 18;
inline constexpr int kMaxAmountDigits = 15;

class Picture {
 public:
  static Picture Text(int width);
  static Picture Number(int digits);
  // A whole number shown in all its digits, leading zeros included: 5 as "05", 0 as
  // "00" in two digits. Typed like Number.
  static Picture ZeroFilled(int digits);
  // `width` counts every position, two for parentheses included: 11 holds up to
  // 99,999.99, 12 up to 999,999.99, 14 up to 9,999,999.99. Amounts are right-aligned
  // with the last position kept for the ")" of a negative: "  (1,234.50)" and
  // "   1,234.50 " in 12 positions. Width 6 is the least.
  static Picture Amount(int width);
  // An amount that is never negative (a posting's amount, stored positive): no room is
  // kept for parentheses, so every position holds a digit, a comma or the point. Nine
  // positions hold up to 99,999.99, twelve up to 9,999,999.99; right-aligned in full
  // ("  1,500.00" in ten). A negative value does not fit (asterisks); typed, it is refused.
  static Picture PositiveAmount(int width);
  static Picture Date(CenturyRule rule);
  static Picture Answer();
  static Picture Password(int width);
  static Picture Display(int width);
  static Picture Button(std::string label);
  static Picture CheckBox();
  static Picture Radio();

  PictureKind kind() const { return kind_; }
  int width() const { return width_; }
  // Whether the user types into the field (false for display fields and marks,
  // whose value changes only by the form's own keys and clicks).
  bool typed() const;
  // Whether the first screen character is a check-box or option mark.
  bool has_mark() const { return kind_ == PictureKind::kCheckBox || kind_ == PictureKind::kRadio; }
  // Amount: the most integer digits the field shows.
  int integer_digits() const { return digits_; }
  // Amount: the largest value the field shows (99,999.99 as 9999999 cents).
  Cents Largest() const;

  // The field as shown. A value of another type than the picture expects shows as
  // blanks; an amount or number too large for the field shows as asterisks.
  std::string Format(const Value& value) const;
  // The text the field editor starts with: Format() for most pictures, the plain
  // characters for a password (the editor masks them itself).
  std::string EditText(const Value& value) const;
  // The typed text as a value, or nullopt when it does not fit the picture. Trailing
  // blanks never count; numbers, amounts and dates also ignore leading blanks.
  // Parse(Format(v)) gives v back for every v that fits.
  std::optional<Value> Parse(std::string_view typed) const;
  // Why `typed` does not fit, in a few words for the form's message field ("Largest
  // amount is 99,999.99", "Date must be a real date, MM/DD/YY"); empty when it fits.
  std::string WhyRefused(std::string_view typed) const;
  // What to say when the field has no room for another character.
  std::string WhyFull() const;
  // The value an empty field stands for: "", 0, 0 cents or no date.
  Value Empty() const;

 private:
  Picture(PictureKind kind, int width) : kind_(kind), width_(width) {}
  static Picture AmountOf(int width, bool can_be_negative);
  std::optional<Value> ParseAmount(std::string_view typed, std::string* why) const;
  std::optional<Value> ParseNumber(std::string_view typed, std::string* why) const;

  PictureKind kind_;
  int width_;
  int digits_ = 0;          // kNumber: digits; kAmount: integer digits
  bool zero_fill_ = false;  // kNumber: leading zeros shown
  bool negatives_ = true;   // kAmount: negative values shown in parentheses
  std::string label_;       // kButton
  CenturyRule century_;     // kDate
};

// Marks of check boxes and options, for the form's own toggling.
bool MarkIsOn(const Value& value);
Value MarkValue(bool on);

}  // namespace qp::ui
