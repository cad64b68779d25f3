#pragma once
// The budget lists: expense items with their budgets, due days and check addresses;
// the expense and income categories; the income sources; and the due-date alert shown
// at sign-on.
//
// Every list is a table procedure run in a mode: kSelect asks for a choice, which the
// result tells of (the chosen record is then in the file's record buffer: p.ledger.EX,
// p.ledger.CT, p.ledger.SO; left without choosing, Esc is the last key). Any other mode
// opens the list for upkeep: Ins, Enter and Del run the file's record form to add,
// change or delete, which returns kSaved when it wrote the record.
//
// Expense and income categories share INEXCATS.dat: a record holds one kind, the other
// field blank. Blank names are in neither key, so each list sees only its own kind.

#include <cstdint>

#include "app/program.h"
#include "ui/binding.h"
#include "ui/form.h"
#include "ui/table.h"

namespace qp::budget {

// Expense items (EXITEMS, by name) and their record form.
ui::TableResult ExpenseItemList(app::Program& p, ui::RecordAction mode);
ui::FormEnd ExpenseItemForm(app::Program& p, ui::RecordAction mode);
// Expense categories (INEXCATS by CT:ECAT) and their two-line form.
ui::TableResult ExpenseCategoryList(app::Program& p, ui::RecordAction mode);
ui::FormEnd ExpenseCategoryForm(app::Program& p, ui::RecordAction mode);
// Income categories (INEXCATS by CT:ICAT) and their two-line form.
ui::TableResult IncomeCategoryList(app::Program& p, ui::RecordAction mode);
ui::FormEnd IncomeCategoryForm(app::Program& p, ui::RecordAction mode);
// Income sources (SORCE by name) and their record form.
ui::TableResult IncomeSourceList(app::Program& p, ui::RecordAction mode);
ui::FormEnd IncomeSourceForm(app::Program& p, ui::RecordAction mode);

// The due-date alert: the expense items due tomorrow, three beeps, a falling counter,
// then one key to go on. Changes no data.
void DueDateAlert(app::Program& p);
// The day of the month of the day after `today` (a day number): 1 after the last day
// of a month.
int TomorrowsDay(int32_t today);
// Whether an expense item falls due tomorrow (what sign-on asks before DueDateAlert).
bool ItemsDueTomorrow(app::Program& p);
// The most items the alert lists.
inline constexpr int kAlertItems = 8;

// Looking a form field up in a list (app/lookups.h). `field` is the field's binding
// (a text). The Find* lookups read the file by the list's key with the field's text;
// when no record has it, the list opens for a choice on the nearest record (which
// leaves its record in the buffer and its name in the field); when one has it, it
// stays in the buffer. A blank field is let through to the field's own check.
ui::FormLookup FindExpenseItem(app::Program& p, ui::Binding field);
ui::FormLookup FindExpenseCategory(app::Program& p, ui::Binding field);
ui::FormLookup FindIncomeCategory(app::Program& p, ui::Binding field);
ui::FormLookup FindIncomeSource(app::Program& p, ui::Binding field);
// The Choose* lookups open the category list on the field's category whenever the
// cursor arrives: the category field of a form that is never typed into (a pick
// field, form.h). Left without a choice, the field keeps its category, or stays
// blank, and the cursor goes on; the save pass opens the list only for a category
// not on file.
ui::FormLookup ChooseExpenseCategory(app::Program& p, ui::Binding field);
ui::FormLookup ChooseIncomeCategory(app::Program& p, ui::Binding field);

// The screens, for the layout check.
ui::TableScreen ExpenseItemsScreen(app::Program& p);
ui::FormScreen ExpenseItemFormScreen(app::Program& p);
ui::TableScreen ExpenseCategoriesScreen(app::Program& p);
ui::FormScreen ExpenseCategoryFormScreen(app::Program& p);
ui::TableScreen IncomeCategoriesScreen(app::Program& p);
ui::FormScreen IncomeCategoryFormScreen(app::Program& p);
ui::TableScreen IncomeSourcesScreen(app::Program& p);
ui::FormScreen IncomeSourceFormScreen(app::Program& p);
ui::ScreenLayout DueAlertLayout();

}  // namespace qp::budget
