#pragma once
// The report menus and the questions a report asks before it runs.
//
//   ReportsMenu (RPTSMENU)        the three sub-menus: "E" expense, "I" income, "A" accounts.
//   ExpenseReportsMenu (EXRPTMU)  PR_XSORS .. PR_XCAT1 as items "1" to "7", "Q" leaves.
//   IncomeReportsMenu (I_RPTMU)   PR_DSORS .. PR_DPICK as items "1" to "5", "Q" leaves.
//   AccountReportsMenu (A_RPTMU)  PR_BALS, PR_1ACCT, the uncleared items, "Q" leaves.
//   UnclearedItems (CALLX_I)      asks for the account once, runs NOCLEARX, beeps, says
//                                 "Print Deposits Report Next" and runs NOCLEARI.
//   PickExpenseItem (PICKEXP)     "Use which expense item?" -> p.variables.PayTo.
//   PickExpenseCategory (PICKECAT) the category to report on -> p.variables.ExpenseCategory.
//
// A report chosen from a menu asks its question (the account through PickAccount, the
// expense item, the category), then runs on the screen (report_screen.h) with the
// answer, whatever way the question was left (the answer then is what the variable
// held before), and the finished report goes to `deliver`. Report dates and the 60-day
// window are the program's date (p.clock, the date screen's offset included). A report
// leaves the screen as it found it, the notice line of the account question included.
//
// The questions look the typed name up and take it as the ledger spells it: a name that
// an expense was paid to (PICKEXP, in any letter case), a category on file (PICKECAT);
// an unknown name opens the payee list or the category list for a choice, and left
// without one the cursor stays on the field. A blank name is refused.

#include <string_view>

#include "app/program.h"
#include "print/report_definition.h"
#include "print/report_screen.h"
#include "print/reports.h"
#include "ui/form.h"
#include "ui/menu.h"

namespace qp::print {

void ReportsMenu(app::Program& p, const Delivery& deliver);
void ExpenseReportsMenu(app::Program& p, const Delivery& deliver);
void IncomeReportsMenu(app::Program& p, const Delivery& deliver);
void AccountReportsMenu(app::Program& p, const Delivery& deliver);
void UnclearedItems(app::Program& p, const Delivery& deliver);

// Asks the report's question, then runs it on the screen. NOCLEARX and NOCLEARI, which
// the menu runs together, are each run alone here.
RunOutcome RunMenuReport(app::Program& p, const ReportEntry& report, const Delivery& deliver);

// True when the form was completed with a name.
bool PickExpenseItem(app::Program& p);
bool PickExpenseCategory(app::Program& p);

// What a report run from the menus is given: the family name, the program's date, the
// account, expense item and category last chosen.
ReportInputs InputsOf(app::Program& p);

// The screens, for the procedures and the layout check. `p` and `deliver` must outlive
// them. `menu` is "EXRPTMU", "I_RPTMU" or "A_RPTMU".
ui::MenuScreen ReportsMenuScreen(app::Program& p, const Delivery& deliver);
ui::MenuScreen ReportSubMenuScreen(app::Program& p, std::string_view menu, const Delivery& deliver);
ui::FormScreen PickExpenseItemScreen(app::Program& p);
ui::FormScreen PickExpenseCategoryScreen(app::Program& p);

// Where CALLX_I says that the deposits come next (screen row and column).
inline constexpr int kNextNoteRow = 7, kNextNoteCol = 13;
inline constexpr char kNextNote[] = "Print Deposits Report Next";

}  // namespace qp::print
