// Every budget screen fits the screen with its texts and fields in their windows, and
// has its help topic.

#include <gtest/gtest.h>

#include "budget_fixture.h"
#include "ui/help.h"
#include "ui/screen_check.h"

namespace qp::budget {
namespace {

TEST_F(BudgetTest, EveryScreenPassesTheLayoutCheck) {
  app::Program& p = hp->p;
  // The 24-character name has to be in place before the screens are built from p below; set later,
  // it could miss the layouts already taken.
  p.variables.FamilyName = "The Household Of Twenty+";  // longer than the field
  const std::vector<ui::ScreenLayout> layouts = {ui::LayoutOf(ExpenseItemsScreen(p)),
                                                 ui::LayoutOf(ExpenseItemFormScreen(p)),
                                                 ui::LayoutOf(ExpenseCategoriesScreen(p)),
                                                 ui::LayoutOf(ExpenseCategoryFormScreen(p)),
                                                 ui::LayoutOf(IncomeCategoriesScreen(p)),
                                                 ui::LayoutOf(IncomeCategoryFormScreen(p)),
                                                 ui::LayoutOf(IncomeSourcesScreen(p)),
                                                 ui::LayoutOf(IncomeSourceFormScreen(p)),
                                                 DueAlertLayout()};
  for (const ui::ScreenLayout& l : layouts) {
    const auto faults = ui::CheckScreen(l);
    // front() is reached only on failure, when there is at least one fault to print; further
    // faults of the same screen stay unreported until that one is gone.
    EXPECT_TRUE(faults.empty()) << faults.front();
  }
}

// A plain TEST, as reading the help file needs no program or data directory.
TEST(BudgetHelpTest, EveryScreenHasItsHelpTopic) {
  const auto help = ui::HelpFile::Load(QP_HELP_FILE);
  // Stops the test here when loading fails, since the loop dereferences the optional.
  ASSERT_TRUE(help.has_value());
  // The topic names are spelled out, not read from the screens, so a renamed topic must be changed
  // here too.
  for (const char* topic : {"EX_STBL", "EX_SUPD", "ECATTBL", "ECATUPD", "ISETCATS", "CATUPD",
                            "I_VUTBL", "INC_TUPD", "DOALERT"})
    EXPECT_TRUE(help->Has(topic)) << topic;
}

}  // namespace
}  // namespace qp::budget
