#pragma once
// Comma-separated values as RFC 4180 has them: fields separated by a delimiter, records
// ended by CRLF or LF, a field in double quotes may hold delimiters, line breaks and
// doubled quotes (""). A UTF-8 byte-order mark at the start is skipped.
//
// CsvReader hands out one record at a time with the line of the file on which it starts,
// so that a complaint about a record can name its line. CSV text out is written with
// AppendCsvField, which quotes only the fields that need it.

#include <string>
#include <string_view>
#include <vector>

namespace qp::cli {

class CsvReader {
 public:
  // `text` must outlive the reader. `delimiter` is ',' ';' or '\t' (any byte but a
  // quote or a line break).
  CsvReader(std::string_view text, char delimiter);

  // The next record into *fields; false at the end of the text. A record that ends
  // inside an open quote gives false with error() set.
  bool Next(std::vector<std::string>* fields);
  // The line (from 1) on which the record last read starts.
  int line() const { return record_line_; }
  // Empty unless the text is malformed (a quote left open, or text right after a
  // closing quote): then the reason, and error_line() the line where it was found.
  const std::string& error() const { return error_; }
  int error_line() const { return error_line_; }

 private:
  std::string_view text_;
  char delimiter_;
  size_t pos_ = 0;
  int line_ = 1;
  int record_line_ = 0;
  int error_line_ = 0;
  std::string error_;
};

// The delimiter a header line uses: the most frequent of ',' ';' and tab outside
// quotes (',' when none occurs).
char GuessDelimiter(std::string_view text);

// Text without a leading UTF-8 byte-order mark.
std::string_view SkipByteOrderMark(std::string_view text);

// Appends `field` to *out, in double quotes (inner quotes doubled) when it holds a
// comma, a quote, a line break or a leading or trailing blank.
void AppendCsvField(std::string_view field, std::string* out);

}  // namespace qp::cli
