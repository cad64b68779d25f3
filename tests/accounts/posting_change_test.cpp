// Changing and deleting deposits and withdrawals: the balances move by what the
// change moves, and nothing is written unless the user says yes.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "posting_fixture.h"

namespace qp::accounts {
namespace {

using Procedure = fixture::FormProcedure;

class ChangeTest : public PostingTest {
 protected:
  // Runs `procedure` with each text typed into the next field and completed (a blank
  // text keeps the field; "\n" picks the record under the bar in the list that opened),
  // then F7 when `leave` is set.
  bool Script(Procedure procedure, const std::vector<std::string>& fields, bool leave = false) {
    for (const std::string& text : fields) {
      if (text == "\n")
        Pick();
      else
        Field(text);
    }
    if (leave) hp.term.Key(F(7));
    end = ui::FormEnd::kLeft;
    return Run(procedure, ui::RecordAction::kNone, &end);
  }
  // The change form's fields, the account and the amount typed, then "Y".
  bool Change(bool withdrawal, const std::string& account, const std::string& amount) {
    if (withdrawal)
      return Script(WithdrawalChangeForm, {"", account, "", "", "", "", "", "", amount, "Y"});
    return Script(DepositChangeForm, {"", "", account, "", "", "", amount, "Y"});
  }
  bool Delete(bool withdrawal) {
    return Script(withdrawal ? WithdrawalDeleteForm : DepositDeleteForm, {"", "Y"});
  }
  // Files a deposit of 100 and a withdrawal of 40 from account 1; their record numbers.
  std::pair<uint32_t, uint32_t> FileBothKinds() {
    File(1, 100);
    const uint32_t deposit = hp.p.ledger.POSTIT.Position();
    File(1, 40, "Grocer");
    return {deposit, hp.p.ledger.POSTIT.Position()};
  }
  // Puts posting `recno` into the buffer, as the main screen does for the one under its bar.
  void Select(uint32_t recno) { ASSERT_TRUE(hp.p.ledger.POSTIT.Get(recno).ok()); }
  ui::FormEnd end = ui::FormEnd::kLeft;  // what the form of the last Script returned
};

TEST_F(ChangeTest, ChangeMovesTheBalancesAndDeleteGivesTheAmountBack) {
  struct Case {
    const char* what;
    bool withdrawal;
    double amount;
    std::string account, new_amount;
    int64_t first, second;  // balances of accounts 1 and 2 after the change
  };
  const Case cases[] = {
      {"deposit of 100 changed to 150", false, 100, "", "150", 25000, 5000},
      {"withdrawal of 40 changed to 55", true, 40, "", "55", 4500, 5000},
      {"deposit moved to another account", false, 100, "2", "", 10000, 15000},
      {"withdrawal moved to another account and raised", true, 40, "2", "55", 10000, -500},
  };
  for (const Case& c : cases) {
    File(1, c.amount, c.withdrawal ? "Grocer" : "");
    EXPECT_TRUE(Change(c.withdrawal, c.account, c.new_amount)) << c.what;
    EXPECT_EQ(Balance(1), c.first) << c.what;
    EXPECT_EQ(Balance(2), c.second) << c.what;
    ASSERT_EQ(Postings().size(), 1u) << c.what;
    EXPECT_EQ(Postings()[0].ACTNO, c.account.empty() ? 1 : 2) << c.what;
    EXPECT_EQ(Postings()[0].ACTNAME.trimmed(), c.account.empty() ? "" : "Savings") << c.what;
    EXPECT_EQ(end, ui::FormEnd::kSaved) << c.what;
    EXPECT_TRUE(Delete(c.withdrawal)) << c.what;
    EXPECT_EQ(Balance(1), 10000) << c.what;
    EXPECT_EQ(Balance(2), 5000) << c.what;
    EXPECT_TRUE(Postings().empty()) << c.what;
  }
}

TEST_F(ChangeTest, WalkingBackAfterEditingTheAmountKeepsTheAmountOnFile) {
  File(1, 100);
  hp.term.Key(kEnter);
  for (const char* text : {"", "", "", "", "", "150"}) Field(text);
  for (int i = 0; i < 4; ++i) hp.term.Key(kUp);  // back up to the account name
  for (const char* text : {"", "", "", "", "Y"}) Field(text);
  EXPECT_TRUE(Run(DepositChangeForm));
  EXPECT_EQ(Balance(1), 25000);
  EXPECT_EQ(data::ToCents(Postings()[0].AMTPOST), 15000);
}

TEST_F(ChangeTest, AnAccountWithoutABalanceIsRefused) {
  struct Case {
    const char* what;
    bool withdrawal;
    std::string account;
    int account_row;  // screen row of the account field
  };
  const Case cases[] = {
      {"deposit to account 0", false, "0", 10},
      {"deposit to an unopened account", false, "3", 10},
      {"withdrawal to account 0", true, "0", 9},
      {"withdrawal to an unopened account", true, "3", 9},
  };
  for (const Case& c : cases) {
    File(1, 100, c.withdrawal ? "Grocer" : "");
    const auto postings = Postings();
    const auto balances = All(hp.p.ledger.BAL);
    // The script ends on the account: the form waits there. A deposit's account without
    // a balance opens the balance list, which is left without a choice.
    for (const std::string& text : c.withdrawal ? std::vector<std::string>{"", c.account}
                                                : std::vector<std::string>{"", "", c.account})
      Field(text);
    if (!c.withdrawal && c.account != "0") LeaveList();
    EXPECT_FALSE(Run(c.withdrawal ? WithdrawalChangeForm : DepositChangeForm)) << c.what;
    EXPECT_EQ(hp.term.cursor_row(), c.account_row) << c.what;
    if (c.withdrawal) {  // the message field is on the row above the account
      EXPECT_NE(hp.term.Text(c.account_row - 1, 20, 42).find(kRecordNotFoundText),
                std::string::npos)
          << c.what;
    }
    EXPECT_EQ(Postings(), postings) << c.what;
    EXPECT_EQ(All(hp.p.ledger.BAL), balances) << c.what;
    Select(postings.size());
    EXPECT_TRUE(Delete(c.withdrawal)) << c.what;  // clean up for the next case
  }
}

TEST_F(ChangeTest, ABalanceOpenedFromTheChangeFormsListKeepsTheDepositBeingChanged) {
  // Moving a deposit to account 3, which has no balance yet: the balance list opens and
  // the user opens 3's balance there (Ins) before picking it.
  File(1, 100);
  const uint32_t deposit = hp.p.ledger.POSTIT.Position();
  for (const char* text : {"", "", "3"}) Field(text);
  hp.term.Key(kIns);
  for (const char* text : {"", "3", "250", "Y"}) Field(text);
  hp.term.Type("3");  // the list's locator
  Pick();
  for (const char* text : {"", "", "", "", "Y"}) Field(text);
  EXPECT_TRUE(Run(DepositChangeForm)) << hp.term.Dump();
  ASSERT_TRUE(hp.p.ledger.POSTIT.Get(deposit).ok());
  const data::PostitRecord moved = hp.p.ledger.PO;
  EXPECT_EQ(moved.ACTNO, 3);
  EXPECT_EQ(moved.ACTNAME.trimmed(), "Unopened");
  EXPECT_EQ(moved.FROM.trimmed(), "Salary");
  EXPECT_EQ(moved.ICAT.trimmed(), "Wages");
  EXPECT_EQ(data::ToCents(moved.AMTPOST), 10000);
  EXPECT_EQ(Postings().size(), 2u);  // the deposit and 3's opening posting
  EXPECT_EQ(Balance(1), 10000);
  EXPECT_EQ(Balance(3), 35000);
}

TEST_F(ChangeTest, DatesAreTakenAcrossTheSpanOfTwoDigitYears) {
  struct Case {
    const char* what;
    int32_t date;
    bool deleted;
  };
  const Case cases[] = {
      {"1985", data::DayNumber(1985, 6, 1), true},
      {"first day", data::DayNumber(1969, 1, 1), true},
      {"last day", data::DayNumber(2068, 12, 31), true},
      {"before 1969", data::DayNumber(1950, 6, 1), false},
  };
  for (bool withdrawal : {false, true}) {
    for (const Case& c : cases) {
      File(1, 10, withdrawal ? "Grocer" : "", c.date);
      EXPECT_EQ(Delete(withdrawal), c.deleted) << c.what;
      EXPECT_EQ(Postings().empty(), c.deleted) << c.what;
      EXPECT_EQ(Balance(1), c.deleted ? 10000 : withdrawal ? 9000 : 11000) << c.what;
      if (!c.deleted) {  // put things back for the next case
        ASSERT_TRUE(hp.p.ledger.POSTIT.Get(1).ok());
        ASSERT_TRUE(RemovePosting(hp.p.ledger, 1, hp.p.ledger.PO).ok());
      }
    }
  }
}

TEST_F(ChangeTest, FormsOpenOnlyOnAPostingOfTheirKind) {
  const auto [deposit, withdrawal] = FileBothKinds();
  struct Case {
    const char* what;
    Procedure procedure;
    uint32_t recno;  // 0: a cleared buffer
    const char* why;
  };
  const Case cases[] = {
      {"deposit change on a withdrawal", DepositChangeForm, withdrawal, kNotADeposit},
      {"deposit delete on a withdrawal", DepositDeleteForm, withdrawal, kNotADeposit},
      {"withdrawal change on a deposit", WithdrawalChangeForm, deposit, kNotAWithdrawal},
      {"withdrawal delete on a deposit", WithdrawalDeleteForm, deposit, kNotAWithdrawal},
      {"deposit change on nothing", DepositChangeForm, 0, "No posting is listed to work on"},
      {"withdrawal delete on nothing", WithdrawalDeleteForm, 0, "No posting is listed to work on"},
  };
  const auto postings = Postings();
  for (const Case& c : cases) {
    hp.speaker.clear();
    if (c.recno != 0)
      Select(c.recno);
    else
      hp.p.ledger.POSTIT.Clear();
    hp.term.Wait(10).Key(kEnter);             // the message window is shown, then a key closes it
    EXPECT_TRUE(Run(c.procedure)) << c.what;  // no form opens
    EXPECT_EQ(hp.speaker.beeps().size(), 1u) << c.what;
    int row = 0, col = 0;
    EXPECT_TRUE(hp.term.Find(c.why, &row, &col)) << c.what << "\n" << hp.term.Dump();
    EXPECT_EQ(Postings(), postings) << c.what;
  }
  EXPECT_EQ(Balance(1), 16000);
}

TEST_F(ChangeTest, APostingWithNeitherSourceNorPayeeCanBePutRightAsADeposit) {
  // What a form that skipped its checks could file: no source, no payee, no name.
  auto file_bare = [this] {
    data::PostitRecord po;
    po.ACTNO = 1;
    po.AMTPOST = 30;
    po.POSTDATE = data::DayNumber(2026, 12, 1);
    ASSERT_TRUE(PostNew(hp.p.ledger, po, po.POSTDATE, 1).ok());
  };
  file_bare();
  hp.term.Key(kEnter);                     // closes the message window
  EXPECT_TRUE(Run(WithdrawalChangeForm));  // no withdrawal: refused
  EXPECT_EQ(Postings()[0].PAYTO.trimmed(), "");
  Select(1);
  EXPECT_TRUE(Script(DepositChangeForm, {"", "", "", "", "Salary", "Wages", "", "Y"}));
  EXPECT_EQ(Postings()[0].FROM.trimmed(), "Salary");
  EXPECT_EQ(Balance(1), 13000);

  file_bare();
  Select(2);
  EXPECT_TRUE(Delete(false));
  EXPECT_EQ(Postings().size(), 1u);
  EXPECT_EQ(Balance(1), 13000);
}

TEST_F(ChangeTest, DeleteFormsKeepTheirWarningAfterAnAnswerOtherThanYes) {
  const auto [deposit, withdrawal] = FileBothKinds();
  const std::pair<Procedure, uint32_t> cases[] = {{DepositDeleteForm, deposit},
                                                  {WithdrawalDeleteForm, withdrawal}};
  for (const auto& [procedure, recno] : cases) {
    Select(recno);
    EXPECT_FALSE(Script(procedure, {"", "N", "N"}));  // still on the answer
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += hp.term.Text(row, 1, 80);
    EXPECT_NE(screen.find("Record will be DELETED"), std::string::npos) << recno;
    EXPECT_EQ(screen.find("Editing an existing record"), std::string::npos) << recno;
  }
}

TEST_F(ChangeTest, LeavingWithF7BeforeTheAnswerWritesNothing) {
  const auto [deposit, withdrawal] = FileBothKinds();
  struct Case {
    const char* what;
    Procedure procedure;
    uint32_t held;
    std::vector<std::string> fields;  // the last one answers "N"
  };
  const Case cases[] = {
      {"I_POSTU", DepositForm, 0, {"", "", "Salary", "", "5", "", "N"}},
      {"EX_PUPD", WithdrawalForm, 0, {"", "7", "", "Grocer", "\n", "", "", "", "", "\n", "N"}},
      {"EX_MEMCK", MemoryCheckForm, 0, {"", "", "", "Grocer", "\n", "", "\n", "N"}},
      {"ICHANGE", DepositChangeForm, deposit, {"", "", "", "", "", "", "150", "N"}},
      {"IDELETE", DepositDeleteForm, deposit, {"", "N"}},
      {"XCHANGE", WithdrawalChangeForm, withdrawal, {"", "", "", "", "", "", "", "", "55", "N"}},
      {"XDELETE", WithdrawalDeleteForm, withdrawal, {"", "N"}},
  };
  const auto postings = Postings();
  const auto balances = All(hp.p.ledger.BAL);
  for (const Case& c : cases) {
    if (c.held != 0) Select(c.held);
    EXPECT_TRUE(Script(c.procedure, c.fields, /*leave=*/true)) << c.what;
    EXPECT_EQ(Postings(), postings) << c.what;
    EXPECT_EQ(All(hp.p.ledger.BAL), balances) << c.what;
  }
}

TEST_F(ChangeTest, TheRecordFormsOfPostingsSayF2SavesAndTheMemoryFormsThatItIsDone) {
  const auto [deposit, withdrawal] = FileBothKinds();
  struct Case {
    const char* what;
    Procedure procedure;
    uint32_t held;
    const char* legend;
  };
  const Case cases[] = {
      {"I_POSTU", DepositForm, 0, "F2=save"},
      {"ICHANGE", DepositChangeForm, deposit, "F2=save"},
      {"XCHANGE", WithdrawalChangeForm, withdrawal, "F2=save"},
      {"XDELETE", WithdrawalDeleteForm, withdrawal, "F2=save"},
      {"IDELETE", DepositDeleteForm, deposit, "F2=done"},
      {"EX_PUPD", WithdrawalForm, 0, "F2=done"},
      {"EX_MEMCK", MemoryCheckForm, 0, "F2=done"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.held != 0) Select(c.held);
    EXPECT_FALSE(Run(c.procedure));  // waits for the first key
    EXPECT_NE(hp.term.Text(25, 1, 80).find(c.legend), std::string::npos) << hp.term.Text(25, 1, 80);
  }
}

TEST_F(ChangeTest, AmountFieldsTakeWhatTheirPositionsShowOnEveryFormOfAKind) {
  AddItem("Builder", 1500.00, "", "");
  const auto [deposit, withdrawal] = FileBothKinds();
  struct Form {
    const char* name;
    Procedure procedure;
    uint32_t held;
    std::vector<std::string> before, after;  // the fields around the amount
  };
  const Form deposits[] = {
      {"I_POSTU", DepositForm, 0, {"", "", "Salary", ""}, {"", "Y"}},
      {"ICHANGE", DepositChangeForm, deposit, {"", "", "", "", "", ""}, {"Y"}},
  };
  const Form withdrawals[] = {
      {"EX_PUPD", WithdrawalForm, 0, {"", "", "", "Grocer", "\n"}, {"", "", "", "\n", "Y"}},
      {"XCHANGE", WithdrawalChangeForm, withdrawal, {"", "", "", "", "", "", "", ""}, {"Y"}},
  };
  struct Case {
    const char* typed;
    std::optional<int64_t> filed;  // nullopt: refused
  };
  const Case deposit_cases[] = {{"100000", 10000000},
                                {"999,999.99", 99999999},
                                {"(5)", -500},  // a correction may take money out
                                {"1000000", std::nullopt}};
  const Case withdrawal_cases[] = {
      {"1000", 100000}, {"99,999.99", 9999999}, {"100000", std::nullopt}, {"-5", std::nullopt}};
  auto run = [&](const Form& f, const Case& c, const char* refusal) {
    SCOPED_TRACE(std::string(f.name) + " " + c.typed);
    const size_t count = Postings().size();
    const auto balances = All(hp.p.ledger.BAL);
    if (f.held != 0) Select(f.held);  // after the reads above, which use the buffer
    std::vector<std::string> fields = f.before;
    fields.push_back(c.typed);
    if (c.filed) fields.insert(fields.end(), f.after.begin(), f.after.end());
    EXPECT_EQ(Script(f.procedure, fields), c.filed.has_value());
    if (!c.filed) {
      int row = 0, col = 0;
      EXPECT_TRUE(hp.term.Find(refusal, &row, &col)) << hp.term.Dump();
      EXPECT_EQ(All(hp.p.ledger.BAL), balances);
      return;
    }
    const uint32_t recno = f.held != 0 ? f.held : static_cast<uint32_t>(count + 1);
    ASSERT_TRUE(hp.p.ledger.POSTIT.Get(recno).ok());
    EXPECT_EQ(data::ToCents(hp.p.ledger.PO.AMTPOST), *c.filed);
  };
  for (const Form& f : deposits)
    for (const Case& c : deposit_cases) run(f, c, "Largest amount is 999,999.99");
  for (const Form& f : withdrawals)
    for (const Case& c : withdrawal_cases)
      run(f, c, c.typed[0] == '-' ? "Amount cannot be negative" : "Largest amount is 99,999.99");

  // A memory check for an item with a budget of 1,500.00 shows and files it.
  EXPECT_FALSE(Script(MemoryCheckForm, {"", "", "", "Builder", "\n"}));
  int row = 0, col = 0;
  EXPECT_TRUE(hp.term.Find("1,500.00", &row, &col)) << hp.term.Dump();
}

}  // namespace
}  // namespace qp::accounts
