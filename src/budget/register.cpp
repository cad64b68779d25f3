/*
 * Assigns the budget lists and the due date alert to the procedure table, so callers can go
 * through it.
 */
#include "budget/register.h"

#include "budget/budget.h"

namespace qp::budget {

void Register(app::Procedures& procs) {
  procs.expense_item_list = ExpenseItemList;
  procs.expense_category_list = ExpenseCategoryList;
  procs.income_source_list = IncomeSourceList;
  procs.income_category_list = IncomeCategoryList;
  procs.due_date_alert = DueDateAlert;
}

}  // namespace qp::budget
