// Form fields looked up in the budget lists: a name on file is taken as typed, any
// other opens the list for a choice.

#include <gtest/gtest.h>

#include <functional>

#include "budget_fixture.h"
#include "ui/keys.h"

namespace qp::budget {
namespace {

using namespace ui::key;

TEST_F(BudgetTest, ANameNotOnFileOpensItsListAndTakesTheChoice) {
  using Factory = ui::FormLookup (*)(app::Program&, ui::Binding);
  struct Case {
    const char* what;
    Factory lookup;
    const char* typed;
    bool list_opens;
    std::string field_after;
  };
  const Case cases[] = {
      {"a source on file, other case", FindIncomeSource, "PAYCHECK", false, "PAYCHECK"},
      {"a source not on file", FindIncomeSource, "Pay", true, "Paycheck"},
      {"an income category is no expense category", FindExpenseCategory, "Salary", true, "Rent"},
      {"an income category on file", FindIncomeCategory, "salary", false, "salary"},
      {"an item not on file", FindExpenseItem, "Gas", true, "Gas Co"},
      {"the category field's list opens whatever it holds", ChooseIncomeCategory, "Salary", true,
       "Salary"},
  };
  for (const Case& c : cases) {
    Fresh();
    AddSource("Paycheck", 100);
    AddCategory('E', "Rent");
    AddCategory('I', "Salary");
    AddItem("Gas Co", 3);
    std::string typed, next;
    ui::FormScreen s;
    s.name = "TESTFORM";
    s.window = {2, 2, 6, 60};
    ui::FormField field("Typed", 2, 2, ui::Picture::Text(25), ui::BindText(typed));
    field.lookup = c.lookup(hp->p, field.bind);
    s.fields = {field, ui::FormField("Next", 3, 2, ui::Picture::Text(5), ui::BindText(next))};
    hp->term.Key(kEnter).Type(c.typed).Key(kEnter);
    if (c.list_opens) hp->term.Key(kEnter);  // the choice: the only entry of its kind
    EXPECT_FALSE(hp->Run([&s](app::Program& p) { ui::Form(p.console, s).Run(); })) << c.what;
    EXPECT_EQ(typed, c.field_after) << c.what << "\n" << hp->term.Dump();
    EXPECT_EQ(hp->term.cursor_row(), 4) << c.what;  // on the next field
  }
}

}  // namespace
}  // namespace qp::budget
