// The report menus, the questions asked before a report, and the report run on the
// screen: progress, cancel, failures, and the finished report handed to the delivery.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/dates.h"
#include "data/env.h"
#include "household.h"
#include "print/report_menus.h"
#include "print/report_screen.h"
#include "testing/fault_env.h"
#include "testing/headless_program.h"
#include "ui/help.h"
#include "ui/keys.h"
#include "ui/screen_check.h"

namespace qp::print {
namespace {

using testing::HeadlessProgram;
using namespace ui::key;

// Prepare gives this name to the program and ReportPathOf looks for it; the two have to agree, or
// the checks that no file is left would look in the wrong place.
constexpr char kReportFile[] = "TPM4711.TMP";

// What the delivery was handed: the report running (its help topic) and the bytes.
struct Delivered {
  std::string report;
  std::string bytes;
  std::string note;  // the screen at CALLX_I's note, while the report was delivered
};

// Stands in for the printer: it keeps what each report delivered, in order. The function that
// delivery() returns points back to this object, so the recorder has to outlive the run and stay
// where it is.
struct Recorder {
  std::vector<Delivered> got;
  Delivery delivery() {
    return [this](app::Program& p, const std::string& file) {
      // The bytes are read here, during the delivery, because the report file no longer exists
      // once the run is over.
      std::unique_ptr<data::File> f;
      data::ByteBuffer bytes;
      EXPECT_TRUE(p.file_system.Open(file, data::OpenMode::kReadOnly, &f).ok()) << file;
      // A failed open is already counted as a failure above, but does not end the function. The
      // delivery is then still recorded, with no bytes, so the list of names stays complete.
      if (f) {
        EXPECT_TRUE(data::ReadAll(f.get(), &bytes).ok());
      }
      // sizeof counts the zero that ends the text, hence the 1 taken off: exactly the note's own
      // width is read from the screen.
      const std::string note = p.console.screen().Text(kNextNoteRow, kNextNoteCol,
                                                       static_cast<int>(sizeof kNextNote) - 1);
      got.push_back({p.globals.CurrentProcedure, std::string(bytes.begin(), bytes.end()), note});
    };
  }
  // Reports in the order of delivery, a repeated one listed again, so a test can compare the whole
  // sequence at once.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Delivered& d : got) out.push_back(d.report);
    return out;
  }
};

void Prepare(HeadlessProgram& hp) {
  hp.variables.TempFileName = kReportFile;
  hp.variables.FamilyName = "Ashdown Household";
}

std::string ReportPathOf(const HeadlessProgram& hp) {
  return data::JoinPath(hp.dir, kReportFile);
}

// The record is cleared before its fields are set, so that nothing of the one added before carries
// over. A failing ASSERT leaves only this helper; the test that called it goes on.
void AddAccount(data::Ledger& l, int16_t number, const char* name) {
  l.ACCTS.Clear();
  l.AC.ACTNO = number;
  l.AC.ACCTNAME = name;
  ASSERT_TRUE(l.ACCTS.Add().ok());
}

// The payee decides the kind: "Corner Market" with an empty `from` puts the category in the
// expense field, an empty payee puts it in the income field. The unused side has to be an empty
// string, not null, because its first character is read.
void AddPosting(data::Ledger& l, int16_t account, int32_t date, const char* payto, const char* from,
                const char* category, double amount) {
  l.POSTIT.Clear();
  l.PO.ACTNO = account;
  l.PO.POSTDATE = date;
  l.PO.PAYTO = payto;
  l.PO.FROM = from;
  (*payto != 0 ? l.PO.ECAT : l.PO.ICAT) = category;
  l.PO.AMTPOST = amount;
  ASSERT_TRUE(l.POSTIT.Add().ok());
}

void AddExpenseCategory(data::Ledger& l, const char* name) {
  l.INEXCATS.Clear();
  l.CT.ECAT = name;
  ASSERT_TRUE(l.INEXCATS.Add().ok());
}

// `n` deposits to account 1: a report by account prints one line each.
void ManyDeposits(HeadlessProgram& hp, int n) {
  // The account is added here too, so a test that calls this must not add account 1 itself. The
  // dates go round 60 days from January 1, 2026: deposit 60 falls on the same day as deposit 0.
  AddAccount(*hp.ledger, 1, "Household Checking");
  const int32_t day = data::DayNumber(2026, 1, 1);
  for (int i = 0; i < n; ++i)
    AddPosting(*hp.ledger, 1, day + i % 60, "", "Acme Tooling Payroll", "Salary", 10 + i);
}

// ---------------------------------------------------------------- the menus

// A menu run from its own procedure with a script of input; what was delivered, in
// order, and whether the menu left by itself.
struct MenuCase {
  // Names the case in the trace when a check fails.
  const char* what;
  std::function<void(app::Program&, const Delivery&)> menu;
  std::function<void(testing::HeadlessTerminal&)> script;
  std::vector<std::string> delivered;
  // False means that the script ran out while a screen still waited for input, which is how a case
  // ends that stops inside a menu.
  bool left;
  std::vector<std::string> screens = {};  // screens that must have taken input
};

// Each case gets a program of its own with one account, one expense category and one withdrawal,
// just enough for the answers "1", "Groceries" and "Corner Market" to be accepted.
void RunMenuCases(const std::vector<MenuCase>& cases) {
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessProgram hp;
    Prepare(hp);
    AddAccount(*hp.ledger, 1, "Household Checking");
    AddExpenseCategory(*hp.ledger, "Groceries");
    AddPosting(*hp.ledger, 1, data::DayNumber(2026, 1, 5), "Corner Market", "", "Groceries", 12);
    Recorder r;
    const Delivery deliver = r.delivery();
    // The whole script is queued before the menu starts, so keys meant for after a report need a
    // Wait in front of them.
    c.script(hp.term);
    EXPECT_EQ(hp.Run([&](app::Program& p) { c.menu(p, deliver); }), c.left) << hp.term.Dump();
    EXPECT_EQ(r.names(), c.delivered);
    for (const std::string& s : c.screens) {
      // Shows that a submenu or question really opened, which the deliveries alone cannot tell
      // when a case prints nothing.
      EXPECT_NE(std::find(hp.screens_read().begin(), hp.screens_read().end(), s),
                hp.screens_read().end())
          << s;
    }
    EXPECT_FALSE(hp.env->Exists(ReportPathOf(hp)));
  }
}

