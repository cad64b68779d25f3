// Opening an account's balance: what the form files, what it refuses, and that the
// posting and the balance record are filed together or not at all.

#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "accounts_fixture.h"
#include "data/money.h"
#include "ui/keys.h"

namespace qp::accounts {
namespace {

using namespace ui::key;

// Where the form shows its account number and balance fields and its message line.
constexpr int kNumberRow = 9, kNumberCol = 33, kBalanceRow = 10, kMessageRow = 8;

class OpeningBalanceTest : public AccountsTest {
 protected:
  // Types the account number, the balance and the answer, each ended with Enter.
  void Open(const std::string& number, const std::string& balance = "",
            const std::string& answer = "") {
    hp.term.Key(kEnter).Type(number).Key(kEnter);
    if (!balance.empty()) hp.term.Type(balance).Key(kEnter);
    if (!answer.empty()) hp.term.Type(answer).Key(kEnter);
  }
  bool RunInsert() {
    hp.p.ledger.BAL.Clear();
    end = ui::FormEnd::kLeft;
    return Run(OpeningBalanceForm, ui::RecordAction::kAdd, &end);
  }
  bool MessageShows(const std::string& text) const {
    return hp.term.Line(kMessageRow).find(text) != std::string::npos;
  }
  ui::FormEnd end = ui::FormEnd::kLeft;  // what the last RunInsert returned
};

template <class Rec>
std::vector<Rec> OfAccount(const std::vector<Rec>& all, int number) {
  std::vector<Rec> out;
  for (const Rec& r : all)
    if (r.ACTNO == number) out.push_back(r);
  return out;
}

TEST_F(OpeningBalanceTest, OpeningFilesOneBalanceAndOneOpeningPosting) {
  const struct {
    int16_t number;
    const char* balance;
    int64_t cents;
  } cases[] = {{3, "250", 25000}, {4, "-40.5", -4050}};
  for (const auto& c : cases) {
    AddAccount(c.number, "Household");
    Open(std::to_string(c.number), c.balance, "Y");
    const int32_t before = hp.p.clock.TimeOfDay();
    EXPECT_TRUE(RunInsert()) << c.balance;
    EXPECT_EQ(end, ui::FormEnd::kSaved);
    hp.Reopen();
    const auto bal = OfAccount(All(hp.p.ledger.BAL), c.number);
    ASSERT_EQ(bal.size(), 1u) << c.balance;
    EXPECT_EQ(data::ToCents(bal[0].BALANCE), c.cents);
    EXPECT_EQ(bal[0].DATE, hp.p.clock.Today());
    EXPECT_GE(bal[0].TIME, before);
    EXPECT_LE(bal[0].TIME, hp.p.clock.TimeOfDay());
    const auto po = OfAccount(All(hp.p.ledger.POSTIT), c.number);
    ASSERT_EQ(po.size(), 1u) << c.balance;
    EXPECT_EQ(po[0].ACTNAME.trimmed(), "Household");
    EXPECT_EQ(po[0].FROM.trimmed(), "Opening Balance");
    EXPECT_EQ(po[0].ICAT.trimmed(), "OPEN");
    EXPECT_EQ(po[0].POSTDATE, hp.p.clock.Today());
    EXPECT_EQ(data::ToCents(po[0].AMTPOST), c.cents);
    EXPECT_EQ(data::ToCents(po[0].CUR_BAL), c.cents);
    EXPECT_TRUE(po[0].PAYTO.trimmed().empty() && po[0].ECAT.trimmed().empty() &&
                po[0].ACTMEM.trimmed().empty() && po[0].CLEAR.trimmed().empty());
    EXPECT_EQ(po[0].CHECKNO, 0);
  }
}

// Every refusal keeps the form open on the field it names and files nothing.
TEST_F(OpeningBalanceTest, RefusalsStayOnTheFieldAndFileNothing) {
  struct Case {
    const char* what;
    std::string number, balance, answer;
    int row;              // where the cursor waits
    const char* message;  // in the message line; empty: none asked
  };
  const Case cases[] = {
      {"a balance already on file", "3", "", "", kNumberRow, "This key already exists"},
      {"a blank number", "0", "", "", kNumberRow, ""},
      {"a number without an account record", "7", "", "", kNumberRow,
       "No account with this number"},
      {"a zero balance", "5", "0", "", kBalanceRow, ""},
      {"an answer other than Y", "5", "12", "N", kBalanceRow + 1, ""},
      {"an account with postings but no balance", "6", "12", "Y", kNumberRow,
       "BALANCE ALREADY ON FILE"},
  };
  AddAccount(3, "Household");
  AddBalance(3, 100);
  AddAccount(5, "Savings");
  AddAccount(6, "Old Checking");
  AddPosting(6, 20);
  AddAccount(8, "Next after seven");
  const size_t balances = All(hp.p.ledger.BAL).size(), postings = All(hp.p.ledger.POSTIT).size();
  for (const auto& c : cases) {
    hp.speaker.clear();
    Open(c.number, c.balance, c.answer);
    EXPECT_FALSE(RunInsert()) << c.what;  // still waiting
    EXPECT_EQ(hp.speaker.beeps().size(), 1u) << c.what;
    EXPECT_EQ(hp.term.cursor_row(), c.row) << c.what;
    if (*c.message) {
      EXPECT_TRUE(MessageShows(c.message)) << c.what << "\n" << hp.term.Dump();
    }
    EXPECT_EQ(All(hp.p.ledger.BAL).size(), balances) << c.what;
    EXPECT_EQ(All(hp.p.ledger.POSTIT).size(), postings) << c.what;
  }
}

}  // namespace
}  // namespace qp::accounts
