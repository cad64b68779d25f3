// The lookups of the posting forms with the program's own lists: a list opens with
// its bar on the record the form's key read found or came nearest to, so Enter takes
// the proposal.

#include <functional>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "posting_fixture.h"

namespace qp::accounts {
namespace {

class PostingLookupTest : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    AddAccount(9, "Travel");
    AddBalance(9, 90.00);
    AddSource("Acme Corp", 10.00, "Wages");
    AddSource("Omega LLC", 20.00, "Wages");
    AddCategory("", "Rent");
    AddCategory("", "Travel");
  }
  // What a form shows at screen row `row`, column `col`, `width` columns, without the
  // blanks around it.
  std::string Shown(int row, int col, int width) {
    const std::string text = hp.term.Text(row, col, width);
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
  }
};

TEST_F(PostingLookupTest, EnterThroughTheCheckFormsPaysFromTheProposedAccount) {
  using Procedure = fixture::FormProcedure;
  struct Case {
    const char* what;
    Procedure procedure;
    std::vector<std::string> fields;  // "" keeps a field; each list is left with Enter
  };
  const Case cases[] = {
      // number, date, payee (list), amount, category, memo, account (list), answer
      {"a withdrawal", WithdrawalForm, {"", "", "", "", "\n", "", "", "", "", "\n", "Y"}},
      // number, date, payee (list), account (list), answer
      {"a memory check", MemoryCheckForm, {"", "", "", "", "\n", "", "\n", "Y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hp.p.variables.ActiveAccount = 4;
    const int64_t one = Balance(1), four = Balance(4);
    for (const std::string& text : c.fields) {
      if (text == "\n")
        hp.term.Key(kEnter);  // in the list that opened
      else
        Field(text);
    }
    EXPECT_TRUE(Run(c.procedure)) << hp.term.Dump();
    EXPECT_EQ(Balance(1), one);
    EXPECT_EQ(Balance(4), four - 2500);  // the first item, Grocer, budgets 25.00
    ASSERT_FALSE(Postings().empty());
    EXPECT_EQ(Postings().back().ACTNO, 4);
  }
}

TEST_F(PostingLookupTest, AListOpensAtTheTypedValueOrTheNearestRecordAfterIt) {
  struct Case {
    const char* what;
    void (*procedure)(app::Program&);
    std::vector<std::string> before;  // the fields before the looked-up one
    std::string typed;
    std::function<std::string(app::Program&)> taken;
    std::string expected;
  };
  const Case cases[] = {
      {"payee",
       fixture::InNoMode<WithdrawalForm>,
       {"", "", ""},
       "Power",
       [this](app::Program&) { return Shown(11, 30, 25); },  // the payee field
       "Power Co"},
      {"income source",
       fixture::InNoMode<DepositForm>,
       {"", ""},
       "om",
       [this](app::Program&) { return Shown(11, 33, 25); },  // the source field
       "Omega LLC"},
      {"account of a deposit",
       fixture::InNoMode<DepositForm>,
       {"", "", "Salary", "", ""},
       "5",
       [this](app::Program&) { return Shown(14, 33, 2); },  // the Sys ID field
       "9"},
      {"expense category",
       fixture::InNoMode<WithdrawalForm>,
       {"", "", "", "Grocer", ""},
       "Tr",
       [](app::Program& p) { return std::string(p.ledger.PO.ECAT.trimmed()); },
       "Travel"},
      {"income category",
       fixture::InNoMode<DepositForm>,
       {"", "", "Salary"},
       "Wa",
       [this](app::Program&) { return Shown(12, 33, 15); },  // the category field
       "Wages"},
      {"account to work with",
       PickAccount,
       {},
       "5",
       [](app::Program& p) { return std::to_string(p.variables.ActiveAccount); },
       "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& t : c.before) Field(t);
    if (c.procedure == fixture::InNoMode<WithdrawalForm> && c.typed != "Power")
      hp.term.Key(kEnter);  // the payee list
    Field(c.typed);
    hp.term.Key(kEnter);  // takes the record under the list's bar
    Run(c.procedure);
    EXPECT_EQ(c.taken(hp.p), c.expected) << hp.term.Dump();
  }
}

TEST_F(PostingLookupTest, TheBalanceListOfTheDepositChangeOpensAtTheNearestBalance) {
  File(1, 100);
  // Account 3 has no balance: the balance list opens on 4, the next one.
  for (const char* t : {"", "", "3"}) Field(t);
  hp.term.Key(kEnter);
  EXPECT_FALSE(Run(DepositChangeForm));
  EXPECT_EQ(hp.p.ledger.PO.ACTNO, 4) << hp.term.Dump();
}

}  // namespace
}  // namespace qp::accounts
