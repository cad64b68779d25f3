#pragma once
// The sixteen lists and reports, by the names the report menus use.
//
//   const ReportEntry* r = FindReport("PR_1ACCT");   // r->question == Question::kAccount
//   inputs.account = <the answer>;  inputs.report_date = <the program's date>; ...
//   RunOutcome o = r->run(ledger, inputs, target);
//
// A report reads the ledger files through the ledger's tables (so their record buffers
// and positions change, as after any reading) and writes nothing to them.

#include <string_view>
#include <vector>

#include "data/ledger.h"
#include "print/report_definition.h"
#include "print/report_run.h"

namespace qp::print {

// What is asked before a report runs; the answer goes into ReportInputs.
enum class Question {
  kNone,
  kAccount,          // PickAccount -> ReportInputs::account
  kExpenseItem,      // PICKEXP  -> ReportInputs::payee
  kExpenseCategory,  // PICKECAT -> ReportInputs::category
};

struct ReportEntry {
  std::string_view name;  // "PR_DDATE": the help topic and the report's own name
  std::string_view menu;  // the menu it is chosen from: "I_RPTMU"
  std::string_view item;  // its menu item: "3-Deposits by Date"
  // The question asked first. NOCLEARX and NOCLEARI run one after the other from the
  // item "3-Listing of uncleared items" (CALLX_I), which asks for the account once.
  Question question;
  RunOutcome (*run)(data::Ledger& ledger, const ReportInputs& inputs, const RunTarget& target);
};

// All sixteen: the expense menu's, the income menu's, then the accounts menu's.
const std::vector<ReportEntry>& Reports();
// nullptr when no report has that name.
const ReportEntry* FindReport(std::string_view name);

}  // namespace qp::print
