/*
 * Turns dollars into whole cents through their decimal digits, and cents back into dollars or
 * text. Both text forms split the magnitude into dollars and two cent digits with integer
 * arithmetic, so no rounding happens after ToCents. They differ in grouping and in how they mark a
 * negative amount.
 */
#include "data/money.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "base/grouping.h"

namespace qp::data {

int64_t ToCents(double dollars) {
  if (std::isnan(dollars)) return 0;
  // Clamping first also catches the infinities and keeps the digit loops below within int64_t.
  if (dollars >= kMaxCents / 100.0) return kMaxCents;
  if (dollars <= -kMaxCents / 100.0) return -kMaxCents;
  // The shortest decimal text that reads back as the same double is the amount the
  // user meant; rounding that text avoids binary artefacts such as 1.005*100 =
  // 100.49999999999999.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(dollars), std::chars_format::fixed);
  std::string_view text(buf, res.ptr - buf);
  size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view frac = point == std::string_view::npos ? "" : text.substr(point + 1);
  int64_t cents = 0;
  for (char c : whole) cents = cents * 10 + (c - '0');
  // Missing places count as 0: "12.5" gives 12, then 125, then 1250.
  for (size_t i = 0; i < 2; ++i) cents = cents * 10 + (i < frac.size() ? frac[i] - '0' : 0);
  // The third decimal alone decides: 19.996 gives 1999, and its 6 makes that 2000.
  if (frac.size() > 2 && frac[2] >= '5') ++cents;
  // The digits came from the absolute value, so putting the sign back here rounds both signs away
  // from zero.
  return dollars < 0 ? -cents : cents;
}

double FromCents(int64_t cents) {
  return static_cast<double>(cents) / 100.0;
}

std::string FormatCents(int64_t cents) {
  // Negated as unsigned, because the magnitude of INT64_MIN does not fit in int64_t.
  uint64_t a = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  std::string out = base::GroupThousands(a / 100);
  out += '.';
  out += static_cast<char>('0' + a % 100 / 10);
  out += static_cast<char>('0' + a % 10);
  return cents < 0 ? "(" + out + ")" : out;
}

std::string FormatCents(int64_t cents, int width) {
  std::string text = FormatCents(cents);
  if (width < 0) width = 0;
  size_t w = static_cast<size_t>(width);
  // "(1,234.50)" has 10 characters, so a width of 9 gives nine asterisks.
  if (text.size() > w) return std::string(w, '*');
  return std::string(w - text.size(), ' ') + text;
}

void AppendPlainDecimal(int64_t cents, std::string* out) {
  const bool negative = cents < 0;
  const uint64_t c = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  char buf[32];
  char* end = std::to_chars(buf, buf + sizeof buf, c / 100).ptr;
  if (negative) out->push_back('-');
  out->append(buf, end);
  out->push_back('.');
  // For 1207 cents, 1207 / 10 % 10 is 0 and 1207 % 10 is 7, giving "12.07".
  out->push_back(static_cast<char>('0' + c / 10 % 10));
  out->push_back(static_cast<char>('0' + c % 10));
}

std::string PlainDecimal(int64_t cents) {
  std::string out;
  AppendPlainDecimal(cents, &out);
  return out;
}

}  // namespace qp::data
