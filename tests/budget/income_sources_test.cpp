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
  EXPECT_FALSE(Run(I_VUTBL));
  const auto sources = All(hp->p.L.SORCE);
  ASSERT_EQ(sources.size(), 2u) << hp->term.Dump();
  EXPECT_EQ(sources[1].INAME, "PAYCHECK");
  EXPECT_EQ(sources[1].IAMT, 250);
  EXPECT_EQ(sources[1].ICAT, "Salary");
  EXPECT_EQ(Column(6, 22, 25, 3), (std::vector<std::string>{"Paycheck", "PAYCHECK", ""}))
      << hp->term.Dump();
}

}  // namespace
}  // namespace qp::budget