TEST(ReportMenusTest, ReportsMenuKeysHotLettersAndClicks) {
  const auto menu = ReportsMenu;
  // Cases that open a submenu end there with `left` false, because the script has no more keys. In
  // "aq" and Esc, the q closes only the accounts menu and Esc then leaves this one.
  RunMenuCases({
      {"E opens the expense menu", menu, [](auto& t) { t.Type("E"); }, {}, false, {"EXRPTMU"}},
      {"i in lower case: the income menu",
       menu,
       [](auto& t) { t.Type("i"); },
       {},
       false,
       {"I_RPTMU"}},
      {"a: the accounts menu, its Q back",
       menu,
       [](auto& t) { t.Type("aq").Key(kEsc); },
       {},
       true,
       {"A_RPTMU"}},
      {"Down, Enter: the income menu",
       menu,
       [](auto& t) { t.Key(kDown).Key(kEnter); },
       {},
       false,
       {"I_RPTMU"}},
      {"Up from the first wraps to the last",
       menu,
       [](auto& t) { t.Key(kUp).Key(kEnter); },
       {},
       false,
       {"A_RPTMU"}},
      {"End, Home, Enter",
       menu,
       [](auto& t) { t.Key(kEnd).Key(kHome).Key(kEnter); },
       {},
       false,
       {"EXRPTMU"}},
      {"a letter of no item does nothing", menu, [](auto& t) { t.Type("x").Key(kEsc); }, {}, true},
      {"click on an item", menu, [](auto& t) { t.Click(4, 40); }, {}, false, {"I_RPTMU"}},
      {"click on Exit", menu, [](auto& t) { t.Click(8, 51); }, {}, true},
      {"right click", menu, [](auto& t) { t.Click(5, 5, ui::MouseButton::kRight); }, {}, true},
      {"F7", menu, [](auto& t) { t.Key(F(7)); }, {}, true},
  });
}

