/*
 * Turns the amounts and dates of statements into cents and day numbers. ParseAmount strips signs,
 * notes the separators, settles which one is the decimal mark and only then adds up the digits.
 * ParseStatementDate splits its pattern into parts and walks the text along them, choosing a
 * default pattern when given none. Both return false with a reason worded to follow the quoted
 * value in a message.
 */
#include "cli/statement_values.h"

#include <cctype>
#include <cstdio>
#include <limits>
#include <vector>

#include "data/dates.h"
#include "data/money.h"

namespace qp::cli {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Removes one currency sign or code from the ends of `t` (and the blanks beside it).
void StripCurrency(std::string_view* t) {
  // The dollar sign, then the euro, pound and yen signs as UTF-8 bytes.
  static constexpr std::string_view kSigns[] = {"$", "\xE2\x82\xAC", "\xC2\xA3", "\xC2\xA5"};
  auto trim = [t] {
    while (!t->empty() && t->front() == ' ') t->remove_prefix(1);
    while (!t->empty() && t->back() == ' ') t->remove_suffix(1);
  };
  trim();
  for (std::string_view s : kSigns) {
    if (t->substr(0, s.size()) == s) t->remove_prefix(s.size());
    if (t->size() >= s.size() && t->substr(t->size() - s.size()) == s) t->remove_suffix(s.size());
  }
  trim();
}

}  // namespace

// For example "(1,234.56)" sets negative and leaves "1,234.56"; the point comes last and becomes
// the mark, the digits add up to 123456, and *cents is -123456. *cents is written on success only.
bool ParseAmount(std::string_view text, char decimal_mark, int64_t* cents, std::string* why) {
  std::string_view t = text;
  StripCurrency(&t);
  bool negative = false;
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
    negative = true;
    t = t.substr(1, t.size() - 2);
  }
  // Stripped again after each layer, because the currency may stand outside the parentheses,
  // inside them or behind the sign: "$(5)", "($5)", "-$5".
  StripCurrency(&t);
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    // A minus flips what the parentheses said, so "(-5)" is positive; a plus changes nothing.
    negative = negative != (t.front() == '-');
    t.remove_prefix(1);
  } else if (!t.empty() && (t.back() == '-' || t.back() == '+')) {
    negative = negative != (t.back() == '-');
    t.remove_suffix(1);
  }
  StripCurrency(&t);
  if (t.empty()) {
    *why = "no amount";
    return false;
  }
  // The separators: '.', ',', '\'', ' ' and the UTF-8 no-break space, as single marks.
  std::string digits;  // with '.' for the decimal mark and '|' for a group separator
  int dots = 0, commas = 0;
  char last_mark = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (IsDigit(c)) {
      digits += c;
    } else if (c == '.' || c == ',') {
      digits += c;
      (c == '.' ? dots : commas)++;
      last_mark = c;
    } else if (c == '\'' || c == ' ') {
      digits += '|';
    } else if (t.substr(i, 2) == "\xC2\xA0") {
      digits += '|';
      // The no-break space is two bytes long; this passes over the second.
      ++i;
    } else {
      *why = "is not a number";
      return false;
    }
  }
  char mark = decimal_mark;
  if (mark == 0) {
    if (dots > 0 && commas > 0) {
      // With both marks present the later one is the decimal mark: the comma in "1.234,56", the
      // point in "1,234.56".
      mark = last_mark;
    } else if (dots + commas == 1) {
      const size_t at = digits.find(last_mark);
      const size_t after = digits.size() - at - 1;
      // A single mark is ambiguous. "1,234" is read as a group separator and gives 1234 whole
      // units; "12,50" has two digits after it and gives 12.50. A leading zero, as in "0,234", or
      // another separator elsewhere makes it a decimal mark, and three digits after it are then
      // refused.
      const bool thousands =
          after == 3 && digits.find('|') == std::string::npos && at > 0 && digits[0] != '0';
      mark = thousands ? 0 : last_mark;
    } else {
      mark = 0;  // repeated or absent: group separators only
    }
  }
  int64_t whole = 0;
  // After the mark it counts the decimals, and so tells how many zeros are missing to make cents:
  // "12.5" leaves 1, and 125 becomes 1250.
  int decimals = -1;  // -1: before the decimal mark
  int group = -1;     // digits since the last group separator (-1: none seen)
  bool any = false;
  for (char c : digits) {
    if (IsDigit(c)) {
      any = true;
      if (decimals >= 0) {
        // A third decimal is refused, not rounded, even when it is a zero.
        if (++decimals > 2) {
          *why = "has more than two decimals";
          return false;
        }
      } else if (group >= 0) {
        ++group;
      }
      if (whole > std::numeric_limits<int64_t>::max() / 10 - 10) {
        *why = "is too large";
        return false;
      }
      whole = whole * 10 + (c - '0');
    } else if (c == mark && decimals < 0) {
      // The group just before the decimal mark must be full: "1,23.45" fails here.
      if (group >= 0 && group != 3) {
        *why = "has its digits grouped wrongly";
        return false;
      }
      decimals = 0;
    } else if (decimals < 0 && (c == '|' || c == '.' || c == ',')) {
      // A separator needs a digit before it and a full group since the last one. The leading
      // digits are not counted as a group, so their number is free.
      if (!any || (group >= 0 && group != 3)) {
        *why = "has its digits grouped wrongly";
        return false;
      }
      group = 0;
    } else {
      *why = "is not a number";
      return false;
    }
  }
  // Without a decimal mark the last group has not been checked yet, as in "1 23". Text with marks
  // but no digit also ends here.
  if (!any || (decimals < 0 && group >= 0 && group != 3)) {
    *why = any ? "has its digits grouped wrongly" : "is not a number";
    return false;
  }
  for (int d = decimals < 0 ? 0 : decimals; d < 2; ++d) whole *= 10;
  if (whole > data::kMaxCents) {
    *why = "is too large";
    return false;
  }
  *cents = negative ? -whole : whole;
  return true;
}

