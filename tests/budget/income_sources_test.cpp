// The income source list and form.

#include <gtest/gtest.h>

#include "budget_fixture.h"
#include "ui/keys.h"

namespace qp::budget {
namespace {

using namespace ui::key;

TEST_F(BudgetTest, TwoIncomeSourcesMayShareANameAndTakeTheirCategoryFromTheList) {
  AddCategory('E', "Rent");
  AddCategory('I', "Salary");
  AddSource("Paycheck", 100, "Salary");
  // The category list opens on reaching the category; Enter chooses its only entry.
  hp->term.Key(kIns).Type("PAYCHECK").Key(kEnter).Type("250").Key(kEnter).Key(kEnter);
  EXPECT_FALSE(Run(IncomeSourceList));
  const auto sources = All(hp->p.ledger.SORCE);
  ASSERT_EQ(sources.size(), 2u) << hp->term.Dump();
  EXPECT_EQ(sources[1].INAME, "PAYCHECK");
  EXPECT_EQ(sources[1].IAMT, 250);
  EXPECT_EQ(sources[1].ICAT, "Salary");
  EXPECT_EQ(Column(6, 22, 25, 3), (std::vector<std::string>{"Paycheck", "PAYCHECK", ""}))
      << hp->term.Dump();
}

TEST_F(BudgetTest, ItemsAndSourcesAreSavedWithABlankCategoryWhenNoneIsChosen) {
  struct Case {
    const char* what;
    fixture::List list;
    std::vector<ui::KeyCode> after_name;  // Esc leaves the empty category list
  };
  const Case cases[] = {
      {"an item, Enter through",
       ExpenseItemList,
       {kEnter, kEnter, kEnter, kEsc, kEnter, kEnter, kEnter, kEnter}},
      {"an item, F2", ExpenseItemList, {F(2)}},
      {"a source, Enter through", IncomeSourceList, {kEnter, kEnter, kEsc}},
      {"a source, F2", IncomeSourceList, {F(2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();  // no categories on file
    hp->term.Key(kIns).Type("Gas Co");
    for (ui::KeyCode k : c.after_name) hp->term.Key(k);
    EXPECT_FALSE(Run(c.list));  // back in the list, which waits
    if (c.list == ExpenseItemList) {
      const auto items = All(hp->p.ledger.EXITEMS);
      ASSERT_EQ(items.size(), 1u) << hp->term.Dump();
      EXPECT_EQ(items[0].ECAT, "");
    } else {
      const auto sources = All(hp->p.ledger.SORCE);
      ASSERT_EQ(sources.size(), 1u) << hp->term.Dump();
      EXPECT_EQ(sources[0].ICAT, "");
    }
  }
}

}  // namespace
}  // namespace qp::budget
