#pragma once
// FixedString<N>: a text field of a record, exactly N bytes of PC-character-set text,
// left-aligned and padded with blanks, no terminator. An empty value is N blanks.
//
// Assigning longer text keeps its first N bytes (the screens refuse overlong input
// before it gets here). Bytes are kept as they are: no case folding, no conversion.
// Comparisons are byte-exact; comparing with plain text pads that text with blanks,
// so a field holding "OPEN" followed by blanks equals "OPEN".

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

namespace qp::data {

template <std::size_t N>
class FixedString {
 public:
  static_assert(N > 0, "a text field holds at least one byte");

  FixedString() { bytes_.fill(' '); }
  FixedString(std::string_view text) { assign(text); }  // NOLINT: fields take plain text
  FixedString(const char* text) : FixedString(std::string_view(text)) {}  // NOLINT

  FixedString& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  FixedString& operator=(const char* text) { return *this = std::string_view(text); }

  void assign(std::string_view text) {
    std::size_t n = std::min(text.size(), N);
    std::copy_n(text.data(), n, bytes_.begin());
    std::fill(bytes_.begin() + n, bytes_.end(), ' ');
  }
  void clear() { bytes_.fill(' '); }

  static constexpr std::size_t size() { return N; }
  char* data() { return bytes_.data(); }
  const char* data() const { return bytes_.data(); }
  char& operator[](std::size_t i) { return bytes_[i]; }
  char operator[](std::size_t i) const { return bytes_[i]; }

  // All N bytes, blanks included.
  std::string_view view() const { return std::string_view(bytes_.data(), N); }
  // The text without its trailing blanks.
  std::string_view trimmed() const {
    std::size_t n = N;
    while (n > 0 && bytes_[n - 1] == ' ') --n;
    return std::string_view(bytes_.data(), n);
  }
  std::string str() const { return std::string(trimmed()); }
  bool blank() const { return trimmed().empty(); }

  friend bool operator==(const FixedString& a, const FixedString& b) {
    return a.bytes_ == b.bytes_;
  }
  friend auto operator<=>(const FixedString& a, const FixedString& b) {
    return a.view() <=> b.view();
  }
  friend bool operator==(const FixedString& a, std::string_view text) {
    return text.size() <= N && a.view().substr(0, text.size()) == text &&
           a.view().find_first_not_of(' ', text.size()) == std::string_view::npos;
  }
  friend bool operator==(const FixedString& a, const char* text) {
    return a == std::string_view(text);
  }

 private:
  std::array<char, N> bytes_;
};

}  // namespace qp::data
