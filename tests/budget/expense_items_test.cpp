// The expense item list and form: unique names whatever their letter case, and a
// category that can only be chosen from the expense category list.

#include <gtest/gtest.h>

#include "budget_fixture.h"
#include "ui/keys.h"

namespace qp::budget {
namespace {

using namespace ui::key;

// The form's name field and the budget field below it, on the screen.
constexpr int kNameRow = 12, kBudgetRow = 13, kCategoryRow = 15;

TEST_F(BudgetTest, AnItemNameOnFileIsRefusedInAnyLetterCase) {
  struct Case {
    const char* what;
    std::vector<ui::KeyCode> open;  // from the list into the form
    const char* typed;
    bool refused;
  };
  const Case cases[] = {
      {"add, upper case", {kIns}, "ALPHA CO", true},
      {"add, lower case", {kIns}, "beta co", true},
      {"add, a new name", {kIns}, "Alpha Company", false},
      {"change to another item's name", {kDown, kEnter}, "alpha co", true},
      {"change keeping its own name", {kDown, kEnter}, "BETA CO", false},
      {"add, a blank name", {kIns}, " ", true},
  };
  for (const Case& c : cases) {
    Fresh();
    AddItem("Alpha Co", 5);
    AddItem("Beta Co", 9);
    for (ui::KeyCode k : c.open) hp->term.Key(k);
    hp->term.Key(kEnter).Type(c.typed).Key(kEnter);
    EXPECT_FALSE(Run(ExpenseItemList)) << c.what;
    int row = 0, col = 0;
    const bool said = hp->term.Find("This key already exists", &row, &col);
    EXPECT_EQ(said, c.refused && std::string(c.typed) != " ") << c.what << "\n" << hp->term.Dump();
    EXPECT_EQ(hp->term.cursor_row(), c.refused ? kNameRow : kBudgetRow) << c.what;
    EXPECT_EQ(All(hp->p.ledger.EXITEMS).size(), 2u) << c.what;
  }
}

TEST_F(BudgetTest, TheCategoryOfAnItemIsChosenFromTheExpenseCategories) {
  AddCategory('I', "Salary");
  AddCategory('E', "Utilities");
  hp->term.Key(kIns).Type("Gas Co").Key(kEnter).Type("45.5").Key(kEnter).Type("12").Key(kEnter);
  // The list opens at once; left without a choice the category stays blank and the
  // cursor goes on to the memo. Back on the category it waits: typing does nothing
  // there and Enter opens the list again, where Enter chooses.
  hp->term.Key(kEsc).Type("Acct 99").Key(kUp).Type("xy").Key(kEnter).Key(kEnter);
  // F2 passes every field; the category is on file, so its list stays shut.
  hp->term.Key(F(2));
  EXPECT_FALSE(Run(ExpenseItemList));
  const auto items = All(hp->p.ledger.EXITEMS);
  ASSERT_EQ(items.size(), 1u) << hp->term.Dump();
  EXPECT_EQ(items[0].ENAME, "Gas Co");
  EXPECT_EQ(items[0].EBUD, 45.5);
  EXPECT_EQ(items[0].DUEDATE, 12);
  EXPECT_EQ(items[0].ECAT, "Utilities");
  EXPECT_EQ(items[0].MEMO, "Acct 99");
  EXPECT_EQ(hp->term.Text(6, 17, 50), "Gas Co                           45.50        12  ")
      << hp->term.Dump();
}

TEST_F(BudgetTest, LeavingTheCategoryListWithoutAChoiceKeepsTheCategoryAndGoesOn) {
  struct Case {
    std::vector<ui::KeyCode> keys;  // once the list has opened
    int cursor_row;
  };
  const Case cases[] = {
      {{kEsc}, kCategoryRow + 1}, {{kEsc, kUp}, kCategoryRow}, {{kEsc, kEsc}, kCategoryRow}};
  for (const Case& c : cases) {
    Fresh();
    AddCategory('E', "Utilities");
    hp->term.Key(kIns).Type("Gas Co").Key(kEnter).Key(kEnter).Key(kEnter);
    for (ui::KeyCode k : c.keys) hp->term.Key(k);
    EXPECT_FALSE(Run(ExpenseItemList));
    EXPECT_EQ(hp->term.cursor_row(), c.cursor_row) << hp->term.Dump();
  }
}

TEST_F(BudgetTest, TheDueDayShowsAsTwoDigitsInTheListAndTheForm) {
  const std::pair<int16_t, const char*> cases[] = {{5, "05"}, {12, "12"}, {0, "00"}};
  for (const auto& [due, shown] : cases) {
    SCOPED_TRACE(due);
    Fresh();
    AddItem("Gas Co", due);
    hp->term.Key(kEnter);  // the form over the list
    EXPECT_FALSE(Run(ExpenseItemList));
    EXPECT_EQ(hp->term.Text(6, 63, 2), shown) << hp->term.Dump();  // the list row
    EXPECT_EQ(hp->term.Text(kBudgetRow + 1, 39, 2), shown);        // the form
  }
}

}  // namespace
}  // namespace qp::budget
