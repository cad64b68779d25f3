// The expense and income category lists over their shared file.

#include <gtest/gtest.h>

#include "budget_fixture.h"
#include "ui/keys.h"
#include "ui/library.h"

namespace qp::budget {
namespace {

using namespace ui::key;

// Where each list's rows stand on the screen.
struct ListAt {
  const char* name;
  fixture::List list;
  int row, col;
};
const ListAt kExpense{"ECATTBL", ExpenseCategoryList, 7, 34};
const ListAt kIncome{"ISETCATS", IncomeCategoryList, 6, 34};

TEST_F(BudgetTest, EachCategoryListShowsOnlyItsOwnKind) {
  AddCategory('I', "Salary");
  AddCategory('E', "Rent");
  AddCategory('E', "food");
  AddCategory('I', "Misc");
  AddCategory('E', "Misc");  // the same name in both kinds: two records
  AddCategory('E', "");      // a blank name, in neither list
  AddCategory('I', "Bonus");
  struct Case {
    ListAt at;
    std::vector<std::string> rows;
  };
  const Case cases[] = {{kExpense, {"food", "Misc", "Rent", ""}},
                        {kIncome, {"Bonus", "Misc", "Salary", ""}}};
  for (const Case& c : cases) {
    hp->term.Key(F(3));  // a key the lists pass over, so each run starts afresh
    EXPECT_FALSE(Run(c.at.list)) << c.at.name;
    EXPECT_EQ(Column(c.at.row, c.at.col, 15, 4), c.rows) << c.at.name << "\n" << hp->term.Dump();
  }
}

TEST_F(BudgetTest, ALookupOpensTheListAtTheCategoryTheFieldHolds) {
  struct Case {
    const char* held;
    std::string under_bar;  // the category found, or the nearest after it, or the last
  };
  const Case cases[] = {{"rent", "Rent"}, {"", "Food"}, {"Zoo", "Tax"}, {"N", "Rent"}};
  for (const Case& c : cases) {
    Fresh();
    for (const char* name : {"Food", "Misc", "Rent", "Tax"}) AddCategory('E', name);
    hp->p.ledger.INEXCATS.Clear();
    hp->p.ledger.CT.ECAT = c.held;
    EXPECT_FALSE(Run(ExpenseCategoryList, ui::RecordAction::kSelect)) << c.held;
    std::string under_bar;
    for (int r = 0; r < 4; ++r)
      if (hp->term.AttrAt(kExpense.row + r, kExpense.col) == 112)
        under_bar = Column(kExpense.row + r, kExpense.col, 15, 1)[0];
    EXPECT_EQ(under_bar, c.under_bar) << c.held << "\n" << hp->term.Dump();
  }
}

TEST_F(BudgetTest, ANewCategoryIsRefusedWhenItsNameIsOnFileInAnyLetterCase) {
  struct Case {
    ListAt at;
    const char* typed;
    bool added;
  };
  const Case cases[] = {
      {kExpense, "rent", false},       {kExpense, "RENT", false},  {kExpense, "Salary", true},
      {kExpense, "   ", false},        {kIncome, "sALARY", false}, {kIncome, "Rent", true},
      {kIncome, "Salary bonus", true},
  };
  for (const Case& c : cases) {
    Fresh();
    AddCategory('E', "Rent");
    AddCategory('I', "Salary");
    hp->term.Key(kIns).Type(c.typed).Key(kEnter);
    EXPECT_FALSE(Run(c.at.list)) << c.typed;
    EXPECT_EQ(All(hp->p.ledger.INEXCATS).size(), c.added ? 3u : 2u) << c.at.name << " " << c.typed;
    int row = 0, col = 0;
    EXPECT_EQ(hp->term.Find("This key already exists", &row, &col),
              !c.added && std::string(c.typed) != "   ")
        << c.at.name << " " << c.typed;
  }
}

}  // namespace
}  // namespace qp::budget
