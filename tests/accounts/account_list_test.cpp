// The account list and form: adding, refusing numbers, deleting.

#include <string>

#include "accounts/accounts.h"
#include "accounts_fixture.h"
#include "ui/keys.h"

namespace qp::accounts {
namespace {

using namespace ui::key;

// The account form's rows of the number field and the message line.
constexpr int kNumberRow = 8, kMessageRow = 7;

TEST_F(AccountsTest, InsertFromTheListAddsTheAccount) {
  hp.term.Key(kIns).Key(kEnter).Type("3").Key(kEnter).Type("Household").Key(kEnter);
  hp.term.Type("0012-345").Key(kEnter);
  EXPECT_FALSE(Run(AccountList));  // back in the list, waiting
  const auto ac = All(hp.p.ledger.ACCTS);
  ASSERT_EQ(ac.size(), 1u);
  EXPECT_EQ(ac[0].ACTNO, 3);
  EXPECT_EQ(ac[0].ACCTNAME.trimmed(), "Household");
  EXPECT_EQ(ac[0].REALNO.trimmed(), "0012-345");
  EXPECT_EQ(hp.term.Text(5, 28, 14), " 3   Household") << hp.term.Dump();
}

TEST_F(AccountsTest, AccountNumberMustBeNewAndFromOneTo99) {
  const struct {
    const char* typed;
    const char* message;  // empty: the mode text stays
  } cases[] = {{"5", "This key already exists"}, {"0", ""}, {"-1", ""}};
  AddAccount(5, "Savings");
  for (const auto& c : cases) {
    hp.speaker.clear();
    hp.p.ledger.ACCTS.Clear();
    hp.term.Key(kEnter).Type(c.typed).Key(kEnter);
    EXPECT_FALSE(Run(AccountForm, ui::RecordAction::kAdd)) << c.typed;
    EXPECT_GE(hp.speaker.beeps().size(), 1u) << c.typed;
    EXPECT_EQ(hp.term.cursor_row(), kNumberRow) << c.typed;
    if (*c.message) {
      EXPECT_NE(hp.term.Line(kMessageRow).find(c.message), std::string::npos) << c.typed;
    }
    EXPECT_EQ(All(hp.p.ledger.ACCTS).size(), 1u) << c.typed;
  }
}

TEST_F(AccountsTest, DeletingAnAccountKeepsItsBalanceAndPostings) {
  AddAccount(3, "Household");
  AddBalance(3, 80);
  AddPosting(3, 20);
  hp.term.Key(kDel).Key(kEnter);
  EXPECT_FALSE(Run(AccountList));  // the empty list waits for a key
  EXPECT_TRUE(All(hp.p.ledger.ACCTS).empty());
  EXPECT_EQ(All(hp.p.ledger.BAL).size(), 1u);
  EXPECT_EQ(All(hp.p.ledger.POSTIT).size(), 1u);
}

}  // namespace
}  // namespace qp::accounts
