#pragma once
// The PC character set (code page 437) at the terminal edge. Text inside the program is
// kept as PC bytes; the terminal shows and types Unicode. Byte 0 shows as a blank, the
// control range 1..31 and 127 show as their PC glyphs (arrows, triangles, the house).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qp::platform {

// The Unicode character shown for a PC byte. Never fails.
char32_t PcToUnicode(uint8_t pc);

// The PC byte of a typed Unicode character: 32..255 only (a typed character can never
// be a control code). Besides the table's own characters a few look-alikes are taken
// (Greek beta for 225, micro sign variants, the ohm sign). nullopt when the character
// has no PC byte: the caller drops it.
std::optional<uint8_t> UnicodeToPc(char32_t u);

// Appends the UTF-8 form of `u` (invalid code points become U+FFFD).
void AppendUtf8(char32_t u, std::string* out);

// A run of PC bytes as UTF-8.
std::string PcToUtf8(std::string_view pc);

// A printed text (a report) as UTF-8 for a printer that takes Unicode text: as
// PcToUtf8, except that the bytes that lay out a page stay what they are: tab, line
// feed, form feed and carriage return.
std::string PcTextToUtf8(std::string_view pc);

// UTF-8 text as PC bytes, dropping characters that have none (and malformed bytes).
std::string Utf8ToPc(std::string_view utf8);

// Decodes one UTF-8 character at the start of `in`.
// Returns the number of bytes used, 0 when `in` holds only the first part of a
// character (read more), or -1 when the first byte cannot start a character (skip it).
// A malformed continuation also gives -1.
int DecodeUtf8(std::string_view in, char32_t* out);

}  // namespace qp::platform
