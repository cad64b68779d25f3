#include "print/masks.h"

#include <cstdlib>

#include "data/money.h"

namespace qp::print {

namespace {

// Fills `picture` with `magnitude`, a count of units of the last decimal position the
// picture holds (cents for two decimals, ones for none). Programming errors (a
// picture whose decimals do not match its callers) abort.
std::string Apply(std::string_view picture, int64_t value, int decimals) {
  const std::string stars(picture.size(), '*');
  const size_t point = picture.find('.');
  const std::string_view whole_part = picture.substr(0, point);
  const int picture_decimals =
      point == std::string_view::npos
          ? 0
          : static_cast<int>(picture.size() - point - 1 - (picture.back() == ')'));
  if (picture_decimals != decimals) std::abort();
  const bool negative = value < 0;
  if (negative && picture.find('(') == std::string_view::npos) return stars;

  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  uint64_t whole = magnitude / scale;
  uint64_t fraction = magnitude % scale;

  std::string out(picture.size(), ' ');
  // The whole part, from the right; a comma prints when a digit lands to its left,
  // which is exactly when digits remain after the positions on its right.
  for (size_t i = whole_part.size(); i-- > 0;) {
    const char p = whole_part[i];
    if (p == '9') {
      if (whole > 0) {
        out[i] = static_cast<char>('0' + whole % 10);
        whole /= 10;
      }
    } else if (p == ',') {
      if (whole > 0) out[i] = ',';
    } else if (p == '$') {
      out[i] = '$';
    } else if (p == '(') {
      if (negative) out[i] = '(';
    }
  }
  if (whole > 0) return stars;
  if (point == std::string_view::npos) return out;
  out[point] = '.';
  for (size_t i = picture.size(); i-- > point + 1;) {
    const char p = picture[i];
    if (p == '9') {
      out[i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    } else if (p == ')') {
      if (negative) out[i] = ')';
    }
  }
  return out;
}

}  // namespace

std::string FormatAmount(int64_t cents, Mask mask) {
  return Apply(mask.picture, cents, 2);
}

std::string FormatAmount(double dollars, Mask mask) {
  return FormatAmount(data::ToCents(dollars), mask);
}

std::string FormatWhole(int64_t value, Mask mask) {
  return Apply(mask.picture, value, 0);
}

std::string FormatDueDay(int64_t day) {
  if (day < 0 || day > 99) return "**";
  return {static_cast<char>('0' + day / 10), static_cast<char>('0' + day % 10)};
}

std::string FitText(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace qp::print
