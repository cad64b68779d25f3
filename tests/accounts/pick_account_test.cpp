// Choosing the account to work with.

#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "accounts/screens.h"
#include "accounts_fixture.h"
#include "ui/keys.h"

namespace qp::accounts {
namespace {

using namespace ui::key;

// The number field of the account question: screen row 4, column 33.
constexpr int kNumberRow = 4, kNumberCol = 33;

class PickAccountTest : public AccountsTest {
 protected:
  // No balances are filed, and 7 is left free to serve as the unknown number.
  void SetUp() override {
    AddAccount(2, "Household");
    AddAccount(4, "Savings");
  }
};

TEST_F(PickAccountTest, ProposesTheAccountChosenLastTime) {
  hp.p.variables.ActiveAccount = 4;
  EXPECT_FALSE(Run(PickAccount));  // no keys: the question waits with its proposal
  EXPECT_EQ(hp.term.Text(kNumberRow, kNumberCol, 2), " 4");
  // Accepting the proposal must also put the account into the posting buffer, which is checked
  // through PO.ACTNO.
  hp.term.Key(kEnter).Key(kEnter);
  EXPECT_TRUE(Run(PickAccount));
  EXPECT_EQ(hp.p.variables.ActiveAccount, 4);
  EXPECT_EQ(hp.p.ledger.PO.ACTNO, 4);
  EXPECT_EQ(hp.term.Text(7, 13, 17), "Loading Sys ID#:4");
}

TEST_F(PickAccountTest, TypedNumberOnFileIsTakenWithoutABalance) {
  hp.term.Type("2").Key(kEnter);
  EXPECT_TRUE(Run(PickAccount));
  EXPECT_EQ(hp.p.variables.ActiveAccount, 2);
  EXPECT_EQ(hp.p.ledger.PO.ACTNO, 2);
  EXPECT_TRUE(hp.speaker.beeps().empty());
}

// A blank number is refused on the spot with a single beep, and the cursor returns to the start of
// the field; no list opens as it does for an unknown number.
TEST_F(PickAccountTest, BlankNumberBeepsAndStays) {
  hp.term.Key(kEnter).Key(kEnter);
  EXPECT_FALSE(Run(PickAccount));  // still waiting on the number
  EXPECT_EQ(hp.speaker.beeps().size(), 1u);
  EXPECT_EQ(hp.term.cursor_row(), kNumberRow);
  EXPECT_EQ(hp.term.cursor_col(), kNumberCol);
}

TEST_F(PickAccountTest, UnknownNumberOpensTheListToPickFrom) {
  struct Case {
    const char* what;
    std::vector<ui::KeyCode> in_list;
    bool returns;
    int active;
  };
  // With 2 and 4 on file, typing 7 puts the bar on 4, so Up reaches 2. After Esc the question is
  // still waiting, and ActiveAccount holds the typed 7 meanwhile.
  const Case cases[] = {
      {"the list opens on the nearest account, 4, which Enter picks", {kEnter}, true, 4},
      {"Up and Enter pick another", {kUp, kEnter}, true, 2},
      {"Esc leaves the list: the number stays to be corrected", {kEsc}, false, 7},
  };
  for (const auto& c : cases) {
    // The cases share one program, so the account picked by the case before is cleared first.
    hp.p.variables.ActiveAccount = 0;
    hp.term.Type("7").Key(kEnter);
    for (ui::KeyCode k : c.in_list) hp.term.Key(k);
    EXPECT_EQ(Run(PickAccount), c.returns) << c.what;
    EXPECT_EQ(hp.p.variables.ActiveAccount, c.active) << c.what;
    if (!c.returns) {
      EXPECT_EQ(hp.term.cursor_row(), kNumberRow) << c.what;
      EXPECT_EQ(hp.term.Text(kNumberRow, kNumberCol, 2), " 7") << c.what;
    }
  }
}

// The typed 7 may stand in ActiveAccount while the question is open, but leaving must bring back
// 4.
TEST_F(PickAccountTest, LeavingWithoutAnAccountOnFileKeepsTheOneBefore) {
  struct Case {
    const char* what;
    std::vector<ui::KeyCode> keys;
  };
  // The second case leaves before Enter completes the number; the other two leave after the list
  // was opened and closed without a choice.
  const Case cases[] = {
      {"F7 after the list was left with an unknown number", {'7', kEnter, kEsc, F(7)}},
      {"F7 while typing a number", {'7', F(7)}},
      {"Esc back to the first field and out", {'7', kEnter, kEsc, kEsc, kEsc}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hp.p.variables.ActiveAccount = 4;
    for (ui::KeyCode k : c.keys) hp.term.Key(k);
    // True means just that the procedure ended, not that an account was chosen, so the account is
    // checked separately.
    EXPECT_TRUE(Run(PickAccount));
    EXPECT_EQ(hp.p.variables.ActiveAccount, 4);
  }
}

}  // namespace
}  // namespace qp::accounts
