// The balance list: what each entry shows, and that change and delete of a balance
// are refused.

#include <string>

#include "accounts/accounts.h"
#include "accounts_fixture.h"
#include "data/money.h"
#include "ui/keys.h"

namespace qp::accounts {
namespace {

using namespace ui::key;

// The list's first entry: screen rows 5 and 6, from column 49; the opening balance
// form's message line: row 8, column 25.
constexpr int kListRow = 5, kListCol = 49, kMessageRow = 8, kMessageCol = 25;

TEST_F(AccountsTest, BalanceListShowsNumberNameAndBalanceOnTwoLines) {
  AddAccount(3, "Household");
  AddBalance(3, -1234.5);
  AddBalance(9, 10);  // a balance whose account record is gone
  EXPECT_FALSE(Run(BalanceList));
  EXPECT_EQ(hp.term.Text(kListRow, kListCol, 25), " 3   Household           ") << hp.term.Dump();
  EXPECT_EQ(hp.term.Text(kListRow + 1, kListCol + 10, 14), "    (1,234.50)");
  EXPECT_EQ(hp.term.Text(kListRow + 2, kListCol, 25), " 9                       ");
  EXPECT_EQ(hp.term.Text(kListRow + 3, kListCol + 10, 14), "         10.00");
}

TEST_F(AccountsTest, InsOpensABalanceThatTheListThenShows) {
  AddAccount(2, "Household");
  AddAccount(7, "Savings");
  AddBalance(2, 5);
  hp.term.Key(kIns).Key(kEnter).Type("7").Key(kEnter).Type("99.95").Key(kEnter);
  hp.term.Type("Y").Key(kEnter);
  EXPECT_FALSE(Run(BalanceList));  // back in the list
  EXPECT_EQ(All(hp.p.ledger.BAL).size(), 2u);
  EXPECT_EQ(hp.term.Text(kListRow + 2, kListCol, 12), " 7   Savings") << hp.term.Dump();
  EXPECT_EQ(hp.term.Text(kListRow + 3, kListCol + 10, 14), "         99.95");
}

TEST_F(AccountsTest, ChangeAndDeleteOfABalanceAreRefused) {
  struct Case {
    ui::KeyCode key;
    int watch_ms;  // how long the script waits before the screen is read
    const char* message;
    size_t tones;
  };
  const Case cases[] = {
      {kEnter, 300, "DANGER! Changing ACCT. Balance", 0},
      {kEnter, 900, "CANNOT Change Balance         ", 3},
      {kDel, 300, "DANGER! Deleting ACCT.Balance!", 0},
      {kDel, 900, "CANNOT Change Balance         ", 3},
  };
  AddAccount(3, "Household");
  AddBalance(3, 100);
  for (const auto& c : cases) {
    hp.speaker.clear();
    hp.term.set_idle_limit_ms(c.watch_ms);
    hp.term.Key(c.key);
    EXPECT_FALSE(Run(BalanceList));
    EXPECT_EQ(hp.term.Text(kMessageRow, kMessageCol, 30), c.message) << hp.term.Dump();
    ASSERT_EQ(hp.speaker.beeps().size(), c.tones) << c.message;
    for (size_t i = 0; i < c.tones; ++i)
      EXPECT_EQ(hp.speaker.beeps()[i], (testing::Beep{150 + 100 * static_cast<int>(i), 50}));
    const auto bal = All(hp.p.ledger.BAL);
    ASSERT_EQ(bal.size(), 1u);
    EXPECT_EQ(data::ToCents(bal[0].BALANCE), 10000);
    EXPECT_TRUE(All(hp.p.ledger.POSTIT).empty());
  }
}

}  // namespace
}  // namespace qp::accounts
