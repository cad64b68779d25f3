// The setup menu and its settings screens, run headless on a fresh data directory.

#include "shell/setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "budget/budget.h"
#include "data/dates.h"
#include "fixture/all_records.h"
#include "platform/password.h"
#include "shell/main_screen.h"
#include "shell/setup_screens.h"
#include "testing/fault_env.h"
#include "testing/headless_program.h"
#include "testing/temp_dir.h"
#include "ui/screen_check.h"

namespace qp::shell {
namespace {

using namespace ui::key;
using testing::HeadlessProgram;

using fixture::AllRecords;

data::FnamRecord Fnam(const char* name, const char* alert) {
  data::FnamRecord r;
  r.FNAME = name;
  r.ALERT = alert;
  return r;
}

// Goes through the ledger's shared FN buffer, so whatever was in it is overwritten. The ASSERT
// leaves only this helper: after a failed add the calling test goes on.
void AddFnam(HeadlessProgram& hp, const data::FnamRecord& r) {
  hp.p.ledger.FN = r;
  ASSERT_TRUE(hp.p.ledger.FNAM.Add().ok());
}

TEST(SetupLayoutTest, EveryScreenFitsItsWindow) {
  HeadlessProgram hp;
  app::Program& p = hp.p;
  DateEntry date;
  PasswordEntry password;
  std::string backup_answer;
  // The screens are only built here and never run, so no keys are needed. CheckScreen returns a
  // list of strings, and a failing comparison prints them beside the layout's name.
  const std::vector<ui::ScreenLayout> layouts = {ui::LayoutOf(SetupMenuScreen(p)),
                                                 ui::LayoutOf(SetDateScreen(p, date)),
                                                 ui::LayoutOf(FamilyNameListScreen(p)),
                                                 ui::LayoutOf(FamilyNameFormScreen(p)),
                                                 ui::LayoutOf(SetPasswordScreen(p, password)),
                                                 ui::LayoutOf(AlertSwitchScreen(p)),
                                                 ui::LayoutOf(BackupScreen(p, backup_answer))};
  for (const ui::ScreenLayout& l : layouts)
    EXPECT_EQ(ui::CheckScreen(l), std::vector<std::string>{}) << l.name;
}

TEST(SysSetupTest, EachDigitRunsItsItem) {
  using Screen = void (*)(app::Program&);
  // The order matters: entry i belongs to the menu item chosen with digit i + 1, so SetDateForm is
  // 1 and the last list is 9. A new or moved item must be moved here too.
  const Screen screens[] = {SetDateForm,
                            FamilyNameList,
                            SetPasswordForm,
                            AlertSwitchForm,
                            Upkeep<accounts::BalanceList>,
                            Upkeep<budget::ExpenseItemList>,
                            Upkeep<budget::ExpenseCategoryList>,
                            Upkeep<budget::IncomeSourceList>,
                            Upkeep<budget::IncomeCategoryList>};
  ASSERT_EQ(SetupItems().size(), std::size(screens));
  for (size_t i = 0; i < std::size(screens); ++i) {
    // target gives a pointer only when the item holds a plain function pointer of exactly this
    // type. An item wrapped in a lambda gives null, even if it calls the right screen.
    const Screen* run = SetupItems()[i].run.target<Screen>();
    ASSERT_NE(run, nullptr) << SetupItems()[i].text;
    EXPECT_EQ(*run, screens[i]) << SetupItems()[i].text;
  }

  // The menu with items that record which ran.
  HeadlessProgram hp;
  std::vector<int> ran;
  std::vector<SetupItem> items = SetupItems();
  // n is captured by value because it changes with each round; ran is shared by reference. Item 0
  // thus records 1 and item 8 records 9.
  for (int n = 1; n <= 9; ++n) items[n - 1].run = [&ran, n](app::Program&) { ran.push_back(n); };
  // Builds the screen anew on each call and sees items by reference, so a change to items between
  // two runs shows in the second one.
  const auto menu = [&items](app::Program& p) {
    const ui::MenuScreen s = SetupMenuScreen(p, items);
    ui::Menu(p.console, s).Run();
  };
  for (char d = '1'; d <= '9'; ++d) hp.term.Key(d);
  hp.term.Key(kEsc);
  EXPECT_TRUE(hp.Run(menu));
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_TRUE(hp.speaker.beeps().empty());

  items[5].run = nullptr;  // a list not there yet: its item beeps and says so
  hp.term.Key('6').Wait(10).Key(kEsc).Key(kEsc);
  EXPECT_TRUE(hp.Run(menu));
  // The first run was found to be silent, so this one beep comes from choosing item 6.
  EXPECT_EQ(hp.speaker.beeps().size(), 1u);
  int row = 0, col = 0;
  EXPECT_TRUE(hp.term.Find(app::kNotAvailable, &row, &col)) << hp.term.Dump();
}

TEST(SetDateTest, TypedPartsMakeTheProgramsToday) {
  struct Case {
    const char* month;
    const char* day;
    const char* year;
    int32_t today;  // kNoDate: unchanged, the cursor back on the month
  };
  // February 1991 has 28 days, so day 30 lands 30 - 28 = 2 days into March. Month 13 is one past
  // December, hence January of the next year. Year 00 is refused like an empty one, although 05 is
  // taken as 2005.
  const Case cases[] = {
      {"12", "25", "91", data::DayNumber(1991, 12, 25)},
      {"02", "30", "91", data::DayNumber(1991, 3, 2)},  // the day carries into March
      {"13", "1", "91", data::DayNumber(1992, 1, 1)},   // the month carries into 1992
      {"7", "4", "05", data::DayNumber(2005, 7, 4)},    // two digits below 69: this century
      {"12", "25", "", data::kNoDate},
      {"12", "25", "00", data::kNoDate},
      {"0", "25", "91", data::kNoDate},
  };
  for (const Case& c : cases) {
    HeadlessProgram hp;
    const int32_t before = hp.p.clock.Today();
    hp.term.Key(kEnter).Type(c.month).Key(kEnter).Type(c.day).Key(kEnter).Type(c.year).Key(kEnter);
    // Run returns false when the screen is still waiting after the queued keys are used up. That
    // is how a refused date is told from an accepted one, which lets the form return.
    const bool left = hp.Run(SetDateForm);
    const std::string what = std::string(c.month) + "/" + c.day + "/" + c.year;
    if (c.today == data::kNoDate) {
      EXPECT_FALSE(left) << what;
      EXPECT_EQ(hp.p.clock.Today(), before) << what;
      EXPECT_EQ(hp.term.cursor_row(), 9) << what;
      EXPECT_EQ(hp.term.cursor_col(), 34) << what;
    } else {
      EXPECT_TRUE(left) << what;
      EXPECT_EQ(hp.p.clock.Today(), c.today) << what;
    }
  }
}

TEST(SetDateTest, TheFieldsShowTheDateTypedLastTime) {
  HeadlessProgram hp;
  hp.term.Key(kEnter).Type("12").Key(kEnter).Type("25").Key(kEnter).Type("91").Key(kEnter);
  ASSERT_TRUE(hp.Run(SetDateForm));
  hp.term.Wait(10);
  // No keys are queued but a wait, so the form stays open and its fields can be read from the
  // screen. Both runs must use the same program, since the date typed is remembered there.
  EXPECT_FALSE(hp.Run(SetDateForm));
  // Month, day and year are two characters each, at columns 34, 43 and 52 of row 9; joined they
  // read 12, 25, 91.
  EXPECT_EQ(hp.term.Text(9, 34, 2) + hp.term.Text(9, 43, 2) + hp.term.Text(9, 52, 2), "122591")
      << hp.term.Dump();
}

TEST(SetNameTest, ANameDifferingOnlyInCaseIsRefused) {
  HeadlessProgram hp;
  AddFnam(hp, Fnam("Smith", ""));
  hp.term.Key(kIns).Key(kEnter).Type("SMITH").Key(kEnter);
  EXPECT_FALSE(hp.Run(FamilyNameList));
  int row = 0, col = 0;
  EXPECT_TRUE(hp.term.Find("This key already exists", &row, &col)) << hp.term.Dump();
  EXPECT_EQ(AllRecords(hp.p.ledger.FNAM).size(), 1u);
  // The refused name must not reach the running program either: the variable is still as empty as
  // it was at the start.
  EXPECT_EQ(hp.p.variables.FamilyName, "");
}

TEST(SetNameTest, AChangedNameIsWrittenAndUsedAtOnce) {
  HeadlessProgram hp;
  AddFnam(hp, Fnam("Smith", "1"));
  hp.term.Key(kEnter).Key(kEnter).Type("Jones").Key(kEnter).Key(F(7));
  EXPECT_TRUE(hp.Run(FamilyNameList));
  EXPECT_EQ(hp.p.variables.FamilyName, "Jones");
  const auto recs = AllRecords(hp.p.ledger.FNAM);
  ASSERT_EQ(recs.size(), 1u);
  // Compares the whole record, so a rename that lost the alert switch "1" would fail here.
  EXPECT_EQ(recs[0], Fnam("Jones", "1"));
}

TEST(SetNameTest, ADeletedNameIsNoLongerUsed) {
  struct Case {
    std::vector<const char*> names;
    const char* in_use;  // afterwards: the first name left, "" when none
  };
  const Case cases[] = {{{"Smith"}, ""}, {{"Adams", "Smith"}, "Smith"}};
  for (const Case& c : cases) {
    HeadlessProgram hp;
    for (const char* n : c.names) AddFnam(hp, Fnam(n, ""));
    // AddFnam fills only the file. Without this line the variable would start out empty, and the
    // case that expects "" would pass even if deleting did nothing to it.
    hp.p.variables.FamilyName = c.names.front();
    hp.term.Key(kDel).Key(kEnter).Key(F(7));  // the bar is on the first name
    hp.Run(FamilyNameList);
    EXPECT_EQ(AllRecords(hp.p.ledger.FNAM).size(), c.names.size() - 1) << c.in_use;
    EXPECT_EQ(hp.p.variables.FamilyName, c.in_use);
  }
}

TEST(SetPassTest, OnlyTheRightCurrentPasswordLetsANewOneBeSaved) {
  struct Case {
    const char* what;
    const char* stored;              // the password set before ("" none)
    std::vector<std::string> typed;  // each followed by Enter
    bool f7_after = false;
    const char* password_after;  // what signs on afterwards
    int cursor_row;              // the field waited on when the screen stays (0: left)
  };
  // The texts go to the current password, then the new one; a third, empty entry is a bare Enter
  // after those two. Row 8 is the current password's field and row 9 the new one's, so cursor_row
  // tells which of the two was refused.
  const Case cases[] = {
      {"no password yet: an empty current one passes", "", {"", "abc", ""}, false, "abc", 0},
      {"the right current password", "secret", {"secret", "new1", ""}, false, "new1", 0},
      {"a blank new password is refused", "", {"", ""}, false, "", 9},
      {"a wrong current password is refused", "secret", {"wrong", "new1", ""}, false, "secret", 8},
      {"F7 writes nothing", "secret", {"secret", "new1"}, true, "secret", 0},
  };
  for (const Case& c : cases) {
    HeadlessProgram hp;
    // With no stored password no record is added at all, so the file starts empty rather than with
    // a blank password.
    if (*c.stored) {
      hp.p.ledger.PW.PW1 = *platform::HashPassword(c.stored);
      ASSERT_TRUE(hp.p.ledger.PWD.Add().ok());
    }
    hp.term.Key(kEnter);
    for (const std::string& t : c.typed) hp.term.Type(t).Key(kEnter);
    if (c.f7_after) hp.term.Key(F(7));
    const bool left = hp.Run(SetPasswordForm);
    EXPECT_EQ(left, c.cursor_row == 0) << c.what;
    if (!left) {
      EXPECT_EQ(hp.term.cursor_row(), c.cursor_row) << c.what;
      // While the screen is still up, none of the typed passwords may be readable on it. Empty
      // entries are skipped, as there is no text to look for.
      for (const std::string& t : c.typed) {
        int row = 0, col = 0;
        EXPECT_TRUE(t.empty() || !hp.term.Find(t, &row, &col)) << c.what << ": " << t << " shown";
      }
    }
    const auto recs = AllRecords(hp.p.ledger.PWD);
    // No password afterwards means no record, so the checks below, which read recs[0], must be
    // skipped.
    if (*c.password_after == 0) {
      EXPECT_TRUE(recs.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(recs.size(), 1u) << c.what;
    const std::string stored = recs[0].PW1.str();
    EXPECT_TRUE(platform::IsHashedPassword(stored)) << c.what;
    EXPECT_EQ(stored.find(c.password_after), std::string::npos) << c.what;
    EXPECT_TRUE(platform::PasswordMatches(stored, c.password_after)) << c.what;
    // After a save, the running program must hold the very hash that is in the file. F7 also
    // leaves the screen but saves nothing, so that case is left out.
    if (left && !c.f7_after) {
      EXPECT_EQ(hp.p.variables.StoredPassword, stored) << c.what;
    }
  }
}

TEST(SetPassTest, AClickPastTheCurrentPasswordSavesNothing) {
  HeadlessProgram hp;
  hp.p.ledger.PW.PW1 = *platform::HashPassword("secret");
  ASSERT_TRUE(hp.p.ledger.PWD.Add().ok());
  // The click lands on row 9, the new password's field, with the current one still empty. What is
  // typed there must not be saved, and the cursor must go back to row 8.
  hp.term.Click(9, 52).Wait(600).Type("new1").Key(kEnter).Key(kEnter);
  EXPECT_FALSE(hp.Run(SetPasswordForm));
  const auto recs = AllRecords(hp.p.ledger.PWD);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_TRUE(platform::PasswordMatches(recs[0].PW1.str(), "secret"));
  EXPECT_EQ(hp.term.cursor_row(), 8) << hp.term.Dump() << hp.speaker.beeps().size() << " col "
                                     << hp.term.cursor_col();  // sent back to the current password
}

TEST(SetPassTest, CalledFromTheMainScreenItShowsNoRecordModeText) {
  HeadlessProgram hp;
  hp.term.Type("3").Key(kEnter);  // the password item of the setup menu
  // As the main screen calls the setup menu: to change.
  EXPECT_FALSE(hp.Run([](app::Program& p) { AsCommand<SetupMenu>(p, ui::RecordAction::kChange); }));
  // The run stopped on the password screen, still waiting, so the text is looked for on that
  // screen. Being called with kChange must not bring it up.
  int row = 0, col = 0;
  EXPECT_FALSE(hp.term.Find("Editing an existing record", &row, &col)) << hp.term.Dump();
}

TEST(SetAlertTest, TheSwitchIsWrittenIntoTheNameRecord) {
  struct Case {
    const char* what;
    std::vector<data::FnamRecord> before;
    const char* typed;
    data::FnamRecord after;
    bool stays;  // the cursor stays on the field
  };
  // The blank switch is the odd one: the record is written with an empty ALERT, yet the form does
  // not return. Saving and leaving are therefore checked separately.
  const Case cases[] = {
      {"an empty file gets a record with a blank name", {}, "1", Fnam("", "1"), false},
      {"the name is kept", {Fnam("Smith", "1")}, "2", Fnam("Smith", "2"), false},
      {"a blank switch is saved and the cursor stays", {}, "", Fnam("", ""), true},
  };
  for (const Case& c : cases) {
    HeadlessProgram hp;
    for (const auto& r : c.before) AddFnam(hp, r);
    hp.term.Key(kEnter).Type(c.typed).Key(kEnter);
    EXPECT_EQ(hp.Run(AlertSwitchForm), !c.stays) << c.what;
    if (c.stays) {
      EXPECT_EQ(hp.term.cursor_row(), 15) << c.what;
    }
    // Expects exactly one record, so adding a second one instead of changing the first would fail
    // as well.
    EXPECT_EQ(AllRecords(hp.p.ledger.FNAM), std::vector<data::FnamRecord>{c.after}) << c.what;
  }
}

TEST(SetAlertTest, AFailedWriteNeverLosesTheNameRecord) {
  // Each round starts on a new directory and fails a different write, from the first to the sixth,
  // so the change is broken off at a different point each time.
  for (uint64_t n = 1; n <= 6; ++n) {
    testing::TempDir temp;
    const std::string& dir = temp.path();
    {
      // The order of these three matters: the program uses fault, which uses posix, and they are
      // destroyed in reverse. The block ends the first program before the next one opens the same
      // directory.
      data::PosixEnv posix;
      testing::FaultEnv fault(&posix);
      HeadlessProgram hp(dir, &fault);
      // Added before the failure is armed, so the record is completely written and only the change
      // to it can be hit.
      AddFnam(hp, Fnam("Smith", "1"));
      fault.FailWrite(n);  // the n-th write of the change fails
      hp.term.Key(kEnter).Type("2").Key(kEnter).Key(kEnter);
      // The result is ignored, because the form may or may not return after a failed write; what
      // counts is what the next start finds.
      hp.Run(AlertSwitchForm);
    }
    {
      // Opens the same directory without the fault environment, as a normal start after the
      // failure would.
      HeadlessProgram next_start(dir);
      const auto recs = AllRecords(next_start.p.ledger.FNAM);
      ASSERT_EQ(recs.size(), 1u) << n;
      // Only the name is compared: the switch may be the old "1" or the new "2", depending on
      // which write failed.
      EXPECT_EQ(recs[0].FNAME.str(), "Smith") << n;
    }
  }
}

}  // namespace
}  // namespace qp::shell