// Four leading digits are taken for a year, so "2024-03-05" is read year first and "03/05/24"
// month first. A packed "20240305" has eight and falls to the second form, which cannot read it;
// it needs a pattern of its own.
std::string DefaultDatePattern(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  size_t n = 0;
  while (i + n < text.size() && IsDigit(text[i + n])) ++n;
  return n == 4 ? "YYYY-MM-DD" : "MM/DD/YY";
}

namespace {

enum class Part { kYear, kMonth, kDay, kSeparator };
struct Token {
  Part part;
  size_t width;  // letters in the pattern
  bool operator==(Part p) const { return part == p; }
};

// The parts of a pattern; false when a letter run is none of YYYY, YY, MM, M, DD, D.
bool SplitPattern(std::string_view pattern, std::vector<Token>* parts) {
  parts->clear();
  // Takes one run of the same character at a time, in either case: "yyyy-mm-dd" gives a year of
  // width 4, a separator, a month of width 2, a separator and a day of width 2.
  for (size_t i = 0; i < pattern.size();) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(pattern[i])));
    size_t n = 1;
    while (i + n < pattern.size() &&
           std::toupper(static_cast<unsigned char>(pattern[i + n])) == c)
      ++n;
    if (c == 'Y' && (n == 2 || n == 4)) {
      parts->push_back({Part::kYear, n});
    } else if (c == 'M' && n <= 2) {
      parts->push_back({Part::kMonth, n});
    } else if (c == 'D' && n <= 2) {
      parts->push_back({Part::kDay, n});
    } else if (std::isalnum(static_cast<unsigned char>(c))) {
      return false;
    } else {
      // Which separator the pattern has is not kept, only that one stands here.
      for (size_t k = 0; k < n; ++k) parts->push_back({Part::kSeparator, 1});
    }
    i += n;
  }
  return true;
}

}  // namespace

