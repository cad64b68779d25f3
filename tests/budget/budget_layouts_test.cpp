// Every budget screen fits the screen with its texts and fields in their windows.

#include <gtest/gtest.h>

#include "budget_fixture.h"
#include "ui/screen_check.h"

namespace qp::budget {
namespace {

TEST_F(BudgetTest, EveryScreenPassesTheLayoutCheck) {
  ext::Program& p = hp->p;
  // Set before the layouts are taken from p, so that any screen showing the name is measured with
  // the long one.
  p.v.FamilyName = "The Household Of Twenty+";  // longer than the field
  const std::vector<ui::ScreenLayout> layouts = {ui::LayoutOf(ExpenseItemsScreen(p)),
                                                 ui::LayoutOf(ExpenseItemFormScreen(p)),
                                                 ui::LayoutOf(ExpenseCategoriesScreen(p)),
                                                 ui::LayoutOf(ExpenseCategoryFormScreen(p)),
                                                 ui::LayoutOf(IncomeCategoriesScreen(p)),
                                                 ui::LayoutOf(IncomeCategoryFormScreen(p)),
                                                 ui::LayoutOf(IncomeSourcesScreen(p)),
                                                 ui::LayoutOf(IncomeSourceFormScreen(p)),
                                                 DueAlertLayout()};
  // A failed expectation does not end the loop, so one run reports each faulty screen, though only
  // by its first fault.
  for (const ui::ScreenLayout& l : layouts) {
    const auto faults = ui::CheckScreen(l);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(faults.empty()) << faults.front();
  }
}

}  // namespace
}  // namespace qp::budget