TEST(ReportMenusTest, ExpenseMenuItems) {
  const auto menu = ExpenseReportsMenu;
  // The Wait between 2 and 3 lets the first report finish; without it the 3 would be read and
  // dropped by the run. Items 5 to 7 ask a question first, so the keys that follow their digit go
  // to that question.
  RunMenuCases({
      {"1", menu, [](auto& t) { t.Type("1"); }, {"PR_XSORS"}, false},
      {"2, then 3 once it is done",
       menu,
       [](auto& t) { t.Type("2").Wait(10).Type("3"); },
       {"PR_XCATS", "PR_XDATE"},
       false},
      {"4", menu, [](auto& t) { t.Type("4"); }, {"PR_XACCT"}, false},
      {"5 asks for the account",
       menu,
       [](auto& t) { t.Type("5").Type("1").Key(kEnter); },
       {"PR_XPICK"},
       false,
       {"PICKACT1"}},
      {"6 asks for the expense item",
       menu,
       [](auto& t) { t.Type("6").Type("Corner Market").Key(kEnter); },
       {"PR_XBYX"},
       false,
       {"PICKEXP"}},
      {"7 asks for the category",
       menu,
       [](auto& t) { t.Type("7").Type("Groceries").Key(kEnter); },
       {"PR_XCAT1"},
       false,
       {"PICKECAT"}},
      {"q leaves", menu, [](auto& t) { t.Type("q"); }, {}, true},
      {"Up onto Q, Enter leaves", menu, [](auto& t) { t.Key(kUp).Key(kEnter); }, {}, true},
      {"click on Q leaves", menu, [](auto& t) { t.Click(18, 40); }, {}, true},
      {"click on item 3", menu, [](auto& t) { t.Click(8, 60); }, {"PR_XDATE"}, false},
      {"Esc", menu, [](auto& t) { t.Key(kEsc); }, {}, true},
  });
}

TEST(ReportMenusTest, IncomeMenuItems) {
  const auto menu = IncomeReportsMenu;
  // The first two cases belong together: with waits between them four digits give four reports,
  // while "41" gives only PR_DACCT, as the 1 arrives during the run.
  RunMenuCases({
      {"1 to 4, each once the last is done",
       menu,
       [](auto& t) { t.Type("1").Wait(10).Type("2").Wait(10).Type("3").Wait(10).Type("4"); },
       {"PR_DSORS", "PR_DCATS", "PR_DDATE", "PR_DACCT"},
       false},
      {"keys typed during a report are dropped",
       menu,
       [](auto& t) { t.Type("41"); },
       {"PR_DACCT"},
       false},
      {"5 asks for the account",
       menu,
       [](auto& t) { t.Type("5").Type("1").Key(kEnter); },
       {"PR_DPICK"},
       false,
       {"PICKACT1"}},
      {"End is Q", menu, [](auto& t) { t.Key(kEnd).Key(kEnter); }, {}, true},
      {"Q", menu, [](auto& t) { t.Type("Q"); }, {}, true},
      {"click on item 5",
       menu,
       [](auto& t) { t.Click(14, 38).Type("1").Key(kEnter); },
       {"PR_DPICK"},
       false},
  });
}

TEST(ReportMenusTest, AccountsMenuItems) {
  const auto menu = AccountReportsMenu;
  // Item 3 answers one question and delivers two reports, withdrawals before deposits. Three steps
  // down from item 1 pass 2 and 3 and reach Q.
  RunMenuCases({
      {"1", menu, [](auto& t) { t.Type("1"); }, {"PR_BALS"}, false},
      {"2 asks for the account",
       menu,
       [](auto& t) { t.Type("2").Type("1").Key(kEnter); },
       {"PR_1ACCT"},
       false,
       {"PICKACT1"}},
      {"3: both uncleared lists, one question",
       menu,
       [](auto& t) { t.Type("3").Type("1").Key(kEnter); },
       {"NOCLEARX", "NOCLEARI"},
       false},
      {"Down three times is Q",
       menu,
       [](auto& t) { t.Key(kDown).Key(kDown).Key(kDown).Key(kEnter); },
       {},
       true},
      {"q", menu, [](auto& t) { t.Type("q"); }, {}, true},
  });
}

