/*
 * Brings statement bytes of differing encodings to UTF-8, and UTF-8 to the PC set. The functions
 * share no state; ToPcText takes UTF-8 alone, so a conversion to UTF-8 has to come before it.
 * Input that cannot be decoded is replaced and the work goes on, except in IsValidUtf8, which
 * reports it, and Utf16ToUtf8, which refuses text without a mark.
 */
#include "cli/pc_text.h"

#include "platform/pc_charset.h"

namespace qp::cli {

namespace {

// Windows-1252 0x80..0x9F (0 where the code page leaves a byte unassigned).
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Plain forms of the punctuation that word processors and banks put in names.
const char* PlainForm(char32_t u) {
  switch (u) {
    case 0x2018: case 0x2019: case 0x201A: case 0x2032: return "'";
    case 0x201C: case 0x201D: case 0x201E: case 0x2033: return "\"";
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2212: return "-";
    case 0x2026: return "...";
    case 0x00A0: case 0x2007: case 0x202F: return " ";
    default: return nullptr;
  }
}

}  // namespace

// Empty text counts as valid.
bool IsValidUtf8(std::string_view text) {
  while (!text.empty()) {
    char32_t u;
    const int n = platform::DecodeUtf8(text, &u);
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto b = static_cast<uint8_t>(ch);
    char32_t u = b;
    // Outside 0x80..0x9F a byte's value is its code point already. Inside, 0x80 gives U+20AC,
    // while 0x81 finds 0 in the table and gives U+FFFD.
    if (b >= 0x80 && b < 0xA0) u = kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : 0xFFFD;
    platform::AppendUtf8(u, &out);
  }
  return out;
}

std::string StatementTextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  while (!text.empty()) {
    char32_t u;
    const int n = platform::DecodeUtf8(text, &u);
    // A failed decode uses up one byte only, so the loop always advances and a good character
    // right after a stray byte is still found: E9 followed by "t" gives U+00E9 and "t".
    const size_t used = n > 0 ? static_cast<size_t>(n) : 1;
    if (n > 0)
      out.append(text.substr(0, used));
    else
      out += Cp1252ToUtf8(text.substr(0, 1));
    text.remove_prefix(used);
  }
  return out;
}

bool Utf16ToUtf8(std::string_view text, std::string* out) {
  if (text.size() < 2) return false;
  const auto byte = [text](size_t i) { return static_cast<uint8_t>(text[i]); };
  bool big_endian;
  if (byte(0) == 0xFF && byte(1) == 0xFE) {
    big_endian = false;
  } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
    big_endian = true;
  } else {
    return false;
  }
  const auto unit = [&](size_t i) -> char32_t {
    return big_endian ? byte(i) << 8 | byte(i + 1) : byte(i + 1) << 8 | byte(i);
  };
  std::string utf8;
  utf8.reserve(text.size());
  size_t i = 2;
  // Runs only while both bytes of a unit are there, so an odd last byte leaves i short of the end
  // for the check after the loop.
  for (; i + 1 < text.size(); i += 2) {
    char32_t u = unit(i);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < text.size() && unit(i + 2) >= 0xDC00 &&
        unit(i + 2) < 0xE000) {
      // Each half of a pair carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
      // U+1F600. The extra step of i then passes over the second half.
      u = 0x10000 + ((u - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (u >= 0xD800 && u < 0xE000) {
      u = 0xFFFD;
    }
    platform::AppendUtf8(u, &utf8);
  }
  if (i < text.size()) platform::AppendUtf8(0xFFFD, &utf8);
  *out = std::move(utf8);
  return true;
}

std::string ToPcText(std::string_view utf8, int* replaced) {
  std::string out;
  out.reserve(utf8.size());
  // Drops a blank at the start or after another blank, so at most one is left at the end for the
  // last loop to trim.
  auto put = [&out](char c) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) return;
    out.push_back(c);
  };
  while (!utf8.empty()) {
    char32_t u = 0;
    int n = platform::DecodeUtf8(utf8, &u);
    if (n <= 0) {  // a malformed byte stands for a character that cannot be shown
      n = 1;
      u = 0xFFFD;
    }
    utf8.remove_prefix(static_cast<size_t>(n));
    if (u < 0x20 || u == 0x7F) {
      put(' ');
    } else if (const char* plain = PlainForm(u)) {
      // Plain forms are tried before the PC set, so they win even where that set has a sign of its
      // own. They go through put, which lets a no-break space merge with the blanks around it.
      for (const char* p = plain; *p; ++p) put(*p);
    } else if (std::optional<uint8_t> pc = platform::UnicodeToPc(u)) {
      put(static_cast<char>(*pc));
    } else {
      put(kMissingMark);
      // Added to and never reset, so one counter can serve several calls.
      ++*replaced;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace qp::cli
