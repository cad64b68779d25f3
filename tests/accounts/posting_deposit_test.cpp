// The deposit form: what a deposit files, and what it refuses.

#include <string>

#include "posting_fixture.h"

namespace qp::accounts {
namespace {

// Screen positions of the deposit form's fields (its window starts at row 8, column 20).
constexpr int kFromRow = 11, kFromCol = 33;
constexpr int kCategoryRow = 12, kCategoryCol = 33;
constexpr int kAmountRow = 13, kAmountCol = 34;
constexpr int kAccountRow = 14, kAccountCol = 33;
constexpr int kMessageRow = 16;

class DepositTest : public PostingTest {
 protected:
  // The amount field as the form shows `cents`.
  static std::string AmountShown(int64_t cents) {
    return DepositAmountPicture().Format(ui::Cents{cents});
  }
  std::string ShownAmount() { return hp.term.Text(kAmountRow, kAmountCol, 12); }

  // Starts a deposit from Salary; blank texts keep what the form proposes.
  void Deposit(const std::string& category, const std::string& amount, const std::string& account,
               bool answer = true) {
    hp.term.Key(kEnter);
    Field();          // today
    Field("SALARY");  // names are found whatever their letter case
    Field(category);
    Field(amount);
    Field(account);
    if (answer) Field("Y");
  }
};

TEST_F(DepositTest, FilesThePostingAndTheBalanceOfTheAccountInTheField) {
  struct Case {
    const char* what;
    std::string category, amount, account;
    int16_t posted_to;
    const char* account_name;
    int64_t raised_by;
    const char* stored_category;
  };
  const Case cases[] = {
      {"a deposit of 0 is posted and leaves the balance", "", "0", "", 1, "Household", 0, "Wages"},
      {"the typed amount raises the proposed account", "", "25.50", "", 1, "Household", 2550,
       "Wages"},
      {"another account typed is the one raised", "", "10", "2", 2, "Savings", 1000, "Wages"},
      {"a category typed over the source's is stored", "Bonus", "1", "", 1, "Household", 100,
       "Bonus"},
  };
  for (const Case& c : cases) {
    const int64_t before = Balance(c.posted_to), other = Balance(c.posted_to == 1 ? 2 : 1);
    const size_t count = Postings().size();
    Deposit(c.category, c.amount, c.account);
    ui::FormEnd end = ui::FormEnd::kLeft;
    EXPECT_TRUE(Run(DepositForm, ui::RecordAction::kNone, &end)) << c.what;
    const int64_t after = Balance(c.posted_to);
    EXPECT_EQ(after - before, c.raised_by) << c.what;
    EXPECT_EQ(Balance(c.posted_to == 1 ? 2 : 1), other) << c.what;
    const auto postings = Postings();
    ASSERT_EQ(postings.size(), count + 1) << c.what;
    const data::PostitRecord& po = postings.back();
    EXPECT_EQ(po.ACTNO, c.posted_to) << c.what;
    EXPECT_EQ(po.ACTNAME.trimmed(), c.account_name) << c.what;
    EXPECT_EQ(po.FROM.trimmed(), "Salary") << c.what;
    EXPECT_EQ(po.ICAT.trimmed(), c.stored_category) << c.what;
    EXPECT_EQ(data::ToCents(po.AMTPOST), c.raised_by) << c.what;
    EXPECT_EQ(data::ToCents(po.CUR_BAL), after) << c.what;
    EXPECT_EQ(po.POSTDATE, hp.p.clock.Today()) << c.what;
    EXPECT_TRUE(po.PAYTO.trimmed().empty() && po.ECAT.trimmed().empty()) << c.what;
    EXPECT_EQ(po.CHECKNO, 0) << c.what;
    EXPECT_EQ(end, ui::FormEnd::kSaved) << c.what;
  }
}

TEST_F(DepositTest, TheSourceProposesItsAmountAndShowsItsCategory) {
  hp.term.Key(kEnter);
  Field();
  Field("Salary");
  EXPECT_FALSE(Run(DepositForm));  // waiting on the category
  EXPECT_EQ(hp.term.Text(kCategoryRow, kCategoryCol, 5), "Wages");
  EXPECT_EQ(ShownAmount(), AmountShown(150000));
}

TEST_F(DepositTest, AnAccountThatCannotTakeTheDepositIsRefused) {
  struct Case {
    const char* what;
    std::string account;
    const char* message;
  };
  const Case cases[] = {
      {"a blank account", "0", ""},
      {"an account whose balance was never opened", "3", kOpenBalanceFirst},
  };
  for (const Case& c : cases) {
    hp.speaker.clear();
    Deposit("", "10", c.account, /*answer=*/false);
    EXPECT_FALSE(Run(DepositForm)) << c.what;  // still on the account
    EXPECT_EQ(hp.speaker.beeps().size(), 1u) << c.what;
    EXPECT_EQ(hp.term.cursor_row(), kAccountRow) << c.what;
    EXPECT_EQ(hp.term.cursor_col(), kAccountCol) << c.what;
    if (*c.message != '\0') {
      EXPECT_NE(hp.term.Text(kMessageRow, 21, 40).find(c.message), std::string::npos) << c.what;
    }
    EXPECT_TRUE(Postings().empty()) << c.what;
    EXPECT_EQ(Balance(4), 7000) << c.what;  // the next balance on file is not used
    EXPECT_EQ(Balance(3), -1) << c.what;
  }
}

TEST_F(DepositTest, AnUnknownSourceOpensTheListToChooseFrom) {
  hp.term.Key(kEnter);
  Field();
  Field("Sal");  // no source has exactly that name
  Pick();        // Salary, the nearest, from the income source list
  EXPECT_FALSE(Run(DepositForm));
  EXPECT_EQ(ListsOpened(), 1);
  EXPECT_EQ(hp.term.Text(kFromRow, kFromCol, 25), std::string("Salary").append(19, ' '));
  EXPECT_EQ(ShownAmount(), AmountShown(150000));
}

TEST_F(DepositTest, PostsWithTheProgramsOwnLists) {
  hp.term.Key(kEnter);
  Field();
  Field("Sal");         // not on file: the income source list opens
  hp.term.Key(kEnter);  // and Enter picks the source under its bar
  for (const char* text : {"", "5", "2", "Y"}) Field(text);
  EXPECT_TRUE(Run(DepositForm));
  EXPECT_EQ(Balance(2), 5500);
  ASSERT_EQ(Postings().size(), 1u);
  EXPECT_EQ(Postings()[0].FROM.trimmed(), "Salary");
  EXPECT_EQ(Postings()[0].ICAT.trimmed(), "Wages");
}

TEST_F(DepositTest, FieldsAClickWentPastAreCheckedBeforeTheDepositIsPosted) {
  // The amount at screen row 13, the answer at row 15: Income From (row 11) is blank.
  const std::pair<const char*, ui::KeyCode> cases[] = {
      {"Enter", kEnter}, {"Down", kDown}, {"F2", F(2)}};
  for (const auto& [what, key] : cases) {
    SCOPED_TRACE(what);
    hp.term.Click(13, 36).Type("500").Click(15, 53).Type("Y").Key(key);
    EXPECT_FALSE(Run(DepositForm));  // waits on the source
    EXPECT_TRUE(Postings().empty());
    EXPECT_EQ(Balance(1), 10000);
    EXPECT_EQ(hp.term.cursor_row(), 11);
    EXPECT_NE(hp.term.Text(kMessageRow, 21, 40).find("Income From cannot be blank"),
              std::string::npos)
        << hp.term.Dump();
  }
  // Named, the source is taken up and the deposit posted from the answer.
  hp.term.Click(11, 34).Type("Salary").Click(15, 53).Type("Y").Key(kEnter);
  EXPECT_TRUE(Run(DepositForm));
  ASSERT_EQ(Postings().size(), 1u);
  EXPECT_EQ(Postings()[0].FROM.trimmed(), "Salary");
  EXPECT_EQ(Postings()[0].ACTNAME.trimmed(), "Household");
  EXPECT_EQ(Balance(1), 10000 + 150000);
}

TEST_F(DepositTest, ThousandsOfSmallAmountsAddUpToTheCent) {
  for (int i = 0; i < 1000; ++i) {
    File(2, 0.10);
    File(2, 0.20);
  }
  EXPECT_EQ(hp.p.ledger.PO.CUR_BAL, 350.00);
  ASSERT_EQ(ReadBalance(hp.p.ledger, 2).code(), data::Code::kOk);
  EXPECT_EQ(hp.p.ledger.BA.BALANCE, 350.00);
}

}  // namespace
}  // namespace qp::accounts