bool CheckDatePattern(std::string_view pattern, std::string* why) {
  std::vector<Token> parts;
  int year = 0, month = 0, day = 0;
  // When the split fails the counts stay zero, so a bad letter run gets the same message as a
  // missing part.
  if (SplitPattern(pattern, &parts)) {
    for (const Token& p : parts) {
      year += p == Part::kYear;
      month += p == Part::kMonth;
      day += p == Part::kDay;
    }
  }
  if (year == 1 && month == 1 && day == 1) return true;
  *why = "the date format \"" + std::string(pattern) +
         "\" must name the year (YYYY or YY), the month (MM) and the day (DD) once each";
  return false;
}

// With MM/DD/YY, "3/5/24" gives month 3, day 5 and a two-digit year 24 for FullYear to complete.
// Use *day only after true: a date out of range has already stored kNoDate there.
bool ParseStatementDate(std::string_view text, std::string_view pattern, int32_t* day,
                        std::string* why) {
  std::string fallback;
  // pattern is only a view, so the default is held in fallback for as long as the function runs.
  if (pattern.empty()) pattern = fallback = DefaultDatePattern(text);
  std::vector<Token> parts;
  if (!SplitPattern(pattern, &parts) || !CheckDatePattern(pattern, why)) {
    *why = "cannot be read with the date format \"" + std::string(pattern) + "\"";
    return false;
  }
  std::string_view t = text;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  int values[3] = {0, 0, 0};  // year, month, day
  int year_digits = 0;
  size_t i = 0;
  auto fail = [&] {
    *why = "is not a date of the form " + std::string(pattern);
    return false;
  };
  for (size_t at = 0; at < parts.size(); ++at) {
    const Part p = parts[at].part;
    if (p == Part::kSeparator) {
      // One of these is accepted wherever the pattern has a separator, so MM/DD/YY also reads
      // "03-05-24".
      if (i >= t.size() || std::string_view("/-.' ").find(t[i]) == std::string_view::npos)
        return fail();
      // Blanks after a separator are skipped, which lets "1/ 5'24" through with its padded day.
      ++i;
      while (i < t.size() && t[i] == ' ') ++i;
      continue;
    }
    // Without a separator after it (YYYYMMDD) a part takes the pattern's width exactly.
    const bool packed = at + 1 < parts.size() && parts[at + 1].part != Part::kSeparator;
    // Between separators the pattern's width does not bind: MM/DD/YY takes "3" for the month and
    // "2024" for the year.
    const size_t most = packed ? parts[at].width : p == Part::kYear ? 4 : 2;
    size_t n = 0;
    while (i + n < t.size() && n < most && IsDigit(t[i + n])) ++n;
    // A year of one or three digits is refused, as is a packed part cut short.
    if (n == 0 || (packed && n < most) || (p == Part::kYear && n != 2 && n != 4)) return fail();
    int v = 0;
    for (size_t k = 0; k < n; ++k) v = v * 10 + (t[i + k] - '0');
    values[p == Part::kYear ? 0 : p == Part::kMonth ? 1 : 2] = v;
    if (p == Part::kYear) year_digits = static_cast<int>(n);
    i += n;
  }
  // Anything left over, such as a time of day, makes the date fail.
  if (i != t.size()) return fail();
  // The digits written decide, not the value: "24" is completed by FullYear, "0024" stays the year
  // 24.
  const int year = year_digits == 2 ? data::FullYear(values[0]) : values[0];
  *day = data::DayNumber(year, values[1], values[2]);
  if (*day == data::kNoDate) {
    *why = "is no date between 1801 and 2099";
    return false;
  }
  return true;
}

// A day outside the valid range gives an empty string, not an error.
std::string IsoDate(int32_t day) {
  if (!data::IsValidDay(day)) return "";
  const data::CivilDate d = data::CivilFromDay(day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

}  // namespace qp::cli
