// Every budget list as a lookup: a choice comes back in the record buffer, leaving
// without one says so to the caller.

#include <gtest/gtest.h>

#include <functional>

#include "budget_fixture.h"
#include "ui/keys.h"

namespace qp::budget {
namespace {

using namespace ui::key;

// Runs the four budget lists in select mode with scripted keys and checks both halves of the
// answer: the `TableResult` and, after a choice, the ledger's record buffer. `Lists()` pairs each
// list with a filler and a reader of that buffer, and both tests loop over it, so a list added
// there is covered by both. A round calls `Fresh()`, fills the records and queues the keys before
// `Run`.
struct ListCase {
  const char* name;
  fixture::List list;
  std::function<void()> fill;  // two records, in this key order
  std::function<std::string(app::Program&)> chosen;
};

class SelectionTest : public BudgetTest {
 protected:
  std::vector<ListCase> Lists() {
    return {
        {"EX_STBL", ExpenseItemList, [this] { Items(); },
         [](app::Program& p) { return p.ledger.EX.ENAME.str(); }},
        {"ECATTBL", ExpenseCategoryList, [this] { Categories('E'); },
         [](app::Program& p) { return p.ledger.CT.ECAT.str(); }},
        {"ISETCATS", IncomeCategoryList, [this] { Categories('I'); },
         [](app::Program& p) { return p.ledger.CT.ICAT.str(); }},
        {"I_VUTBL", IncomeSourceList, [this] { Sources(); },
         [](app::Program& p) { return p.ledger.SO.INAME.str(); }},
    };
  }
  // The records go in against key order, so one Down reaches "Second" only if the list is sorted
  // by name.
  void Items() {
    AddItem("Second", 1);
    AddItem("First", 2);
  }
  // "Other kind" sorts between the two wanted names: without the filter by kind, one Down would
  // stop on it.
  void Categories(char kind) {
    AddCategory(kind, "Second");
    AddCategory(kind == 'E' ? 'I' : 'E', "Other kind");
    AddCategory(kind, "First");
  }
  void Sources() {
    AddSource("Second", 1);
    AddSource("First", 2);
  }
};

TEST_F(SelectionTest, AChoiceComesBackInTheBufferAndIsSaidToBePicked) {
  for (const ListCase& c : Lists()) {
    Fresh();
    c.fill();
    hp->term.Key(kDown).Key(kEnter);
    ui::TableResult result;
    EXPECT_TRUE(Run(c.list, ui::RecordAction::kSelect, &result)) << c.name;
    EXPECT_TRUE(result.picked) << c.name;
    EXPECT_EQ(c.chosen(hp->p), "Second") << c.name;
  }
}

TEST_F(SelectionTest, EscPicksNothingAndLeavesEscAsTheLastKey) {
  for (const ListCase& c : Lists()) {
    Fresh();
    c.fill();
    hp->term.Key(kDown).Key(kEsc);
    // Starts out as picked, so the test fails if `Run` leaves the result untouched on Esc.
    ui::TableResult result{true, 1};
    EXPECT_TRUE(Run(c.list, ui::RecordAction::kSelect, &result)) << c.name;
    EXPECT_FALSE(result.picked) << c.name;
    EXPECT_EQ(hp->console.keyboard().LastKey(), kEsc) << c.name;
  }
}

}  // namespace
}  // namespace qp::budget
