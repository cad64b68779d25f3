#pragma once
// di2000 import: a bank statement becomes deposits and withdrawals of one account.
//
// Every line is filed as the posting forms file one: money in as a deposit from the
// line's payee (PO:FROM), money out as a withdrawal to it (PO:PAYTO) with its check
// number and memo, the amount positive, not cleared; the category is the payee's
// expense item's (withdrawals) or the income source's (deposits), else the one given
// by option, else blank. PO:CUR_BAL is the running balance, the lines being posted in
// date order (the file's order among equal dates).
//
// All or nothing: every line is read and checked before anything is written, and the
// postings, the bank's ids and the one rewrite of the balance record are one atomic step
// of the ledger, so a crash leaves the data files as before or as after the import.
//
// Lines already on file are skipped and counted: OFX lines by the bank's id (FITID,
// kept in IMPORTS.dat, see imported_ids.h; within one statement two lines of one id are
// one only when their date, amount and payee agree), QIF and CSV lines by date, amount
// and payee against the account's postings (as many skipped as there are equal postings).
// A check, whatever the format, is also on file when the account has a check of its number
// and amount: the bank pays it days after it was written and names it in its own words.
//
// Results (exit codes of verb_context.h): kExitOk when the lines were posted (or, with
// dry_run, listed); kExitFailed with a message on ctx.err when the file cannot be read
// or a line cannot be taken (its line number and the reason), when the account or its
// balance record is missing, or when the data directory is in use or cannot be written.

#include <string>

#include "cli/statement.h"
#include "cli/verb_context.h"

namespace qp::cli {

struct ImportOptions {
  int account = 0;
  std::string file;
  bool dry_run = false;
  std::string category;         // expense category for withdrawals that get none
  std::string income_category;  // income category for deposits that get none
  std::string format;           // "", "ofx", "qfx", "qif" or "csv"
  CsvColumns columns;
  ValueFormat values;
};

// What an import did, for its caller's tests.
struct ImportResult {
  int lines = 0;       // statement lines read
  int posted = 0;      // posted (or, with dry_run, to be posted)
  int duplicates = 0;  // skipped: already on file
  int replaced = 0;    // characters the PC character set lacks, replaced by '?'
  int shortened = 0;   // memos cut to their field
  int64_t balance_before = 0, balance_after = 0;  // cents
};

int RunImport(VerbContext& ctx, const ImportOptions& options, ImportResult* result = nullptr);

}  // namespace qp::cli
