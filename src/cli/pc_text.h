#pragma once
// Statement text into the PC character set of the data files.
//
// Statements come as UTF-8, or (older QIF and CSV files) as Windows-1252; bytes that are
// not part of a UTF-8 character are read as Windows-1252. Line breaks, tabs and other control
// characters become blanks, runs of blanks one blank, and the ends are trimmed.
// Typographic quotes, dashes and the ellipsis become their plain forms; any other
// character the PC set lacks becomes kMissingMark, visibly, and is counted.

#include <string>
#include <string_view>

namespace qp::cli {

inline constexpr char kMissingMark = '?';

bool IsValidUtf8(std::string_view text);
// Windows-1252 bytes as UTF-8 (the five unassigned bytes become U+FFFD).
std::string Cp1252ToUtf8(std::string_view text);
// Statement text as UTF-8: its UTF-8 characters as they are, and every byte that is not
// part of one read as Windows-1252 (text put together from an older program and a newer
// one holds both).
std::string StatementTextToUtf8(std::string_view text);
// Text that starts with a UTF-16 byte-order mark (FF FE or FE FF, as spreadsheets save
// "Unicode text") as UTF-8 without the mark; false, leaving *out alone, for any other
// text. A lone surrogate or an odd last byte becomes U+FFFD.
bool Utf16ToUtf8(std::string_view text, std::string* out);

// UTF-8 text as PC bytes, as above; *replaced grows by the number of characters that
// became kMissingMark.
std::string ToPcText(std::string_view utf8, int* replaced);

}  // namespace qp::cli
