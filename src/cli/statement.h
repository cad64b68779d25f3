#pragma once
// A bank statement read from a file: its lines in the file's order, each with the line
// of the file it starts on, as the readers found them (text still in UTF-8). Turning
// the lines into postings is the import's work (import.h).
//
// Readers for the three kinds of statement file:
//  - OFX and QFX, both the SGML form (OFX 1.x) and the XML form (2.x), read by LibOFX;
//  - QIF (!Type:Bank, !Type:CCard, !Type:Cash, !Type:Oth A/L);
//  - CSV with a header row naming its columns (CsvColumns).
// Each returns false with *error = {line, reason} for the first line it cannot read
// (line 0 when the fault belongs to the whole file).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qp::cli {

struct StatementLine {
  int line = 0;        // line of the file on which the transaction starts
  int32_t date = 0;    // day number
  int64_t cents = 0;   // signed: above zero money in (a deposit), below it money out
  std::string payee;   // the payee or, for money in, who paid (UTF-8)
  std::string memo;    // UTF-8
  std::string check;   // the check number as written ("" when none)
  std::string fitid;   // OFX: the bank's id of the transaction ("" for QIF and CSV)
};

struct StatementError {
  int line = 0;
  std::string reason;
};

enum class StatementFormat { kOfx, kQif, kCsv };

// The format of a statement: from `forced` ("ofx", "qfx", "qif", "csv") when given,
// else from the first bytes of `text` (an OFX header or <OFX>, a QIF !Type or !Account
// line), else from the file name's extension, else CSV. False for an unknown `forced`.
bool DetectFormat(std::string_view forced, const std::string& path, std::string_view text,
                  StatementFormat* format);

// Columns of a CSV statement, named as in its header row (compared without regard to
// case or surrounding blanks). Either `amount` (signed) or `debit` and/or `credit`
// (money out and money in, each written positive) give the amount; `memo` and `check`
// are optional: a column of their default name that is missing is left out.
struct CsvColumns {
  std::string date = "Date";
  std::string amount = "Amount";
  std::string debit;
  std::string credit;
  std::string payee = "Payee";
  std::string memo = "Memo";
  std::string check = "Check";
  char delimiter = 0;  // 0: GuessDelimiter on the header row
};

// How values are written in QIF and CSV statements.
struct ValueFormat {
  std::string date_pattern;  // statement_values.h; empty: DefaultDatePattern
  char decimal_mark = 0;     // '.', ',' or 0 (taken from each amount)
};

// `path` is the file `text` was read from, or "" when `text` is not its bytes as they are.
// A line's fault for the date `text` that cannot be read for `why`; read in the default
// form, it says how to give another.
std::string DateFault(std::string_view text, const std::string& why, const ValueFormat& values);

bool ReadOfxStatement(const std::string& path, std::string_view text,
                      std::vector<StatementLine>* lines, StatementError* error);
bool ReadQifStatement(std::string_view text, const ValueFormat& values,
                      std::vector<StatementLine>* lines, StatementError* error);
bool ReadCsvStatement(std::string_view text, const CsvColumns& columns, const ValueFormat& values,
                      std::vector<StatementLine>* lines, StatementError* error);

}  // namespace qp::cli
