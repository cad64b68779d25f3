/*
 * Declares the import, export and check subcommands on a CLI11 parser and later dispatches to the
 * one the command line chose. Parsing writes straight into the caller's VerbOptions: options are
 * bound to its fields by reference, and the subcommand callbacks record the verb. RunVerb
 * therefore has to follow a parse that picked a verb. Delimiter, date pattern and decimal mark are
 * checked during the parse, so a bad one stops there and no verb runs.
 */
#include "cli/verbs.h"

#include <CLI/CLI.hpp>
#include <cstdlib>

#include "cli/statement_values.h"

namespace qp::cli {

namespace {

// A --delimiter value: one character, or the word "tab".
char Delimiter(const std::string& v) {
  // The two characters \t are accepted because a shell passes them on unexpanded. 0 stands for
  // "not usable": it comes back for an empty value and for anything longer than one byte, so a
  // non-ASCII UTF-8 character is refused as well.
  return v == "tab" || v == "\\t" ? '\t' : v.size() == 1 ? v[0] : 0;
}
// Follows the CLI11 validator convention: an empty string accepts the value, any other text is the
// error shown. A quote or a line break would collide with the quoting and the row ends of CSV.
std::string CheckDelimiter(const std::string& v) {
  const char c = Delimiter(v);
  return c == 0 || c == '"' || c == '\n' || c == '\r'
             ? "the delimiter is one character (or \"tab\")"
             : "";
}

// The data directory is an option of the program that the verbs let through.
constexpr const char* kDataDirNote =
    "\n\nThe books are in the current directory, or in the one given with --data-dir DIR\n"
    "(before or after the verb).";

}  // namespace

void AddVerbs(CLI::App& app, VerbOptions* out) {
  using Verb = VerbOptions::Verb;

  // --- import -------------------------------------------------------------------
  ImportOptions& im = out->import;
  CLI::App* imp = app.add_subcommand(
      "import", "Post a bank statement (OFX, QFX, QIF or CSV) to an account");
  // The std::string around the note makes + join text; a literal and a char pointer cannot be
  // added.
  imp->footer(
      "Every line becomes a deposit (money in) or a withdrawal (money out) of the\n"
      "account, with its balance kept right; the whole file is posted in one step, or\n"
      "nothing is. Lines already on file are skipped: OFX lines by the bank's\n"
      "transaction id, QIF and CSV lines by date, amount and payee, and a check also\n"
      "by its number and amount. A line that cannot be read stops the import before\n"
      "anything is posted." + std::string(kDataDirNote));
  // The emptied validator description keeps CLI11 from adding its own range text after N in the
  // help; 0 and 100 are still refused.
  imp->add_option("--account", im.account, "the account's System I.D. number (1 to 99)")
      ->required()
      ->check(CLI::Range(1, 99).description(""))
      ->type_name("N");
  imp->add_option("FILE", im.file, "the statement file")->required()->type_name("");
  imp->add_flag("--dry-run", im.dry_run, "show what would be posted and change nothing");
  imp->add_option("--category", im.category,
                  "expense category for withdrawals whose payee's expense\nitem gives none")
      ->type_name("CAT");
  imp->add_option("--income-category", im.income_category,
                  "income category for deposits whose income source gives\nnone")
      ->type_name("CAT");
  // With the ignore_case filter IsMember also rewrites the value to the spelling in the set, so
  // --format QIF is stored as "qif" and later comparisons need only lower case.
  imp->add_option("--format", im.format, "the file's format when it cannot be told from it")
      ->check(CLI::IsMember({"ofx", "qfx", "qif", "csv"}, CLI::ignore_case).description(""))
      ->type_name("ofx|qfx|qif|csv");
  // A group is just a heading in the help: the parser does not refuse these options for a file of
  // another format.
  const std::string csv = "CSV columns (named as in the header row)";
  // capture_default_str copies the field's present value into the help at this call, so the
  // default column names must be in *out before AddVerbs runs.
  imp->add_option("--date", im.columns.date, "the date column")
      ->group(csv)->type_name("NAME")->capture_default_str();
  imp->add_option("--amount", im.columns.amount, "the amount column, negative for money out")
      ->group(csv)->type_name("NAME")->capture_default_str();
  imp->add_option("--debit", im.columns.debit, "the column of money out (instead of --amount)")
      ->group(csv)->type_name("NAME");
  imp->add_option("--credit", im.columns.credit, "the column of money in (instead of --amount)")
      ->group(csv)->type_name("NAME");
  imp->add_option("--payee", im.columns.payee, "the payee column")
      ->group(csv)->type_name("NAME")->capture_default_str();
  imp->add_option("--memo", im.columns.memo, "the memo column (optional)")
      ->group(csv)->type_name("NAME")->capture_default_str();
  imp->add_option("--check", im.columns.check, "the check number column (optional)")
      ->group(csv)->type_name("NAME")->capture_default_str();
  // The check runs before the function, so Delimiter does not yield 0 here. `im` is itself a
  // reference, so the capture refers to out->import and remains valid after AddVerbs has returned.
  imp->add_option_function<std::string>(
         "--delimiter", [&im](const std::string& v) { im.columns.delimiter = Delimiter(v); },
         "the field delimiter, or \"tab\" (default: found from the\nheader row)")
      ->check(CLI::Validator(CheckDelimiter, ""))
      ->type_name("C")
      ->group(csv);
  const std::string values = "Values (QIF and CSV)";
  imp->add_option("--date-format", im.values.date_pattern,
                  "how dates are written, e.g. DD.MM.YYYY (default:\nYYYY-MM-DD or MM/DD/YY)")
      ->check(CLI::Validator(
          [](std::string& v) {
            // The reason is handed back only on failure, since CLI11 takes any non-empty result as
            // an error. "DD.MM", for example, is refused for having no year.
            std::string why;
            return CheckDatePattern(v, &why) ? std::string() : why;
          },
          ""))
      ->type_name("PATTERN")
      ->group(values);
  // v[0] exists because IsMember lets through only "." and ",". Without the option the function is
  // not called and the field keeps its initial value.
  imp->add_option_function<std::string>(
         "--decimal-mark", [&im](const std::string& v) { im.values.decimal_mark = v[0]; },
         "the decimal mark of the amounts (default: found from\neach amount)")
      ->check(CLI::IsMember({".", ","}).description(""))
      ->type_name(".|,")
      ->group(values);
  // Runs once the subcommand's options have been parsed and its required ones found, so a faulty
  // command line leaves the verb unset.
  imp->callback([out] { out->verb = Verb::kImport; });

  // --- export -------------------------------------------------------------------
  ExportOptions& ex = out->exports;
  CLI::App* exp = app.add_subcommand("export", "Write the data out as CSV files or a journal");
  exp->add_option("--csv", ex.csv_dir, "write every data file as DIR/NAME.csv")
      ->type_name("DIR");
  exp->add_option("--journal", ex.journal_file,
                  "write the postings as a plain-text accounting journal")
      ->type_name("FILE");
  exp->footer(
      "Dates are written as YYYY-MM-DD, amounts as plain decimals, text in UTF-8.\n"
      "The master password is never exported." + std::string(kDataDirNote));
  exp->callback([out] {
    // Either option alone is enough and both may be given, which required() on each could not
    // express. An empty value counts as not given. The exception is a CLI11 parse error, so it
    // leaves the parse the same way as any other usage error.
    if (out->exports.csv_dir.empty() && out->exports.journal_file.empty())
      throw CLI::ValidationError("export", "give --csv DIR, --journal FILE or both");
    out->verb = Verb::kExport;
  });

  // --- check --------------------------------------------------------------------
  CLI::App* chk = app.add_subcommand("check", "Check the data files and the balances");
  chk->add_flag("--repair", out->check.repair,
                "apply the journal and rebuild keys that disagree with\nthe records");
  chk->footer(
      "Reads every data file and reports damaged records, keys that disagree with the\n"
      "records, postings of accounts that do not exist and balances that differ from\n"
      "the postings. Exit code 0: all sound; 1: something was found. Without --repair\n"
      "nothing is written." + std::string(kDataDirNote));
  chk->callback([out] { out->verb = Verb::kCheck; });
}

int RunVerb(VerbContext& ctx, const VerbOptions& options) {
  // There is no default case, so that a compiler can warn when a new Verb is not handled here.
  switch (options.verb) {
    case VerbOptions::Verb::kImport:
      return RunImport(ctx, options.import);
    case VerbOptions::Verb::kExport:
      return RunExport(ctx, options.exports);
    case VerbOptions::Verb::kCheck:
      return RunCheck(ctx, options.check);
    case VerbOptions::Verb::kNone:
      break;
  }
  // Reached with kNone: stopping the process keeps a missing parse from passing for a verb's exit
  // code.
  std::abort();
}

}  // namespace qp::cli
