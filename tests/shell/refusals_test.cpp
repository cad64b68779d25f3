// What the program says when it refuses an entry: each refusal names its reason in
// the form's message field, or in a line or window of its own where the form has no
// message field.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "accounts/postings.h"
#include "budget/budget.h"
#include "data/dates.h"
#include "fixture/run_in_mode.h"
#include "shell/main_screen.h"
#include "shell/register.h"
#include "shell/setup.h"
#include "testing/headless_program.h"

namespace qp::shell {
namespace {

using namespace ui::key;

// A program with every procedure, account 1 opened with 100.00 and a withdrawal from
// it, account 2 not opened, an income source and a stored password.
struct RefusalRun {
  // Uses EXPECT rather than ASSERT throughout, because a fatal assertion returns from its function
  // with a value and so cannot be used in a constructor. A failed Add is reported and the case
  // still runs.
  RefusalRun() {
    Register(hp.procedures);
    data::Ledger& L = hp.p.ledger;
    L.ACCTS.Clear();
    L.AC.ACTNO = 1;
    L.AC.ACCTNAME = "Household";
    EXPECT_TRUE(L.ACCTS.Add().ok());
    // Account 1 alone gets a balance record. Account 2 has none, so the opening balance case can
    // type 2 and be refused for the amount of 0.
    L.BAL.Clear();
    L.BA.ACTNO = 1;
    L.BA.BALANCE = 100;
    EXPECT_TRUE(L.BAL.Add().ok());
    // The one posting on file carries a payee and no income source. It is the record that the loop
    // below fetches with Get(1).
    L.POSTIT.Clear();
    L.PO.ACTNO = 1;
    L.PO.PAYTO = "Grocer";
    L.PO.AMTPOST = 10;
    L.PO.POSTDATE = data::DayNumber(2026, 12, 1);
    EXPECT_TRUE(L.POSTIT.Add().ok());
    L.ACCTS.Clear();
    L.AC.ACTNO = 2;  // an account whose balance is not opened yet
    L.AC.ACCTNAME = "Savings";
    EXPECT_TRUE(L.ACCTS.Add().ok());
    // "Salary" takes the deposit cases past the source field, while "x" matches no source on file.
    L.SORCE.Clear();
    L.SO.INAME = "Salary";
    L.SO.IAMT = 10;
    EXPECT_TRUE(L.SORCE.Add().ok());
    // With a password stored, "guess" is compared with "secret" and fails.
    L.PWD.Clear();
    L.PW.PW1 = "secret";
    EXPECT_TRUE(L.PWD.Add().ok());
    // Most cases start a form directly, without picking an account on the way, so the active
    // account is set here.
    hp.p.variables.ActiveAccount = 1;
  }
  testing::HeadlessProgram hp;
};

// Each case scripts its keys, runs one procedure on them and looks for the refusal on the screen
// left at the end.
TEST(RefusalTest, EveryRefusalSaysWhy) {
  struct Case {
    const char* what;
    void (*procedure)(app::Program&);
    std::function<void(testing::HeadlessTerminal&)> keys;
    const char* said;
  };
  // The text must still be showing after the last key, including the Esc that ends some scripts.
  // An account number of 0 counts as blank, so it gets the blank message and not the range one.
  const Case cases[] = {
      {"a deposit without its source", fixture::InNoMode<accounts::DepositForm>,
       [](auto& t) { t.Key(kEnter).Key(kEnter).Key(kEnter); }, "Income From cannot be blank"},
      {"a source not on file", fixture::InNoMode<accounts::DepositForm>,
       [](auto& t) { t.Key(kEnter).Key(kEnter).Type("x").Key(kEnter).Key(kEsc); },
       "No source named x"},
      {"no such date", fixture::InNoMode<accounts::DepositForm>,
       [](auto& t) { t.Key(kEnter).Type("13/45/91").Key(kEnter); }, "Date must be real, MM/DD/YY"},
      {"an amount too large", fixture::InNoMode<accounts::DepositForm>,
       [](auto& t) {
         // Four Enters in all lead to the amount, with the source typed after the second.
         // 1,000,000 is 0.01 over the largest amount.
         t.Key(kEnter).Key(kEnter).Type("Salary").Key(kEnter).Key(kEnter);
         t.Type("1000000").Key(kEnter);
       },
       "Largest amount is 999,999.99"},
      {"an answer other than Y", fixture::InNoMode<accounts::DepositForm>,
       [](auto& t) {
         // Two Enters more than the case above pass the amount untyped and reach the question,
         // where N is refused.
         t.Key(kEnter).Key(kEnter).Type("Salary").Key(kEnter).Key(kEnter).Key(kEnter).Key(kEnter);
         t.Type("N").Key(kEnter);
       },
       "Type Y to post, F7 to leave"},
      {"a withdrawal change without a payee", fixture::InNoMode<accounts::WithdrawalChangeForm>,
       [](auto& t) {
         // Four Enters reach the payee of the fetched withdrawal. The single space then replaces
         // "Grocer" and counts as blank.
         for (int i = 0; i < 4; ++i) t.Key(kEnter);
         t.Type(" ").Key(kEnter);
       },
       "Paid to cannot be blank"},
      {"a deposit form on a withdrawal", MainScreen,
       [](auto& t) { t.Type("1").Key(kEnter).Key(Alt('G')).Wait(10); },
       "Not a deposit: use Alt-N or Alt-E"},
      {"a number with no room", accounts::PickAccount, [](auto& t) { t.Type("123"); },
       "Largest number is 99"},
      {"no account number", accounts::PickAccount, [](auto& t) { t.Type("0").Key(kEnter); },
       "Sys ID# cannot be blank"},
      {"an account not on file", accounts::PickAccount,
       [](auto& t) { t.Type("77").Key(kEnter).Key(kEsc); }, "Account 77 is not on file"},
      {"an account number out of range", fixture::InNoMode<accounts::AccountList>,
       [](auto& t) { t.Key(kIns).Key(kEnter).Key(kEnter); }, "Account number must be 1 to 99"},
      {"a key the delete confirmation does not take", fixture::InNoMode<accounts::AccountList>,
       [](auto& t) { t.Key(kDel).Type("x"); }, "Enter deletes, Esc keeps it"},
      {"an opening balance of 0", fixture::InNoMode<accounts::BalanceList>,
       [](auto& t) { t.Key(kIns).Key(kEnter).Type("2").Key(kEnter).Key(kEnter); },
       "Opening balance cannot be 0"},
      {"an item without a name", fixture::InNoMode<budget::ExpenseItemList>,
       [](auto& t) { t.Key(kIns).Key(kEnter).Key(kEnter); }, "Name cannot be blank"},
      {"a category without a name", fixture::InNoMode<budget::ExpenseCategoryList>,
       [](auto& t) { t.Key(kIns).Key(kEnter).Key(kEnter); }, "Name cannot be blank"},
      {"a wrong current password", SetPasswordForm,
       [](auto& t) { t.Key(kEnter).Type("guess").Key(kEnter); }, "Not the current password"},
      {"a date with month 0", SetDateForm,
       [](auto& t) {
         // Month 0, day 5 and year 91 are three separate entries, and only the month breaks the
         // rule.
         t.Key(kEnter).Type("0").Key(kEnter).Type("5").Key(kEnter).Type("91").Key(kEnter);
       },
       "Month and day must be over 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new program for each case keeps one case's entries and records out of the next.
    RefusalRun r;
    r.hp.p.ledger.POSTIT.Get(1);  // the withdrawal, for the forms that change one
    // The keys are queued before Run starts, since the procedure reads them while it runs.
    c.keys(r.hp.term);
    EXPECT_FALSE(r.hp.Run(c.procedure));  // still waiting after the refusal
    // Find needs somewhere to put the position, but only its result is tested: the message may
    // stand anywhere on the screen.
    int row = 0, col = 0;
    EXPECT_TRUE(r.hp.term.Find(c.said, &row, &col)) << r.hp.term.Dump();
  }
}

}  // namespace
}  // namespace qp::shell