TEST(ReportMenusTest, ScreensAreLaidOutSoundlyAndHaveHelp) {
  HeadlessProgram hp;
  app::Program& p = hp.p;
  // An empty delivery is enough, because the screens are only laid out here and no report is run
  // from them.
  const Delivery none;
  const ui::ScreenLayout layouts[] = {
      ui::LayoutOf(ReportsMenuScreen(p, none)),
      ui::LayoutOf(ReportSubMenuScreen(p, "EXRPTMU", none)),
      ui::LayoutOf(ReportSubMenuScreen(p, "I_RPTMU", none)),
      ui::LayoutOf(ReportSubMenuScreen(p, "A_RPTMU", none)),
      ui::LayoutOf(PickExpenseItemScreen(p)),
      ui::LayoutOf(PickExpenseCategoryScreen(p)),
  };
  const auto help = ui::HelpFile::Load(QP_HELP_FILE);
  // Has to stop the test on failure, since the loop below uses the loaded help.
  ASSERT_TRUE(help.has_value());
  for (const ui::ScreenLayout& l : layouts) {
    // CheckScreen returns a list of faults; each is reported on its own, so one run shows them all
    // for all the layouts.
    for (const std::string& fault : ui::CheckScreen(l)) ADD_FAILURE() << fault;
    EXPECT_TRUE(help->Has(l.name)) << l.name;
  }
}

// The uncleared items ask once, beep between the two lists, say that the deposits
// come next while they are built, and leave the screen as it was.
TEST(ReportMenusTest, UnclearedItemsLeaveNoDebris) {
  HeadlessProgram hp;
  Prepare(hp);
  AddAccount(*hp.ledger, 1, "Household Checking");
  // Something on the notice line, as the main screen might show.
  hp.console.screen().WriteText(7, 12, "what the screen held before");
  hp.console.Present();
  // Taken after the text was presented and before any input is read, so it is the picture that the
  // screen has to return to.
  const ui::ScreenImage before = hp.console.screen().Image();
  Recorder r;
  hp.term.Type("1").Key(kEnter);
  EXPECT_TRUE(hp.Run([&](app::Program& p) { UnclearedItems(p, r.delivery()); }));
  // An ASSERT, because the checks below index both deliveries.
  ASSERT_EQ(r.names(), (std::vector<std::string>{"NOCLEARX", "NOCLEARI"}));
  // The note may show only during the second delivery: it announces the deposits, and during the
  // first the withdrawals are still being delivered.
  EXPECT_NE(r.got[0].note, kNextNote);
  EXPECT_EQ(r.got[1].note, kNextNote);
  EXPECT_EQ(hp.speaker.beeps().size(), 1u);
  // The cells are compared inside EXPECT_TRUE, so a failure prints the screen as text and not two
  // arrays of cells.
  EXPECT_TRUE(hp.console.screen().Image().cells == before.cells) << hp.term.Dump();
}

// ---------------------------------------------------------------- the questions

