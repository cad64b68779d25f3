// The check forms and the payee list: what a withdrawal files, the lists that always
// open, and the screens' layouts.

#include <string>
#include <vector>

#include "posting_fixture.h"
#include "ui/screen_check.h"

namespace qp::accounts {
namespace {

using Procedure = fixture::FormProcedure;

// Screen position of the withdrawal form's date field (its window starts at row 2, column 3).
constexpr int kDateRow = 9, kDateCol = 67;

class WithdrawalTest : public PostingTest {
 protected:
  // A check to Grocer, picked from the list that opens on "Groc", `amount` typed over
  // the proposal, paid from `account` picked from the account list (which opens on the
  // active account, 1).
  bool Check(const std::string& amount, bool answer = true, const std::string& category = {},
             int16_t account = 1) {
    for (const char* text : {"", "101", "", "Groc"}) Field(text);
    Pick();
    for (const char* text : {amount.c_str(), category.c_str(), "milk", ""}) Field(text);
    Pick(account - 1);
    if (answer) Field("Y");
    return Run(WithdrawalForm);
  }
};

TEST_F(WithdrawalTest, LowersTheBalanceOfTheAccountChosen) {
  struct Case {
    const char* what;
    std::string amount;
    int16_t account;
    int64_t balance;
  };
  const Case cases[] = {
      {"25.00 from 100.00", "25", 1, 7500},
      {"more than the balance leaves it negative", "250", 1, -15000},
      {"the proposed budget amount", "", 1, 7500},
      {"another account chosen from the list", "30", 2, 2000},
  };
  for (const Case& c : cases) {
    SetBalance(1, 100);  // each case starts from the same balances
    SetBalance(2, 50);
    EXPECT_TRUE(Check(c.amount, true, {}, c.account)) << c.what;
    EXPECT_EQ(Balance(c.account), c.balance) << c.what;
    const data::PostitRecord po = Postings().back();
    EXPECT_EQ(po.ACTNO, c.account) << c.what;
    EXPECT_EQ(po.ACTNAME.trimmed(), c.account == 1 ? "Household" : "Savings") << c.what;
    EXPECT_EQ(po.PAYTO.trimmed(), "Grocer") << c.what;
    EXPECT_EQ(po.ACTMEM.trimmed(), "milk") << c.what;
    EXPECT_EQ(po.CHECKNO, 101) << c.what;
    EXPECT_GT(po.AMTPOST, 0) << c.what;
    EXPECT_EQ(data::ToCents(po.CUR_BAL), c.balance) << c.what;
    EXPECT_TRUE(po.FROM.trimmed().empty() && po.ICAT.trimmed().empty()) << c.what;
  }
}

TEST_F(WithdrawalTest, ATypedCategoryIsFiledAsTheCategoryListSpellsIt) {
  for (const char* typed : {"food", "FOOD"}) {
    EXPECT_TRUE(Check("5", true, typed)) << typed;
    EXPECT_EQ(Postings().back().ECAT.trimmed(), "Food") << typed;
  }
  EXPECT_EQ(ListsOpened(), 4);  // the payee and account lists; no category list
}

TEST_F(WithdrawalTest, PostsWithTheProgramsOwnLists) {
  for (const char* text : {"", "12", "", "Grocer"}) Field(text);
  hp.term.Key(kEnter);  // the expense item list: Grocer under the bar
  for (const char* text : {"", "", "rent", ""}) Field(text);
  hp.term.Key(kEnter);  // the account list: account 1 under the bar
  Field("Y");
  EXPECT_TRUE(Run(WithdrawalForm));
  EXPECT_EQ(Balance(1), 7500);
  ASSERT_EQ(Postings().size(), 1u);
  EXPECT_EQ(Postings()[0].PAYTO.trimmed(), "Grocer");
  EXPECT_EQ(Postings()[0].ACTNAME.trimmed(), "Household");
}

TEST_F(WithdrawalTest, AnUnopenedAccountIsRefusedAndTheNextBalanceUntouched) {
  EXPECT_FALSE(Check("10", /*answer=*/false, {}, 3));  // waits on the account
  EXPECT_TRUE(Postings().empty());
  EXPECT_EQ(Balance(4), 7000);
  EXPECT_EQ(Balance(1), 10000);
  EXPECT_NE(hp.term.Text(13, 4, 74).find(kOpenBalanceFirst), std::string::npos);
}

TEST_F(WithdrawalTest, ThePayeeListAlwaysOpensAndNoChoiceGoesBackToTheDate) {
  for (const char* text : {"", "", "", "Grocer"}) Field(text);  // a payee on file
  LeaveList();
  EXPECT_FALSE(Run(WithdrawalForm));
  EXPECT_EQ(ListsOpened(), 1);
  EXPECT_EQ(hp.term.cursor_row(), kDateRow);
  EXPECT_EQ(hp.term.cursor_col(), kDateCol);
  EXPECT_TRUE(Postings().empty());
}

TEST_F(WithdrawalTest, AMemoryCheckIsFilledInFromTheExpenseItem) {
  struct Case {
    std::string item, memo, category;
    int64_t amount;
  };
  const Case cases[] = {{"Power Co", "", "Utilities", 4000},
                        {"Grocer", "weekly shop", "Food", 2500}};
  for (const Case& c : cases) {
    for (const char* text : {"", "", ""}) Field(text);
    Field(c.item);
    Pick();  // the item typed, from the expense item list
    Field();
    Pick();  // the active account, from the account list
    Field("Y");
    EXPECT_TRUE(Run(MemoryCheckForm)) << c.item;
    const data::PostitRecord po = Postings().back();
    EXPECT_EQ(po.PAYTO.trimmed(), c.item);
    EXPECT_EQ(po.ACTMEM.trimmed(), c.memo);
    EXPECT_EQ(po.ECAT.trimmed(), c.category);
    EXPECT_EQ(data::ToCents(po.AMTPOST), c.amount);
  }
  EXPECT_EQ(Balance(1), 10000 - 4000 - 2500);
}

// The main screen calls the memory check as a table calls a change; the check is a new
// posting all the same, and no editing text may say otherwise.
TEST_F(WithdrawalTest, TheCheckFormsShowNoModeText) {
  for (Procedure procedure : {MemoryCheckForm, WithdrawalForm}) {
    EXPECT_FALSE(Run(procedure, ui::RecordAction::kChange));  // waits for the first key
    for (int row = 1; row <= 25; ++row)
      EXPECT_EQ(hp.term.Text(row, 1, 80).find("Editing"), std::string::npos) << row;
  }
}

TEST_F(WithdrawalTest, ThePayeeListShowsOnlyPayeesAndLeavesThePickInTheBuffer) {
  File(1, 100);  // a deposit: no payee
  File(1, 5, "Power Co");
  File(1, 6, "Grocer");
  hp.term.Type("P").Key(kDown).Key(kEnter);  // typed characters do not move the list
  ui::TableResult result;
  EXPECT_TRUE(Run(PayeeList, ui::RecordAction::kSelect, &result));
  EXPECT_TRUE(result.picked);
  EXPECT_EQ(hp.p.ledger.PO.PAYTO.trimmed(), "Power Co");
}

TEST(PostingScreens, LayoutsAreSound) {
  testing::HeadlessProgram hp;
  HeldPosting held;
  for (const ui::ScreenLayout& l :
       {DepositLayout(hp.p), ui::LayoutOf(DepositChangeScreen(hp.p, held)),
        ui::LayoutOf(DepositDeleteScreen(hp.p, held)), WithdrawalLayout(hp.p),
        MemoryCheckLayout(hp.p), ui::LayoutOf(WithdrawalChangeScreen(hp.p, held)),
        ui::LayoutOf(WithdrawalDeleteScreen(hp.p, held))})
    EXPECT_EQ(ui::CheckScreen(l), std::vector<std::string>{}) << l.name;
  EXPECT_EQ(ui::CheckScreen(ui::LayoutOf(PayeeListScreen(hp.p))), std::vector<std::string>{});
}

}  // namespace
}  // namespace qp::accounts
