/*
 * Splits delimited text into records with a scan over bytes that keeps its position and line count
 * between calls, and quotes fields for writing. A reader that met malformed text keeps the error
 * and returns false from then on. GuessDelimiter looks at the first record and so can supply the
 * delimiter a reader is built with.
 */
#include "cli/csv.h"

namespace qp::cli {

std::string_view SkipByteOrderMark(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

CsvReader::CsvReader(std::string_view text, char delimiter)
    : text_(SkipByteOrderMark(text)), delimiter_(delimiter) {}

bool CsvReader::Next(std::vector<std::string>* fields) {
  fields->clear();
  if (!error_.empty() || pos_ >= text_.size()) return false;
  record_line_ = line_;
  std::string field;
  bool quoted = false;     // inside quotes
  bool was_quoted = false;  // this field had quotes
  while (pos_ < text_.size()) {
    const char c = text_[pos_++];
    if (quoted) {
      if (c == '"') {
        // One byte ahead tells a doubled quote from the closing one: "a""b" gives a"b.
        if (pos_ < text_.size() && text_[pos_] == '"') {
          field += '"';
          ++pos_;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') ++line_;
        field += c;
      }
      continue;
    }
    // A quote opens quoting only as the first character of a field; in ab"c it is plain text.
    if (c == '"' && !was_quoted && field.empty()) {
      quoted = was_quoted = true;
    } else if (c == delimiter_) {
      fields->push_back(std::move(field));
      field.clear();
      was_quoted = false;
    } else if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') {
      continue;  // the LF ends the record
    } else if (c == '\n') {
      ++line_;
      fields->push_back(std::move(field));
      return true;
    } else if (was_quoted) {
      error_ = "text after a closing quote";
      error_line_ = line_;
      return false;
    } else {
      field += c;
    }
  }
  if (quoted) {
    error_ = "a quote opened here is never closed";
    error_line_ = record_line_;
    return false;
  }
  // The last record needs no line break at its end.
  fields->push_back(std::move(field));
  return true;
}

char GuessDelimiter(std::string_view text) {
  text = SkipByteOrderMark(text);
  size_t comma = 0, semicolon = 0, tab = 0;
  bool quoted = false;
  for (char c : text) {
    // A doubled quote flips the state twice and so leaves it unchanged.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n') break;
    comma += c == ',';
    semicolon += c == ';';
    tab += c == '\t';
  }
  // On a tie comma wins over both others, and semicolon over tab.
  if (semicolon > comma && semicolon >= tab) return ';';
  if (tab > comma && tab > semicolon) return '\t';
  return ',';
}

void AppendCsvField(std::string_view field, std::string* out) {
  const bool quote = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!field.empty() && (field.front() == ' ' || field.back() == ' '));
  if (!quote) {
    out->append(field);
    return;
  }
  out->push_back('"');
  for (char c : field) {
    if (c == '"') out->push_back('"');
    out->push_back(c);
  }
  out->push_back('"');
}

}  // namespace qp::cli