TEST(ReportQuestionsTest, ExpenseItemAndCategoryLookups) {
  struct Case {
    const char* what;
    bool category;  // PICKECAT, else PICKEXP
    std::function<void(testing::HeadlessTerminal&)> script;
    bool completed;
    // What the field holds at the end, also when the question was left: "Nobody" stays as typed,
    // while a match takes the spelling on record.
    std::string answer;
    const char* list;  // the list that opened for a choice, if any
  };
  // In the scripts the first Enter submits the field. For an unknown name it opens the list, where
  // a second Enter picks the first row and Esc goes back to the field; F7 then leaves the question
  // unanswered.
  const std::vector<Case> cases = {
      {"a payee in other letters: as it was posted", false,
       [](auto& t) { t.Type("corner MARKET").Key(kEnter); }, true, "Corner Market", nullptr},
      {"an unknown payee: the list, Enter picks", false,
       [](auto& t) { t.Type("Nobody").Key(kEnter).Key(kEnter); }, true, "Corner Market",
       "PAYTOLUP"},
      {"an unknown payee, the list left: the field stays", false,
       [](auto& t) { t.Type("Nobody").Key(kEnter).Key(kEsc).Key(F(7)); }, false, "Nobody",
       "PAYTOLUP"},
      {"a deposit's source is no payee", false,
       [](auto& t) { t.Type("Acme Payroll").Key(kEnter).Key(kEnter); }, true, "Corner Market",
       "PAYTOLUP"},
      {"a blank payee is refused", false, [](auto& t) { t.Key(kEnter).Key(kEnter).Key(F(7)); },
       false, "", nullptr},
      {"a category in other letters: as the list has it", true,
       [](auto& t) { t.Type("groceries").Key(kEnter); }, true, "Groceries", nullptr},
      {"an unknown category: the list, Enter picks", true,
       [](auto& t) { t.Type("Zoo").Key(kEnter).Key(kEnter); }, true, "Groceries", "ECATTBL"},
      {"a blank category is refused", true, [](auto& t) { t.Key(kEnter).Key(kEnter).Key(F(7)); },
       false, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessProgram hp;
    data::Ledger& l = *hp.ledger;
    AddAccount(l, 1, "Household Checking");
    AddExpenseCategory(l, "Groceries");
    // Entered first and dated earlier, so this deposit would head the list if sources were offered
    // as payees. The expected pick is Corner Market all the same.
    AddPosting(l, 1, data::DayNumber(2026, 1, 5), "", "Acme Payroll", "Salary", 900);
    AddPosting(l, 1, data::DayNumber(2026, 1, 7), "Corner Market", "", "Groceries", 12);
    c.script(hp.term);
    // Stays false if the script runs out before the question returns.
    bool completed = false;
    hp.Run([&](app::Program& p) {
      completed = c.category ? PickExpenseCategory(p) : PickExpenseItem(p);
    });
    EXPECT_EQ(completed, c.completed);
    // The answer is left in the program's variables, where the report finds it; the question
    // itself only returns whether it was completed.
    EXPECT_EQ(c.category ? hp.variables.ExpenseCategory : hp.variables.PayTo, c.answer);
    const auto& read = hp.screens_read();
    // The test for null comes first because the search compares strings with `list`, which must
    // not be null. Where a list is named, it has to be among the screens that took input.
    EXPECT_EQ(c.list != nullptr && std::find(read.begin(), read.end(), c.list) != read.end(),
              c.list != nullptr);
    // Only the two cases with a blank field expect an empty answer, and a refusal has to be heard.
    if (c.answer.empty()) {
      EXPECT_FALSE(hp.speaker.beeps().empty());
    }
  }
}

// ---------------------------------------------------------------- the run on the screen

RunOutcome RunDepositsByAccount(HeadlessProgram& hp, Recorder& r) {
  // Starts the report as its menu item would, but without the menu, so every key in the script
  // goes to the run itself.
  RunOutcome outcome;
  hp.Run(
      [&](app::Program& p) { outcome = RunMenuReport(p, *FindReport("PR_DACCT"), r.delivery()); });
  return outcome;
}

// Keys typed during a run are read and dropped, except Esc and F7 (and a click on the
// window's ESC or Cancel), which cancel: nothing is delivered and no file is left.
TEST(ReportScreenTest, OnlyEscOrF7CancelsTheRun) {
  struct Case {
    const char* what;
    std::function<void(testing::HeadlessTerminal&)> script;
    RunOutcome::Result result;
  };
  const std::vector<Case> cases = {
      {"letters, Enter, Q, F1", [](auto& t) { t.Type("xq ").Key(kEnter).Key(F(1)); },
       RunOutcome::Result::kCompleted},
      {"Esc after other keys", [](auto& t) { t.Type("ab").Key(kEsc); },
       RunOutcome::Result::kCancelled},
      {"F7", [](auto& t) { t.Key(F(7)); }, RunOutcome::Result::kCancelled},
      {"Esc in the middle of the run", [](auto& t) { t.Type("a").Wait(100).Key(kEsc); },
       RunOutcome::Result::kCancelled},
      {"a click on ESC", [](auto& t) { t.Press(13, 39); }, RunOutcome::Result::kCancelled},
      {"a click beside the window", [](auto& t) { t.Click(3, 3); }, RunOutcome::Result::kCompleted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessProgram hp;
    Prepare(hp);
    ManyDeposits(hp, 600);
    // The run reads the keyboard a few times a second: the clock moves with each read.
    hp.term.set_on_poll([&hp] { hp.clock.Advance(5); });
    c.script(hp.term);
    Recorder r;
    const RunOutcome o = RunDepositsByAccount(hp, r);
    EXPECT_EQ(o.result, c.result);
    // One delivery for a completed run and none for a cancelled one; a report is never handed over
    // in part.
    EXPECT_EQ(r.got.size(), c.result == RunOutcome::Result::kCompleted ? 1u : 0u);
    if (c.result == RunOutcome::Result::kCompleted) {
      EXPECT_EQ(Pages(r.got[0].bytes).size(), 12u);
    }
    EXPECT_FALSE(hp.env->Exists(ReportPathOf(hp)));
    EXPECT_EQ(hp.term.pending(), 0u);  // every key was read
  }
}

// The progress window shows the page and line as the run goes, but is drawn at most
// once every kProgressDrawMs of the program's clock.
TEST(ReportScreenTest, ProgressIsDrawnAtMostEveryFewDozenMilliseconds) {
  HeadlessProgram hp;
  Prepare(hp);
  ManyDeposits(hp, 2000);
  hp.term.set_on_poll([&hp] { hp.clock.Advance(7); });
  std::string shown;
  Recorder r;
  // Clock and draw count are both noted just before the run, so that the differences below belong
  // to it alone.
  const int64_t start = hp.clock.MonotonicMs();
  const int presents = hp.term.presents();
  RunOutcome o;
  hp.Run([&](app::Program& p) {
    o = RunReportScreen(
        p,
        [&](const RunTarget& t) {
          // The target is handed over as const, so a copy takes the changed delivery.
          RunTarget mine = t;
          mine.deliver = [&](const std::string& file) {
            // Read during the delivery, while the progress window is still on the screen; the
            // original delivery is called afterwards, so the recorder gets its file as usual.
            shown = hp.term.Line(11) + "\n" + hp.term.Line(12);
            t.deliver(file);
          };
          return FindReport("PR_DACCT")->run(p.ledger, InputsOf(p), mine);
        },
        r.delivery());
  });
  ASSERT_EQ(o.result, RunOutcome::Result::kCompleted);
  const int64_t elapsed = hp.clock.MonotonicMs() - start;
  const int draws = hp.term.presents() - presents;
  EXPECT_GE(elapsed, 10 * kProgressDrawMs);  // long enough for the throttle to matter
  // At most one draw for each full interval, and two more for the window's opening and closing: a
  // run of 10 intervals may draw 12 times.
  EXPECT_LE(draws, elapsed / kProgressDrawMs + 2);
  // The lower bound keeps a window that never moves from passing.
  EXPECT_GE(draws, 5);
  // The window showed a page near the end: the report has 39 pages.
  const size_t at = shown.find("Page ");
  // Without this stop, a missing "Page " would not be noticed below: npos + 5 wraps round to 4,
  // and the number would be sought at that place.
  ASSERT_NE(at, std::string::npos) << shown;
  // 30 and not 39, because the last pages may be built within one interval and never be drawn.
  EXPECT_GE(std::stoi(shown.substr(at + 5)), 30) << shown;
  EXPECT_NE(shown.find("Line "), std::string::npos) << shown;
}

// A report file that cannot be created or written stops the run with its reason in the
// message window; nothing is delivered and nothing is left on the disk.
TEST(ReportScreenTest, AFailingDiskStopsTheRunWithItsMessage) {
  struct Case {
    const char* what;
    std::string temp_name;
    // In bytes; -1 sets no limit, so the second case fails only because of its folder.
    int64_t space_left;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"disk full", kReportFile, 3000, "Make room and try again"},
      {"no folder for the file", "gone/TPM4711.TMP", -1, "cannot be created"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The order of these three matters: the program works through `fault`, which works through
    // `posix`, and they are destroyed in reverse, the program first.
    data::PosixEnv posix;
    testing::FaultEnv fault(&posix);
    HeadlessProgram hp(testing::Storage::kOnDisk, &fault);
    Prepare(hp);
    ManyDeposits(hp, 300);
    hp.variables.TempFileName = c.temp_name;
    // Limited only after the ledger has been filled; set earlier, the 3000 bytes would be used up
    // by the data files and the postings could not be added.
    fault.SetSpaceLeft(c.space_left);
    Recorder r;
    // The script ends while the message window waits for its key.
    EXPECT_FALSE(
        hp.Run([&](app::Program& p) { RunMenuReport(p, *FindReport("PR_DACCT"), r.delivery()); }));
    int row = 0, col = 0;
    // The message is looked for on the terminal, which still shows the window because the run was
    // cut off while waiting there.
    EXPECT_TRUE(hp.term.Find(c.says, &row, &col)) << hp.term.Dump();
    EXPECT_TRUE(hp.term.Find("Press any key to continue", &row, &col));
    EXPECT_TRUE(r.got.empty());
    EXPECT_FALSE(posix.Exists(data::JoinPath(hp.dir, c.temp_name)));
  }
}

// ---------------------------------------------------------------- the whole way

// Every report chosen from the menus, with its question answered, reaches the delivery
// with the bytes of its golden file. The program's date is the date screen's: the
// computer's clock says another day.
class MenuGoldenTest : public HouseholdTest {};

TEST_F(MenuGoldenTest, EveryReportFromTheMenusPrintsItsGoldenBytes) {
  Household();
  // The ledger is closed before the programs below open the same folder, each in its turn.
  CloseLedger();
  std::vector<std::string> items;  // menu letter and item hot letter
  for (const ReportEntry& e : Reports()) {
    const char menu = e.menu == "EXRPTMU" ? 'E' : e.menu == "I_RPTMU" ? 'I' : 'A';
    const std::string keys{menu, e.item[0]};
    // Reports that share a menu item give the same two letters and are kept once: NOCLEARX and
    // NOCLEARI are both "A3".
    if (std::find(items.begin(), items.end(), keys) == items.end()) items.push_back(keys);
  }
  // 7 expense items, 5 income items and 3 account items.
  ASSERT_EQ(items.size(), 15u);
  int delivered = 0;
  for (const std::string& keys : items) {
    SCOPED_TRACE(keys);
    HeadlessProgram hp(Dir());
    Prepare(hp);
    hp.clock.SetNow({2025, 7, 4, 10, 0, 0, 0});
    hp.program_clock.SetToday(Today());
    const ReportInputs in = Inputs();
    // For example "E5": the E opens the expense menu from the reports menu, the 5 chooses its
    // item.
    hp.term.Type(keys);
    // The first report of an item is enough to learn the question, which is asked once even where
    // the item prints two reports. The letters have to be worked out here exactly as they were
    // above.
    const ReportEntry* first = nullptr;
    for (const ReportEntry& e : Reports())
      if (first == nullptr && e.item[0] == keys[1] &&
          (e.menu == "EXRPTMU"   ? 'E'
           : e.menu == "I_RPTMU" ? 'I'
                                 : 'A') == keys[0])
        first = &e;
    ASSERT_NE(first, nullptr);
    // The answer is queued right behind the item's digit. It comes from the same inputs as the
    // golden files, since another account or payee would print other bytes.
    switch (first->question) {
      case Question::kNone:
        break;
      case Question::kAccount:
        hp.term.Type(std::to_string(in.account)).Key(kEnter);
        break;
      case Question::kExpenseItem:
        hp.term.Type(in.payee).Key(kEnter);
        break;
      case Question::kExpenseCategory:
        hp.term.Type(in.category).Key(kEnter);
        break;
    }
    // Once the report is done (keys typed during it would be dropped): back out.
    hp.term.Wait(10).Key(kEsc).Key(kEsc);
    Recorder r;
    EXPECT_TRUE(hp.Run([&](app::Program& p) { ReportsMenu(p, r.delivery()); })) << hp.term.Dump();
    // Without a delivery the loop below would check nothing and the item would pass.
    ASSERT_FALSE(r.got.empty());
    for (const Delivered& d : r.got) {
      EXPECT_TRUE(d.bytes == GoldenBytes(d.report)) << d.report << " differs from its golden file";
      ++delivered;
    }
  }
  // One more than the 15 items, because "A3" delivers two reports.
  EXPECT_EQ(delivered, 16);
}

}  // namespace
}  // namespace qp::print
