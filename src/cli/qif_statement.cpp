// Reading a QIF statement: records of one-letter fields, each record ended by "^".
#include <cctype>

#include "cli/statement.h"
#include "cli/statement_values.h"

namespace qp::cli {

namespace {

// The carriage return is cut at the end only, where a CR LF line break leaves it.
std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

enum class Section { kNone, kTransactions, kAccount, kList };

}  // namespace

// Goes through the text line by line, with `section` deciding what a line means. Fields gather in
// rec until "^", a "!" line or the end of the text closes the record. On failure *lines keeps the
// records completed before the fault.
bool ReadQifStatement(std::string_view text, const ValueFormat& values,
                      std::vector<StatementLine>* lines, StatementError* error) {
  lines->clear();
  // With the byte-order mark left in, the first line would not start with "!" and the header would
  // be missed.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Section section = Section::kNone;
  int accounts = 0;  // !Account blocks followed by transactions
  bool account_pending = false;
  StatementLine rec;
  bool have_date = false, have_amount = false, any_field = false;
  std::string date_text, amount_text;
  int line_no = 0;

  // Closes the record being gathered. With no field seen it succeeds and adds nothing, so a lone
  // "^" or a header right after "^" does no harm.
  auto finish = [&] {
    if (!any_field) return true;
    if (!have_date) {
      *error = {rec.line, "the transaction has no date (D line)"};
      return false;
    }
    if (!have_amount) {
      *error = {rec.line, "the transaction has no amount (T line)"};
      return false;
    }
    lines->push_back(rec);
    // A fresh record, so that a payee or memo does not carry over into a transaction without one.
    rec = StatementLine{};
    have_date = have_amount = any_field = false;
    return true;
  };

  while (!text.empty()) {
    const size_t eol = text.find('\n');
    const std::string line = Trimmed(text.substr(0, eol));
    // The last line may lack its line break; then all the remaining text is taken.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    ++line_no;
    if (line.empty()) continue;
    if (line[0] == '!') {
      // A header also closes a record that was not ended by "^", under the same checks.
      if (!finish()) return false;
      const std::string head = Lower(line);
      if (head == "!account") {
        section = Section::kAccount;
      } else if (head.rfind("!type:", 0) == 0) {
        const std::string type = Trimmed(head.substr(6));
        if (type == "bank" || type == "cash" || type == "ccard" || type == "oth a" ||
            type == "oth l") {
          section = Section::kTransactions;
          // Counts only a transaction header that follows an account block, so a list of accounts
          // alone is no fault, nor is a repeated !Type for one account. Two blocks, each with its
          // own !Type:Bank, make 2 and are refused.
          if (account_pending) ++accounts;
          account_pending = false;
          if (accounts > 1) {
            *error = {line_no, "the file holds the transactions of more than one account"};
            return false;
          }
        } else if (type == "invst") {
          *error = {line_no, "investment transactions cannot be imported"};
          return false;
        } else {
          section = Section::kList;  // categories, classes, memorized transactions
        }
      }  // !Option and !Clear lines change nothing here
      continue;
    }
    if (section == Section::kAccount) {
      if (line[0] == '^') {
        // Back to kNone: after an account block, fields are refused until a !Type line says what
        // they are.
        section = Section::kNone;
        account_pending = true;
      }
      continue;
    }
    if (section != Section::kTransactions) {
      if (section == Section::kNone) {
        *error = {line_no, "a QIF statement starts with a !Type line"};
        return false;
      }
      continue;
    }
    if (line[0] == '^') {
      if (!finish()) return false;
      continue;
    }
    // The first field marks where the transaction starts; finish reports a missing date or amount
    // at that line.
    if (!any_field) rec.line = line_no;
    any_field = true;
    const std::string value = Trimmed(std::string_view(line).substr(1));
    std::string why;
    switch (line[0]) {
      case 'D':
        if (!ParseStatementDate(value, values.date_pattern, &rec.date, &why)) {
          *error = {line_no, DateFault(value, why, values)};
          return false;
        }
        have_date = true;
        break;
      case 'T':
      case 'U':
        // A U after a T is skipped, while a T after a U is read and replaces it, so T wins in
        // either order.
        if (have_amount && line[0] == 'U') break;  // T and U carry the same amount
        if (!ParseAmount(value, values.decimal_mark, &rec.cents, &why)) {
          *error = {line_no, "the amount \"" + value + "\" " + why};
          return false;
        }
        have_amount = true;
        break;
      case 'P':
        rec.payee = value;
        break;
      case 'M':
        rec.memo = value;
        break;
      case 'N':
        rec.check = value;
        break;
      default:  // cleared flag, category, address, split lines: not taken over
        break;
    }
  }
  // The last record counts even when the text ends without "^".
  return finish();
}

}  // namespace qp::cli
