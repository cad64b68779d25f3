// Reading a CSV statement: the header row names the columns, every other row is one
// transaction.
#include <algorithm>
#include <cctype>

#include "cli/csv.h"
#include "cli/statement.h"
#include "cli/statement_values.h"

namespace qp::cli {

namespace {

// Trims spaces only, not tabs, and lowers the letters, so a header cell " Date " matches the
// column name "date".
std::string Folded(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  std::string out(s);
  // std::tolower is undefined for negative values, and bytes above 127 are negative where char is
  // signed; hence the cast first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// An empty string counts as blank too, because the search then finds nothing.
bool Blank(std::string_view s) {
  return s.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

// Resolves the column names to indices once from the header, then reads each row through those
// indices. On false, *error holds the reason and *lines may still hold the rows read before the
// fault.
bool ReadCsvStatement(std::string_view text, const CsvColumns& columns, const ValueFormat& values,
                      std::vector<StatementLine>* lines, StatementError* error) {
  lines->clear();
  // A spreadsheet may name the delimiter on a line of its own before the header: "sep=;".
  const std::string_view body = SkipByteOrderMark(text);
  // The size test comes first because body[4] and body[5] are read after it. "sep=;" alone or
  // before a line break counts; "sep=;x" is taken for an ordinary header.
  const bool sep_line = body.size() >= 5 && Folded(body.substr(0, 4)) == "sep=" &&
                        std::string_view("\"\r\n").find(body[4]) == std::string_view::npos &&
                        (body.size() == 5 || body[5] == '\r' || body[5] == '\n');
  // A delimiter given by the caller wins over the sep line, and guessing is the last resort.
  const char delimiter = columns.delimiter ? columns.delimiter
                         : sep_line        ? body[4]
                                           : GuessDelimiter(text);
  CsvReader reader(text, delimiter);
  std::vector<std::string> header;
  // Reads the sep line off even when the caller's delimiter overrides it; otherwise it would be
  // taken for the header.
  if (sep_line) reader.Next(&header);
  // Next returns false both at the end of the text and on malformed input; error() tells the two
  // apart.
  if (!reader.Next(&header)) {
    *error = {reader.error_line(), reader.error().empty() ? "the file is empty" : reader.error()};
    return false;
  }
  std::vector<std::string> names;
  for (const std::string& h : header) names.push_back(Folded(h));
  // The index of the column `name` (-1: not asked for); a missing optional column of its
  // default name is left out, any other missing column is an error.
  auto column = [&](const std::string& name, bool required, int* at) {
    *at = -1;
    if (name.empty()) return true;
    // When two columns bear the same name, the first one is used.
    auto it = std::find(names.begin(), names.end(), Folded(name));
    if (it != names.end()) {
      *at = static_cast<int>(it - names.begin());
      return true;
    }
    if (!required) return true;
    *error = {reader.line(), "the header row has no column \"" + name + "\""};
    return false;
  };
  // Naming just one of the two is enough: the other name is empty, its index stays -1 and its
  // cells read as blank.
  const bool split = !columns.debit.empty() || !columns.credit.empty();
  int date, amount = -1, debit = -1, credit = -1, payee, memo, check;
  if (!column(columns.date, true, &date) || !column(columns.payee, true, &payee)) return false;
  if (split ? !column(columns.debit, true, &debit) || !column(columns.credit, true, &credit)
            : !column(columns.amount, true, &amount))
    return false;
  const CsvColumns defaults;
  // A memo or check column the caller named differently from the default must exist; under its
  // default name it may be missing.
  if (!column(columns.memo, columns.memo != defaults.memo, &memo) ||
      !column(columns.check, columns.check != defaults.check, &check))
    return false;

  std::vector<std::string> row;
  while (reader.Next(&row)) {
    // Also skips a row with no cells, for which all_of is true.
    if (std::all_of(row.begin(), row.end(), Blank)) continue;
    const int at = reader.line();
    // A row shorter than the header, or a column with index -1, gives an empty cell instead of an
    // access out of range.
    auto cell = [&row](int i) -> std::string { return i >= 0 && i < int(row.size()) ? row[i] : ""; };
    auto fail = [&](const std::string& reason) {
      *error = {at, reason};
      return false;
    };
    StatementLine line;
    line.line = at;
    std::string why;
    const std::string date_text = cell(date);
    if (!ParseStatementDate(date_text, values.date_pattern, &line.date, &why))
      return fail(DateFault(date_text, why, values));
    if (split) {
      const std::string out = cell(debit), in = cell(credit);
      int64_t out_cents = 0, in_cents = 0;
      // One blank cell is normal and stays at 0 cents; only two blank ones are an error.
      if (Blank(out) && Blank(in)) return fail("neither a debit nor a credit amount");
      if (!Blank(out) && !ParseAmount(out, values.decimal_mark, &out_cents, &why))
        return fail("the debit \"" + out + "\" " + why);
      if (!Blank(in) && !ParseAmount(in, values.decimal_mark, &in_cents, &why))
        return fail("the credit \"" + in + "\" " + why);
      // A zero beside an amount is accepted: debit "0.00" with credit "12.50" gives 1250, while
      // debit "-40.00" with a blank credit gives -4000.
      if (out_cents != 0 && in_cents != 0) return fail("both a debit and a credit amount");
      // Banks write debits positive or negative; either way they are money out.
      line.cents = out_cents != 0 ? -std::abs(out_cents) : std::abs(in_cents);
    } else {
      const std::string a = cell(amount);
      if (!ParseAmount(a, values.decimal_mark, &line.cents, &why))
        return fail("the amount \"" + a + "\" " + why);
    }
    line.payee = cell(payee);
    line.memo = cell(memo);
    line.check = cell(check);
    lines->push_back(std::move(line));
  }
  // The loop also ends when the reader meets malformed text, so the error must be checked before
  // the result counts as whole.
  if (!reader.error().empty()) {
    *error = {reader.error_line(), reader.error()};
    return false;
  }
  return true;
}

}  // namespace qp::cli
