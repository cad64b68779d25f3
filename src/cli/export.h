#pragma once
// di2000 export: the data files out of the program.
//
// --csv DIR: every data file as DIR/NAME.csv (RFC 4180, UTF-8, CRLF line ends), a header
// row of the field names (PO:ACTNO, ...), then one row per record in record-number
// order: dates in ISO 8601 (2024-01-15, empty for no date), times as hh:mm:ss.cc,
// amounts as plain decimals (-1234.50), text converted from the PC character set with
// its blank padding removed; text that starts with = + - or @ is written after a "'",
// so that a spreadsheet shows it as text and never runs it as a formula (payees come
// from bank statements, which are outside input). PW.dat is left out: it holds the hash of the master
// password, which has no business in a spreadsheet. Each file is written under a
// temporary name and renamed, so a DIR/NAME.csv is always whole.
//
// --journal FILE: every posting as a transaction of a plain-text accounting journal
// that ledger and hledger read: the account as Assets:Bank:NAME, a withdrawal's category
// as Expenses:CAT and a deposit's as Income:CAT (Uncategorized when blank), an opening
// balance against Equity:Opening Balances; a cleared posting is marked "*", a check
// number is the transaction's code, the memo a comment. Transactions are in date order
// (record order among equal dates). The last posting of each account whose postings
// add up to its balance record carries a balance assertion of that balance.
//
// The data files are read, never written (data_view.h). Results: kExitOk, or
// kExitFailed with the reason on ctx.err (directory in use, a damaged file, DIR or FILE
// cannot be written); a damaged record is left out, named on ctx.err, and fails the run.

#include <string>

#include "cli/verb_context.h"

namespace qp::cli {

struct ExportOptions {
  std::string csv_dir;       // "" : no CSV export
  std::string journal_file;  // "" : no journal
};

int RunExport(VerbContext& ctx, const ExportOptions& options);

}  // namespace qp::cli
