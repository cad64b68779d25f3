// The main posting screen on a whole headless program: which postings the list shows
// and how, the posting under the bar, the date locator, the command words and the
// page after a command, and a main screen opened from another one.

#include "shell/main_screen.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "accounts/postings.h"
#include "accounts/reconcile.h"
#include "data/dates.h"
#include "shell/register.h"
#include "shell/setup.h"
#include "testing/headless_program.h"
#include "ui/help.h"
#include "ui/screen_check.h"

namespace qp::shell {
namespace {

using namespace ui::key;
using data::DayNumber;

// The main screen after its account choice, which here takes the next of `accounts`
// (the last one again when they run out), with the commands of `commands` (at first
// the program's own).
struct MainRun {
  explicit MainRun(std::deque<int16_t> picks = {1}) : accounts(std::move(picks)) {}
  // The account choice: the next of `accounts`.
  void Pick(app::Program& p) {
    p.variables.ActiveAccount = accounts.front();
    if (accounts.size() > 1) accounts.pop_front();
    p.ledger.PO.ACTNO = p.variables.ActiveAccount;
  }
  // A main screen: the next account, then its postings.
  void Screen(app::Program& p) {
    Pick(p);
    MainPostings(p, commands);
  }
  // What the command word `letter` runs.
  app::ModeProcedure& Command(char letter) {
    for (MainCommand& c : commands)
      if (c.key == Alt(letter)) return c.run;
    throw std::invalid_argument("no command word for this letter");
  }
  // Adds a posting; returns its record number.
  uint32_t Post(int16_t account, int32_t date, const std::string& payto,
                const std::string& from = "", double amount = 10) {
    data::Ledger& L = hp.p.ledger;
    L.POSTIT.Clear();
    L.PO.ACTNO = account;
    L.PO.ACTNAME = "Account " + std::to_string(account);
    L.PO.POSTDATE = date;
    L.PO.PAYTO = payto;
    L.PO.FROM = from;
    L.PO.AMTPOST = amount;
    EXPECT_TRUE(L.POSTIT.Add().ok());
    return L.POSTIT.Position();
  }
  void Balance(int16_t account, double dollars) {
    hp.p.ledger.BAL.Clear();
    hp.p.ledger.BA.ACTNO = account;
    hp.p.ledger.BA.BALANCE = dollars;
    EXPECT_TRUE(hp.p.ledger.BAL.Add().ok());
  }
  // Accounts 1 and 2 on file, with balances of 100.00 and 200.00.
  void OpenAccounts() {
    data::Ledger& L = hp.p.ledger;
    for (int16_t a : {1, 2}) {
      L.ACCTS.Clear();
      L.AC.ACTNO = a;
      L.AC.ACCTNAME = "Account " + std::to_string(a);
      EXPECT_TRUE(L.ACCTS.Add().ok());
      Balance(a, 100 * a);
    }
  }
  bool Run() {  // false: still on the screen
    return hp.Run([this](app::Program& p) { Screen(p); });
  }
  // Line `line` (0, 1) of list entry `entry` (1..6), and the entry under the bar.
  std::string Entry(int entry, int line = 1) const {
    return hp.term.Text(10 + 2 * (entry - 1) + line, 2, 20);
  }
  int Bar() const {
    for (int e = 1; e <= 6; ++e)
      if (hp.term.AttrAt(10 + 2 * (e - 1), 3) == 112) return e;
    return 0;
  }

