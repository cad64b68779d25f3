/*
 * Converts values to fixed-width field text and typed text back to values, with the picture's kind
 * choosing the rules in both directions. The factory functions settle width, digit limit and
 * options once, and the remaining methods only read them. Format tests a value against the digit
 * limit before laying it out, and Parse applies the same limit to typed text. ParseNumber and
 * ParseAmount serve both Parse, which wants no reason, and WhyRefused, which does, so the verdict
 * and its explanation come from the same checks.
 */
#include "ui/picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/calendar.h"
#include "base/grouping.h"

namespace qp::ui {

namespace {

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string_view Trim(std::string_view s) {
  s = TrimRight(s);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Cuts as well as pads: text longer than the width loses its end.
std::string PadTo(std::string s, int width) {
  s.resize(static_cast<size_t>(width), ' ');
  return s;
}

// Text that is already too long comes back uncut, so callers check the digit count first to keep
// the field width.
std::string RightAlign(const std::string& s, int width) {
  if (static_cast<int>(s.size()) >= width) return s;
  return std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
}

// Zero counts as one digit, as it is printed.
int DigitCount(uint64_t v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

// Digits of up to `max_digits` (leading zeros not counted); nullopt for anything else.
std::optional<uint64_t> ParseDigits(std::string_view s, int max_digits) {
  if (s.empty()) return std::nullopt;
  uint64_t v = 0;
  int significant = 0;
  for (char c : s) {
    if (!IsDigit(c)) return std::nullopt;
    // Leading zeros are skipped without using up the limit, so "007" passes as 7 even with a limit
    // of 2.
    if (v == 0 && c == '0') continue;
    // Stopping here also keeps v from overflowing, as the callers' limits are at most 18 digits.
    if (++significant > max_digits) return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  return v;
}

// An integer part with commas either nowhere or exactly at the thousands.
std::optional<std::string> StripGrouping(std::string_view s) {
  if (s.find(',') == std::string_view::npos) return std::string(s);
  std::string out;
  size_t group = 0;
  bool first = true;
  // The loop goes one step past the end so that the last group is checked like the others. "1,234"
  // has groups of 1 and 3 and passes; "12,34" fails on its last group and ",234" on its empty
  // first one. Whether the characters are digits is left to the caller.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == ',') {
      if (first ? (group == 0 || group > 3) : group != 3) return std::nullopt;
      first = false;
      group = 0;
      continue;
    }
    out += s[i];
    ++group;
  }
  return out;
}

std::optional<int> SmallNumber(std::string_view s) {
  // The length is tested here because ParseDigits does not count leading zeros and would let "005"
  // through.
  if (s.empty() || s.size() > 2) return std::nullopt;
  auto v = ParseDigits(s, 2);
  if (!v) return std::nullopt;
  return static_cast<int>(*v);
}

// A value that fits its picture.
template <typename T>
std::optional<Value> Fits(T v) {
  return std::optional<Value>(std::in_place, std::move(v));
}

}  // namespace

Picture Picture::Text(int width) {
  return Picture(PictureKind::kText, width);
}

Picture Picture::Number(int digits) {
  Picture p(PictureKind::kNumber, digits);
  // The width stays as asked while the digits are capped, so a 20-wide number holds 18 digits,
  // right-aligned.
  p.digits_ = std::min(digits, kMaxNumberDigits);
  return p;
}

Picture Picture::ZeroFilled(int digits) {
  Picture p = Number(digits);
  p.zero_fill_ = true;
  return p;
}

Picture Picture::AmountOf(int width, bool can_be_negative) {
  // The least width leaves room for one digit, the point and two decimals, plus the parentheses if
  // negatives are allowed. A smaller request is raised, so width() may exceed it.
  const int least = can_be_negative ? 6 : 4;
  if (width < least) width = least;
  Picture p(PictureKind::kAmount, width);
  p.negatives_ = can_be_negative;
  // The point and two decimals take three positions, parentheses two more.
  const int positions = width - (can_be_negative ? 5 : 3);
  // Each step asks whether one more digit would still fit. Width 12 with negatives leaves 7
  // positions: 6 digits need 6 + 1 and fit, 7 would need 7 + 2, so d ends at 6. Width 13 also
  // gives 6.
  int d = 1;
  // d digits need d + (d - 1) / 3 positions
  while (d + 1 + d / 3 <= positions && d < kMaxAmountDigits) ++d;
  p.digits_ = d;
  return p;
}

Picture Picture::Amount(int width) {
  return AmountOf(width, true);
}

Picture Picture::PositiveAmount(int width) {
  return AmountOf(width, false);
}

Cents Picture::Largest() const {
  int64_t dollars = 0;
  // For an amount picture the cap of 15 digits keeps the result in cents below 10^17, well inside
  // int64_t.
  for (int i = 0; i < digits_; ++i) dollars = dollars * 10 + 9;
  return Cents{dollars * 100 + 99};
}

// With an empty rule the picture still formats dates, but Parse refuses any typed date that is not
// blank.
Picture Picture::Date(CenturyRule rule) {
  Picture p(PictureKind::kDate, 8);
  p.century_ = std::move(rule);
  return p;
}

Picture Picture::Answer() {
  return Picture(PictureKind::kAnswer, 1);
}
Picture Picture::Password(int width) {
  return Picture(PictureKind::kPassword, width);
}
Picture Picture::Display(int width) {
  return Picture(PictureKind::kDisplay, width);
}

Picture Picture::Button(std::string label) {
  Picture p(PictureKind::kButton, static_cast<int>(label.size()));
  p.label_ = std::move(label);
  return p;
}

Picture Picture::CheckBox() {
  return Picture(PictureKind::kCheckBox, 3);
}
Picture Picture::Radio() {
  return Picture(PictureKind::kRadio, 3);
}

bool Picture::typed() const {
  switch (kind_) {
    case PictureKind::kDisplay:
    case PictureKind::kButton:
    case PictureKind::kCheckBox:
    case PictureKind::kRadio:
      return false;
    default:
      return true;
  }
}

// The alternative returned is the one Format looks for in this kind; another type would count as a
// mismatch.
Value Picture::Empty() const {
  switch (kind_) {
    case PictureKind::kNumber:
      return int64_t{0};
    case PictureKind::kAmount:
      return Cents{};
    case PictureKind::kDate:
      return DateParts{};
    default:
      return std::string();
  }
}

std::string Picture::Format(const Value& value) const {
  const std::string blank(static_cast<size_t>(width_), ' ');
  const std::string stars(static_cast<size_t>(width_), '*');
  switch (kind_) {
    case PictureKind::kNumber: {
      const auto* n = std::get_if<int64_t>(&value);
      // Zero shown as blanks survives the round trip, because ParseNumber reads blanks as 0.
      if (n == nullptr || (*n == 0 && !zero_fill_)) return blank;
      if (*n < 0 || DigitCount(static_cast<uint64_t>(*n)) > digits_) return stars;
      const std::string digits = std::to_string(*n);
      if (zero_fill_) return std::string(static_cast<size_t>(width_) - digits.size(), '0') + digits;
      return RightAlign(digits, width_);
    }
    case PictureKind::kAmount: {
      const auto* c = std::get_if<Cents>(&value);
      if (c == nullptr) return blank;
      const bool negative = c->value < 0;
      // The sign is removed in unsigned arithmetic because negating the lowest int64_t value would
      // overflow.
      const uint64_t abs =
          negative ? 0 - static_cast<uint64_t>(c->value) : static_cast<uint64_t>(c->value);
      const uint64_t dollars = abs / 100;
      // The limit is on digits, not on the length of the text, which is what guarantees that
      // commas and parentheses fit below. For -123450 cents, dollars is 1234 and the body becomes
      // "1,234.50".
      if (DigitCount(dollars) > digits_ || (negative && !negatives_)) return stars;
      char cents[4];
      std::snprintf(cents, sizeof cents, ".%02u", static_cast<unsigned>(abs % 100));
      const std::string body = base::GroupThousands(dollars) + cents;
      if (!negatives_) return RightAlign(body, width_);
      // The closing parenthesis has a position of its own, so decimals line up.
      return RightAlign(negative ? "(" + body + ")" : body + " ", width_);
    }
    case PictureKind::kDate: {
      const auto* d = std::get_if<DateParts>(&value);
      if (d == nullptr || d->empty()) return blank;
      char buf[16];
      // 1991 shows as 91; adding 100 before the second remainder keeps a negative year from
      // printing a minus sign.
      std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", d->month % 100, d->day % 100,
                    ((d->year % 100) + 100) % 100);
      return buf;
    }
    case PictureKind::kPassword: {
      const auto* s = std::get_if<std::string>(&value);
      if (s == nullptr) return blank;
      // Trailing blanks get no asterisk, but blanks inside the password do.
      return PadTo(std::string(TrimRight(*s).size(), '*'), width_);
    }
    case PictureKind::kButton:
      return label_;
    case PictureKind::kCheckBox:
      return MarkIsOn(value) ? "[X]" : "[ ]";
    case PictureKind::kRadio:
      return MarkIsOn(value) ? "(*)" : "( )";
    default: {
      const auto* s = std::get_if<std::string>(&value);
      return s == nullptr ? blank : PadTo(*s, width_);
    }
  }
}

std::string Picture::EditText(const Value& value) const {
  if (kind_ != PictureKind::kPassword) return Format(value);
  const auto* s = std::get_if<std::string>(&value);
  return PadTo(s == nullptr ? std::string() : *s, width_);
}

std::optional<Value> Picture::Parse(std::string_view typed) const {
  switch (kind_) {
    case PictureKind::kNumber:
      return ParseNumber(typed, nullptr);
    case PictureKind::kAmount:
      return ParseAmount(typed, nullptr);
    case PictureKind::kDate: {
      std::string_view t = Trim(typed);
      // Separators without digits, such as "  /  /  ", mean no date rather than a bad one.
      if (t.find_first_not_of(" /-.") == std::string_view::npos) return Fits(DateParts{});
      std::string_view parts[3];
      if (t.size() == 6 && t.find_first_not_of("0123456789") == std::string_view::npos) {
        parts[0] = t.substr(0, 2);
        parts[1] = t.substr(2, 2);
        parts[2] = t.substr(4, 2);
      } else {
        int n = 0;
        size_t start = 0;
        for (size_t i = 0; i <= t.size(); ++i) {
          if (i < t.size() && t[i] != '/' && t[i] != '-' && t[i] != '.') continue;
          // A fourth part is refused before it can be written past the end of parts; "1/5/91/"
          // fails here too.
          if (n == 3) return std::nullopt;
          parts[n++] = Trim(t.substr(start, i - start));
          start = i + 1;
        }
        if (n != 3) return std::nullopt;
      }
      auto m = SmallNumber(parts[0]), d = SmallNumber(parts[1]), y = SmallNumber(parts[2]);
      // The rule is tested before the call below, since calling an empty std::function throws.
      if (!m || !d || !y || !century_) return std::nullopt;
      const int year = century_(*y);
      // The month is checked before DaysInMonth is asked about it. If the rule makes 91 into 1991,
      // 02/29/91 is refused.
      if (*m < 1 || *m > 12 || *d < 1 || year <= 0 || *d > base::DaysInMonth(year, *m))
        return std::nullopt;
      return Fits(DateParts{year, *m, *d});
    }
    case PictureKind::kButton:
      return Fits(std::string());
    case PictureKind::kCheckBox:
    case PictureKind::kRadio:
      // Anything left besides brackets, parentheses and blanks counts as a mark: "[X]" is on, "(
      // )" is off.
      return Fits(MarkValue(Trim(typed).find_first_not_of("[]() ") != std::string_view::npos));
    default: {
      std::string_view t = TrimRight(typed);
      if (static_cast<int>(t.size()) > width_) return std::nullopt;
      return Fits(std::string(t));
    }
  }
}

std::optional<Value> Picture::ParseNumber(std::string_view typed, std::string* why) const {
  std::string_view t = Trim(typed);
  if (t.empty()) return Fits(int64_t{0});
  auto v = ParseDigits(t, digits_);
  if (v) return Fits(static_cast<int64_t>(*v));
  if (why != nullptr) {
    if (t.find_first_not_of("0123456789") != std::string_view::npos)
      *why = "Type digits only";
    else
      *why = WhyFull();
  }
  return std::nullopt;
}

std::optional<Value> Picture::ParseAmount(std::string_view typed, std::string* why) const {
  const auto refuse = [&](std::string reason) -> std::optional<Value> {
    if (why != nullptr) *why = std::move(reason);
    return std::nullopt;
  };
  const std::string malformed = "Amount must be like 1,234.50";
  std::string_view t = Trim(typed);
  if (t.empty()) return Fits(Cents{});
  bool negative = false;
  if (t.front() == '(' && t.back() == ')' && t.size() >= 2) {
    negative = true;
    t = Trim(t.substr(1, t.size() - 2));
  } else if (t.front() == '-') {
    negative = true;
    t = Trim(t.substr(1));
  }
  // The sign alone decides, before the figures are read, so "-0" is refused too where negatives
  // are not allowed.
  if (negative && !negatives_) return refuse("Amount cannot be negative");
  // The dollar sign goes after the minus or inside the parentheses: "-$5" is accepted, "$-5" is
  // malformed.
  if (!t.empty() && t.front() == '$') t = Trim(t.substr(1));
  const size_t point = t.find('.');
  std::string_view whole = t.substr(0, point);
  std::string_view frac = point == std::string_view::npos ? "" : t.substr(point + 1);
  // A third decimal is refused, not rounded. One side of the point may be empty, as in "5." or
  // ".5", but not both.
  if (frac.size() > 2 || (whole.empty() && frac.empty())) return refuse(malformed);
  for (char c : frac)
    if (!IsDigit(c)) return refuse(malformed);
  auto plain = StripGrouping(whole);
  if (!plain || plain->find_first_not_of("0123456789") != std::string::npos)
    return refuse(malformed);
  uint64_t dollars = 0;
  if (!plain->empty()) {
    auto d = ParseDigits(*plain, digits_);
    // Only digits remain at this stage, so a failure means there are too many of them.
    if (!d) return refuse(WhyFull());
    dollars = *d;
  }
  int64_t cents = static_cast<int64_t>(dollars) * 100;
  // A single decimal stands for tens of cents. "($1,234.5)" gives 123400 + 50, then the sign makes
  // it -123450.
  if (!frac.empty()) cents += (frac[0] - '0') * 10 + (frac.size() > 1 ? frac[1] - '0' : 0);
  return Fits(Cents{negative ? -cents : cents});
}

std::string Picture::WhyRefused(std::string_view typed) const {
  std::string why;
  switch (kind_) {
    case PictureKind::kNumber:
      ParseNumber(typed, &why);
      break;
    case PictureKind::kAmount:
      ParseAmount(typed, &why);
      break;
    case PictureKind::kDate:
      if (!Parse(typed)) why = WhyFull();
      break;
    case PictureKind::kText:
    case PictureKind::kPassword:
      if (static_cast<int>(TrimRight(typed).size()) > width_) why = WhyFull();
      break;
    default:
      break;
  }
  return why;
}

std::string Picture::WhyFull() const {
  switch (kind_) {
    case PictureKind::kNumber:
      return "Largest number is " + std::string(static_cast<size_t>(digits_), '9');
    case PictureKind::kAmount:
      // Format pads the amount to the field width, so the blanks are trimmed for use in a
      // sentence.
      return "Largest amount is " + std::string(Trim(Format(Largest())));
    case PictureKind::kDate:
      return "Date must be real, MM/DD/YY";
    default:
      return "Room for " + std::to_string(width_) + " characters only";
  }
}

bool MarkIsOn(const Value& value) {
  // As text only "1" is on, so a typed "X" has to pass through Parse first; amounts and dates are
  // off.
  if (const auto* s = std::get_if<std::string>(&value)) return TrimRight(*s) == "1";
  if (const auto* n = std::get_if<int64_t>(&value)) return *n != 0;
  return false;
}

Value MarkValue(bool on) {
  // Off is the empty string, the same value Empty() gives for a mark.
  return std::string(on ? "1" : "");
}

}  // namespace qp::ui