  testing::HeadlessProgram hp;
  std::deque<int16_t> accounts;
  std::vector<MainCommand> commands = MainCommands();
};

// Withdrawals "P01".."Pnn" of `account` on consecutive days from 1 March 1992.
void Payees(MainRun& t, int16_t account, int n) {
  for (int i = 1; i <= n; ++i)
    t.Post(account, DayNumber(1992, 3, i), (i < 10 ? "P0" : "P") + std::to_string(i));
}

std::string Pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

TEST(MainScreenTest, LayoutIsSoundAndTheHotLettersAreRed) {
  EXPECT_EQ(ui::CheckScreen(MainScreenLayout()), std::vector<std::string>{});
  MainRun t;
  EXPECT_FALSE(t.Run());
  struct Word {
    int row, col;
    const char* text;
    int hot;  // index of the red letter, -1: none
  };
  const Word words[] = {
      {1, 2, "Open_account", 0},     {1, 16, "reConcile_account", 2}, {1, 36, "Reports_menu", 0},
      {1, 51, "System_setup", 0},    {1, 67, "Backup_data", 0},       {3, 2, "cHange_account", 1},
      {3, 20, "Deposit", 0},         {3, 31, "Withdraw", 0},          {3, 42, "Help", -1},
      {3, 49, "Print_checks", 0},    {3, 65, "Memory_check", 0},      {13, 25, "chanGe_deposit", 4},
      {13, 44, "deLete_deposit", 2}, {22, 25, "chaNge_expense", 3},   {22, 43, "delete_Expense", 7},
  };
  for (const Word& w : words) {
    SCOPED_TRACE(w.text);
    const int n = static_cast<int>(std::string(w.text).size());
    EXPECT_EQ(t.hp.term.Text(w.row, w.col, n), w.text);
    for (int i = 0; i < n; ++i) {
      const int fg = t.hp.term.AttrAt(w.row, w.col + i) & 0x07;
      EXPECT_EQ(fg == 4, i == w.hot) << i;  // red (light or not) only on the hot letter
    }
  }
}

TEST(MainScreenTest, EntryLinesShowDateAndSourceOrPayee) {
  MainRun t;
  t.Post(1, DayNumber(1992, 1, 2), "", "Employer of the family", 500);
  t.Post(1, DayNumber(1999, 12, 31), "Electricity company of town", "");
  t.Post(1, DayNumber(2001, 7, 4), "Grocer", "");
  EXPECT_FALSE(t.Run());
  const std::vector<std::vector<std::string>> shown = {
      {"01/02/92", "From: Employer of th"},
      {"12/31/99", "PayTo: Electricity c"},
      {"07/04/01", "PayTo: Grocer"},
  };
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(t.Entry(static_cast<int>(i) + 1, 0), Pad(shown[i][0], 20));
    EXPECT_EQ(t.Entry(static_cast<int>(i) + 1, 1), Pad(shown[i][1], 20));
  }
  EXPECT_EQ(t.Bar(), 3);  // the newest, at the bottom of the short page
}

TEST(MainScreenTest, OnlyTheActiveAccountsPostingsAreListed) {
  struct Case {
    const char* what;
    std::vector<ui::KeyCode> keys;
    std::string first;  // payee of the first entry
    int bar;
  };
  const Case cases[] = {
      {"entry: the newest page, bar on the newest", {}, "P15", 6},
      {"up past the top scrolls one entry", std::vector<ui::KeyCode>(6, kUp), "P14", 1},
      {"page up", {kPgUp}, "P09", 6},
      {"page up to the start", {kPgUp, kPgUp, kPgUp, kPgUp}, "P01", 1},
      {"home, then page down", {kHome, kPgDn}, "P07", 1},
      {"down at the end moves nothing", {kDown, kDown}, "P15", 6},
      {"end", {kHome, kEnd}, "P15", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainRun t({2});
    for (int i = 1; i <= 20; ++i) {  // both accounts on the same days, interleaved
      t.Post(1, DayNumber(1992, 3, i), "Other " + std::to_string(i));
      if (i <= 20) t.Post(2, DayNumber(1992, 3, i), (i < 10 ? "P0" : "P") + std::to_string(i));
    }
    for (int i = 16; i <= 20; ++i) t.Post(1, DayNumber(1993, 1, i), "Other later");
    for (ui::KeyCode k : c.keys) t.hp.term.Key(k);
    EXPECT_FALSE(t.Run());
    EXPECT_EQ(t.Entry(1), Pad("PayTo: " + c.first, 20)) << t.hp.term.Dump();
    EXPECT_EQ(t.Bar(), c.bar);
    for (int e = 1; e <= 6; ++e) EXPECT_EQ(t.Entry(e).substr(0, 8), "PayTo: P") << e;
  }
}

TEST(MainScreenTest, PostingUnderTheBarWithItsBalance) {
  struct Case {
    const char* what;
    bool balance_record;
    double balance;
    std::string shown;  // "Balance Today" at row 9, column 40
  };
  const Case cases[] = {
      {"a negative balance in parentheses", true, -1234.50, "    (1,234.50)"},
      {"a positive one", true, 1234567.89, " 1,234,567.89 "},
      {"no balance record: zero", false, 99, "         0.00 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainRun t({4});
    if (c.balance_record) t.Balance(4, c.balance);
    t.Balance(5, 99);
    data::Ledger& L = t.hp.p.ledger;
    t.Post(4, DayNumber(1992, 5, 1), "Landlord", "", 750.25);
    L.PO.ECAT = "Rent";
    L.PO.ACTMEM = "May rent";
    L.PO.CHECKNO = 1042;
    L.PO.CLEAR = "X";
    ASSERT_TRUE(L.POSTIT.Put().ok());
    t.hp.term.Key(kUp);
    EXPECT_FALSE(t.Run());
    const testing::HeadlessTerminal& s = t.hp.term;
    EXPECT_EQ(s.Text(9, 40, 14), Pad(c.shown, 14)) << s.Dump();
    EXPECT_EQ(s.Text(8, 12, 8), "SysID: 4");
    EXPECT_EQ(s.Text(8, 40, 20), Pad("Account 4", 20));
    EXPECT_EQ(s.Text(16, 42, 13), "$     750.25 ");
    EXPECT_EQ(s.Text(16, 69, 1), "X");
    EXPECT_EQ(s.Text(18, 73, 4), "1042");
    EXPECT_EQ(s.Text(19, 34, 25), Pad("Landlord", 25));
    EXPECT_EQ(s.Text(20, 42, 15), Pad("Rent", 15));
    EXPECT_EQ(s.Text(21, 36, 25), Pad("May rent", 25));
    EXPECT_EQ(s.Text(12, 25, 25), std::string(25, ' '));  // a withdrawal has no source
  }
}

TEST(MainScreenTest, EmptyAccountThenADeposit) {
  MainRun t({7});
  t.Post(3, DayNumber(1992, 1, 1), "Someone else");
  std::vector<ui::RecordAction> actions;
  t.Command('D') = [&](app::Program& p, ui::RecordAction mode) {
    actions.push_back(mode);
    t.Post(p.variables.ActiveAccount, DayNumber(1992, 2, 3), "", "First pay", 100);
  };
  t.hp.term.Key(kDown).Key(kPgUp).Key(kEnter);
  EXPECT_FALSE(t.Run());
  for (int e = 1; e <= 6; ++e) EXPECT_EQ(t.Entry(e), std::string(20, ' '));
  EXPECT_EQ(t.hp.term.Text(19, 34, 25), std::string(25, ' '));
  EXPECT_EQ(t.hp.term.Text(8, 18, 2), "  ");

  t.hp.term.Key(kDown).Key(Alt('D'));
  EXPECT_FALSE(t.Run());
  EXPECT_EQ(actions, std::vector<ui::RecordAction>{ui::RecordAction::kNone});
  EXPECT_EQ(t.Entry(1, 0), Pad("02/03/92", 20));
  EXPECT_EQ(t.Entry(1), Pad("From: First pay", 20));
  EXPECT_EQ(t.Bar(), 1);
  EXPECT_EQ(t.hp.term.Text(12, 25, 25), Pad("First pay", 25));
}

// With nothing listed there is no posting to change or delete: the forms must not
// take up a posting of another account that happens to be in the buffer.
TEST(MainScreenTest, AnEmptyAccountChangesAndDeletesNothing) {
  MainRun t({7});  // with the program's own change and delete forms
  t.Balance(7, 100);
  t.Balance(3, 50);
  t.Post(3, DayNumber(1992, 1, 1), "", "Pay", 20);
  t.Post(3, DayNumber(1992, 1, 2), "Someone else", "", 10);
  for (const char letter : {'E', 'N', 'L', 'G'})
    t.hp.term.Key(Alt(letter)).Key(kEnter).Type("Y").Key(kEnter);
  EXPECT_FALSE(t.Run());
  data::Ledger& L = t.hp.p.ledger;
  EXPECT_EQ(L.POSTIT.Records(), 2u);
  for (const auto& [account, balance] : {std::pair{7, 100.0}, {3, 50.0}}) {
    L.BA.ACTNO = account;
    ASSERT_TRUE(L.BAL.GetKey(data::BA_BY_ACTNO).ok());
    EXPECT_EQ(L.BA.BALANCE, balance) << account;
  }
}

TEST(MainScreenTest, WhatDateFindsTheFirstPostingOnOrAfterIt) {
  struct Case {
    const char* typed;
    std::string first;  // date of the first entry
  };
  const Case cases[] = {
      {"01/01/92", "01/02/92"},
      {"12/31/91", "12/31/91"},
      {"06/01/95", "01/05/92"},  // after the last: the page begins with the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    MainRun t({1});
    for (int d = 20; d <= 31; ++d) t.Post(1, DayNumber(1991, 12, d), "December");
    for (int d = 2; d <= 5; ++d) t.Post(1, DayNumber(1992, 1, d), "January");
    t.Post(2, DayNumber(1992, 1, 1), "Other account");
    t.hp.term.Type(c.typed).Wait(600);
    EXPECT_FALSE(t.Run());
    EXPECT_EQ(t.Entry(1, 0), Pad(c.first, 20)) << t.hp.term.Dump();
    EXPECT_EQ(t.Bar(), 1);
    EXPECT_EQ(t.hp.term.Text(7, 2, 8), c.typed);
  }
}

TEST(MainScreenTest, ACommandClearsTheTypedDateForTheNextOne) {
  MainRun t({1});
  for (int d = 1; d <= 20; ++d) t.Post(1, DayNumber(1992, 3, d), "March");
  t.Command('S') = [](app::Program&, ui::RecordAction) {};
  t.hp.term.Type("03/02/92").Wait(600).Key(Alt('S')).Type("03/12/92").Wait(600);
  EXPECT_FALSE(t.Run());
  EXPECT_EQ(t.hp.term.Text(7, 2, 8), "03/12/92");
  EXPECT_EQ(t.Entry(1, 0), Pad("03/12/92", 20)) << t.hp.term.Dump();
}

// Each command word: its key and the cells a click on it takes, what it calls and the
// mode it is called in (change, or none).
using Screen = void (*)(app::Program&, ui::RecordAction);
constexpr ui::RecordAction kChange = ui::RecordAction::kChange, kNoMode = ui::RecordAction::kNone;
struct CommandWord {
  char letter;
  int row, first, last;
  Screen proc;
  ui::RecordAction action;
};
const CommandWord kCommands[] = {
    {'O', 1, 2, 13, AsCommand<accounts::AccountList>, kChange},
    {'C', 1, 16, 32, AsCommand<accounts::ReconcileList>, kChange},
    {'R', 1, 34, 43, AsCommand<OpenReportsMenu>, kChange},
    {'S', 1, 51, 62, AsCommand<SetupMenu>, kChange},
    {'B', 1, 67, 77, AsCommand<BackupForm>, kChange},
    {'H', 3, 2, 15, AsCommand<accounts::ChangeAccount>, kChange},
    {'D', 3, 20, 26, AsCommand<accounts::DepositForm>, kNoMode},
    {'W', 3, 31, 38, AsCommand<accounts::WithdrawalForm>, kNoMode},
    {'P', 3, 49, 60, AsCommand<PrintChecks>, kChange},
    {'M', 3, 65, 76, AsCommand<accounts::MemoryCheckForm>, kChange},
    {'G', 13, 25, 38, AsCommand<accounts::DepositChangeForm>, kNoMode},
    {'L', 13, 44, 57, AsCommand<accounts::DepositDeleteForm>, kNoMode},
    {'N', 22, 25, 38, AsCommand<accounts::WithdrawalChangeForm>, kNoMode},
    {'E', 22, 43, 56, AsCommand<accounts::WithdrawalDeleteForm>, kNoMode},
};

struct Called {
  char letter;
  ui::RecordAction action;
  std::string payto;  // of the posting in the buffer
  bool operator==(const Called&) const = default;
};

// A run with every command recording its calls, the bar on P04 of six postings.
struct CommandRun : MainRun {
  CommandRun() {
    Payees(*this, 1, 6);
    for (const CommandWord& c : kCommands)
      Command(c.letter) = [this, letter = c.letter](app::Program& p, ui::RecordAction mode) {
        calls.push_back({letter, mode, p.ledger.PO.PAYTO.str()});
        p.console.screen().Write(7, 12, "Loading Sys ID#: 9", 30);
      };
    hp.term.Key(kUp).Key(kUp);
  }
  std::vector<Called> calls;
};

TEST(MainScreenTest, EachCommandCallsItsProcedure) {
  ASSERT_EQ(MainCommands().size(), std::size(kCommands));
  for (const CommandWord& c : kCommands) {
    SCOPED_TRACE(c.letter);
    const auto command_of = [&c](const MainCommand& m) { return m.key == Alt(c.letter); };
    const auto found = std::find_if(MainCommands().begin(), MainCommands().end(), command_of);
    ASSERT_NE(found, MainCommands().end());
    const MainCommand& command = *found;
    const Screen* proc = command.run.target<Screen>();
    EXPECT_EQ(proc != nullptr ? *proc : nullptr, c.proc);
    EXPECT_EQ(command.row, c.row);
    EXPECT_EQ(command.first_col, c.first);
    EXPECT_EQ(command.last_col, c.last);
    EXPECT_EQ(command.mode, c.action);
  }
  for (const CommandWord& c : kCommands) {
    SCOPED_TRACE(c.letter);
    const std::vector<Called> once = {{c.letter, c.action, "P04"}};
    const std::pair<int, int> ways[] = {{0, 0}, {c.row, c.first}, {c.row, c.last}};
    for (const auto& [row, col] : ways) {
      CommandRun t;
      if (row == 0)
        t.hp.term.Key(Alt(c.letter));
      else
        t.hp.term.Click(row, col);
      EXPECT_FALSE(t.Run());
      EXPECT_EQ(t.calls, once) << row << "," << col;
      EXPECT_EQ(t.Bar(), 4);
      EXPECT_EQ(t.hp.term.Text(7, 12, 18), std::string(18, ' '));  // the notice blanked
    }
  }
}

TEST(MainScreenTest, ClicksBesideTheCommandAreasAndKeysThatRunNothing) {
  struct Case {
    const char* what;
    int row, col;  // a click, or row 0 and a key in col
  };
  const Case cases[] = {
      {"left of the reports area", 1, 33},
      {"the reports word past its area", 1, 44},
      {"the reports word's last letter", 1, 47},
      {"beside the deposit word", 3, 27},
      {"Enter", 0, kEnter},
      {"Ins", 0, kIns},
      {"Del", 0, kDel},
      {"F2", 0, F(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CommandRun t;
    if (c.row == 0)
      t.hp.term.Key(static_cast<ui::KeyCode>(c.col));
    else
      t.hp.term.Click(c.row, c.col);
    EXPECT_FALSE(t.Run());
    EXPECT_TRUE(t.calls.empty());
    EXPECT_EQ(t.hp.p.ledger.POSTIT.Records(), 6u);
    EXPECT_EQ(t.Bar(), 4);
  }
  CommandRun t;
  t.Command('R') = nullptr;  // not there: a beep, and the message window says so
  t.hp.term.Key(Alt('R')).Wait(10).Key(kEnter).Key(F(7));
  EXPECT_TRUE(t.Run());
  EXPECT_EQ(t.hp.speaker.beeps().size(), 1u);
  int row = 0, col = 0;
  EXPECT_TRUE(t.hp.term.Find(app::kNotAvailable, &row, &col)) << t.hp.term.Dump();
}

// Alt-R and a click on its area open the reports menu, which Esc leaves again.
TEST(MainScreenTest, AltROpensTheReportsMenu) {
  for (bool click : {false, true}) {
    SCOPED_TRACE(click ? "click" : "Alt-R");
    MainRun t;
    Payees(t, 1, 2);
    if (click) {
      t.hp.term.Click(1, 34);
    } else {
      t.hp.term.Key(Alt('R'));
    }
    t.hp.term.Wait(10).Key(kEsc);
    EXPECT_FALSE(t.Run());
    const std::vector<std::string> want = {"QPMAIN", "RPTSMENU", "QPMAIN"};
    EXPECT_EQ(t.hp.screens_read(), want);
    EXPECT_TRUE(t.hp.speaker.beeps().empty());
  }
}

// A report chosen through Alt-R reaches the print destination with its finished file
// (a report of no expense items, which reads no key while it runs).
TEST(MainScreenTest, AReportFromAltRGoesToThePrintDestination) {
  MainRun t;
  t.hp.variables.TempFileName = "TPM0001.TMP";  // the start-up's choice
  t.hp.term.Key(Alt('R')).Type("E").Type("1").Wait(10);
  t.hp.term.Key(kEsc).Wait(10).Key(kEsc).Wait(10).Key(kEsc).Wait(10).Key(kEsc);
  EXPECT_TRUE(t.Run());  // the last Esc leaves the main screen
  const std::vector<std::string>& seen = t.hp.screens_read();
  const std::vector<std::string> want = {"QPMAIN",   "RPTSMENU", "EXRPTMU", "SAAREDIR",
                                         "EXRPTMU",  "RPTSMENU", "QPMAIN"};
  EXPECT_EQ(seen, want);
}

TEST(MainScreenTest, MarksMadeInTheReconciliationShowAtOnce) {
  MainRun t;
  t.OpenAccounts();
  t.Post(1, DayNumber(1992, 3, 1), "P01");
  t.Post(1, DayNumber(1992, 3, 2), "P02");
  // Alt-C, account 1, tag the first posting, mark it, back to the main screen.
  t.hp.term.Key(Alt('C')).Type("1").Key(kEnter).Key(kGreyPlus).Key(Alt('M')).Wait(10).Key(kEsc);
  t.hp.term.Key(kUp);  // the bar onto that posting
  EXPECT_FALSE(t.Run());
  EXPECT_EQ(t.Bar(), 1);
  EXPECT_EQ(t.hp.term.Text(16, 61, 9), "Cleared X") << t.hp.term.Dump();
  EXPECT_FALSE(t.Run());  // anew: the bar on the newest posting, not tagged
  EXPECT_EQ(t.Bar(), 2);
  EXPECT_EQ(t.hp.term.Text(16, 61, 9), "Cleared  ");
}

TEST(MainScreenTest, F1AndTheHelpWordShowThisScreensHelp) {
  const auto help = ui::HelpFile::Load(std::string(QP_SOURCE_DIR) + "/help/QPMAIN.txt");
  ASSERT_TRUE(help.has_value());
  for (bool click : {false, true}) {
    SCOPED_TRACE(click ? "click on Help" : "F1");
    MainRun t;
    t.hp.console.SetHelpFile(&*help);
    if (click)
      t.hp.term.Click(3, 43);
    else
      t.hp.term.Key(F(1));
    EXPECT_FALSE(t.Run());
    int row = 0, col = 0;
    EXPECT_TRUE(t.hp.term.Find("THE MAIN POSTING SCREEN", &row, &col)) << t.hp.term.Dump();
  }
}

TEST(MainScreenTest, AfterACommandThePageBeginsWhereItDid) {
  struct Case {
    const char* what;
    std::function<void(MainRun&, app::Program&)> command;
    std::string first, under_bar;  // payees after the command
  };
  const Case cases[] = {
      {"the posting under the bar changed",
       [](MainRun&, app::Program& p) {
         p.ledger.PO.PAYTO = "Changed";
         ASSERT_TRUE(p.ledger.POSTIT.Put().ok());
       },
       "P09", "Changed"},
      {"a newer posting added after the page",
       [](MainRun& t, app::Program&) { t.Post(1, DayNumber(1992, 4, 1), "New"); }, "P09", "P12"},
      {"the first posting deleted",
       [](MainRun&, app::Program& p) {
         ASSERT_TRUE(p.ledger.POSTIT.Get(9 * 2 - 1).ok());  // P09 of account 1
         ASSERT_TRUE(p.ledger.POSTIT.Delete().ok());
       },
       "P10", "P13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainRun t;
    for (int i = 1; i <= 20; ++i) {
      t.Post(1, DayNumber(1992, 3, i), (i < 10 ? "P0" : "P") + std::to_string(i));
      t.Post(2, DayNumber(1992, 3, i), "Other");
    }
    t.Command('G') = [&](app::Program& p, ui::RecordAction) { c.command(t, p); };
    t.hp.term.Key(kPgUp).Key(kUp).Key(kUp).Key(Alt('G'));  // page P09..P14, bar on P12
    EXPECT_FALSE(t.Run());
    EXPECT_EQ(t.Entry(1), Pad("PayTo: " + c.first, 20)) << t.hp.term.Dump();
    EXPECT_EQ(t.Bar(), 4);
    EXPECT_EQ(t.Entry(4), Pad("PayTo: " + c.under_bar, 20));
    EXPECT_EQ(t.hp.term.Text(19, 34, 25), Pad(c.under_bar, 25));
  }
}

TEST(MainScreenTest, AMainScreenOpenedFromAnotherOne) {
  MainRun t({1, 2});
  for (int i = 1; i <= 20; ++i) {
    t.Post(1, DayNumber(1992, 3, i), "One " + std::to_string(i));
    t.Post(2, DayNumber(1992, 3, i), "Two " + std::to_string(i));
  }
  t.Command('H') = [&t](app::Program& p, ui::RecordAction) { t.Screen(p); };
  std::vector<std::string> inner;  // the first entry when the inner screen opened a list
  t.Command('O') = [&](app::Program& p, ui::RecordAction) {
    inner.push_back(p.console.screen().Text(11, 2, 20));
  };
  // Outer: page One 9..14, bar on One 12. Inner (account 2): Home, Alt-O, then F7.
  t.hp.term.Key(kPgUp).Key(kUp).Key(kUp).Key(Alt('H')).Key(kHome).Key(Alt('O')).Key(F(7));
  EXPECT_FALSE(t.Run());
  EXPECT_EQ(t.hp.p.variables.ActiveAccount, 2);
  // The inner screen listed account 2 from its start ...
  EXPECT_EQ(inner, std::vector<std::string>{Pad("PayTo: Two 1", 20)});
  // ... and the outer one lists account 2 from the date that began its page.
  EXPECT_EQ(t.Entry(1, 0), Pad("03/09/92", 20)) << t.hp.term.Dump();
  EXPECT_EQ(t.Entry(1), Pad("PayTo: Two 9", 20));
  EXPECT_EQ(t.Bar(), 4);

  t.hp.term.Key(kEsc);  // and Esc leaves it
  EXPECT_TRUE(t.Run());
}

TEST(MainScreenTest, WithTheProgramsOwnAccountChoice) {
  MainRun t;
  Register(t.hp.procedures);  // ChangeAccount opens the program's own main screen
  t.OpenAccounts();
  for (int i = 1; i <= 8; ++i) {
    t.Post(1, DayNumber(1992, 3, i), "One " + std::to_string(i));
    t.Post(2, DayNumber(1992, 3, i), "Two " + std::to_string(i));
  }
  // Account 1; Alt-H and account 2 in a second main screen; F7 back to the first.
  t.hp.term.Type("1").Key(kEnter).Key(kPgUp).Key(Alt('H')).Type("2").Key(kEnter).Key(F(7));
  EXPECT_FALSE(t.hp.Run(MainScreen));
  EXPECT_EQ(t.hp.p.variables.ActiveAccount, 2);
  EXPECT_EQ(t.Entry(1), Pad("PayTo: Two 1", 20)) << t.hp.term.Dump();
  EXPECT_EQ(t.hp.term.Text(9, 40, 14), "       200.00 ");
}

TEST(MainScreenTest, EveryCommandWorksOnAMainScreenOpenedFromAnotherOne) {
  MainRun t;
  Register(t.hp.procedures);  // ChangeAccount opens the program's own main screen
  t.OpenAccounts();
  t.hp.term.Type("1").Key(kEnter).Key(Alt('H')).Type("2").Key(kEnter).Key(Alt('D'));
  EXPECT_FALSE(t.hp.Run(MainScreen));
  int row = 0, col = 0;
  EXPECT_TRUE(t.hp.term.Find("Adding a deposit to your account", &row, &col)) << t.hp.term.Dump();
}

}  // namespace
}  // namespace qp::shell
