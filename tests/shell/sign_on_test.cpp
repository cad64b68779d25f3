// The sign-on: the stored password, the masked field, wrong passwords, the way back
// from the main screen, and the due-date alert before the screen.

#include "shell/sign_on.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/dates.h"
#include "platform/password.h"
#include "shell_fixture.h"
#include "ui/screen_check.h"

namespace qp::shell {
namespace {

using namespace ui::key;

TEST(SignOnTest, ScreenLayoutIsSound) {
  ShellRun t;
  testing::HeadlessProgram& hp = t.hp;
  std::string typed;
  EXPECT_EQ(ui::CheckScreen(ui::LayoutOf(SignOnScreen(hp.p, typed, t.main_screen))),
            std::vector<std::string>{});
}

struct Attempt {
  const char* name;
  const char* stored;  // "" none; "#x": the hash of x; otherwise plain text of an older file
  std::vector<const char*> typed;  // each followed by Enter
  int signed_on;                   // main screen calls
  bool wrong_shown;
};

TEST(SignOnTest, TypedPasswordIsCheckedAgainstTheStoredOne) {
  const Attempt cases[] = {
      {"no password: Enter signs on", "", {""}, 1, false},
      {"no password: a typed one is wrong", "", {"abc"}, 0, true},
      {"hashed password", "#Secret 1", {"Secret 1"}, 1, false},
      {"wrong, wrong again, then right", "#Secret 1", {"secret 1", "x", "Secret 1"}, 1, false},
      {"wrong however often", "#Secret 1", {"a", "b", "c", "d"}, 0, true},
      {"back from the main screen it asks again", "#pw", {"pw", ""}, 1, true},
      {"plain value of an older file", "oldpass", {"oldpass"}, 1, false},
      {"plain value compares exactly", "oldpass", {"OLDPASS"}, 0, true},
  };
  for (const Attempt& c : cases) {
    SCOPED_TRACE(c.name);
    ShellRun t;
    std::string stored = c.stored;
    if (stored.rfind('#', 0) == 0) stored = *platform::HashPassword(stored.substr(1));
    if (!stored.empty()) t.StorePassword(stored);
    for (const char* typed : c.typed) t.hp.term.Type(typed).Key(kEnter);
    EXPECT_FALSE(t.SignOn());  // still on the sign-on screen
    EXPECT_EQ(static_cast<int>(t.main_screens.size()), c.signed_on);
    for (const std::string& field : t.main_screens) EXPECT_EQ(field, std::string(10, ' '));
    EXPECT_EQ(t.hp.term.Text(1, 26, 26) == kWrongPassword, c.wrong_shown);
    // A wrong password is not kept: the field is empty for the next try.
    EXPECT_EQ(t.hp.term.Text(5, 36, 10), std::string(10, ' '));
  }
}

TEST(SignOnTest, AfterAWrongPasswordTheNextTryStartsAfresh) {
  ShellRun t;
  t.StorePassword(*platform::HashPassword("pw"));
  // Backspace first, as someone clearing the field would: nothing hidden is left in it.
  t.hp.term.Type("abcde").Key(kEnter).Key(kBackspace).Type("pw").Key(kEnter);
  EXPECT_FALSE(t.SignOn());
  EXPECT_EQ(t.main_screens.size(), 1u);
}

TEST(SignOnTest, TheWrongPasswordMessageGoesWhenTheRightOneIsTyped) {
  ShellRun t;
  t.StorePassword(*platform::HashPassword("pw"));
  std::string message;  // row 1 while the main screen (and its account choice) opens
  t.main_screen = [&message](app::Program& p) { message = p.console.screen().Text(1, 26, 30); };
  t.hp.term.Type("x").Key(kEnter).Type("pw").Key(kEnter);
  EXPECT_FALSE(t.SignOn());
  EXPECT_EQ(message, std::string(30, ' '));
}

TEST(SignOnTest, ShowsItsTextsAndLeavesWithF7OrEscAtTheFirstField) {
  for (ui::KeyCode leave : {kF7, kEsc}) {
    ShellRun t;
    t.hp.term.Type("ab");
    if (leave == kEsc) t.hp.term.Key(kEsc);  // undo the typing; the next Esc leaves
    t.hp.term.Key(leave);
    EXPECT_TRUE(t.hp.Run([&](app::Program& p) { SignOn(p, t.main_screen); }));
    EXPECT_EQ(t.SignOns(), 1);  // the one beep on entry
    EXPECT_TRUE(t.main_screens.empty());
  }
  ShellRun t;
  testing::HeadlessProgram& hp = t.hp;
  hp.term.Type("x");
  EXPECT_FALSE(t.SignOn());
  EXPECT_EQ(hp.term.Text(2, 6, 7), "F1=Help");
  EXPECT_EQ(hp.term.Text(2, 34, 14), "F7 key to Exit");
  EXPECT_EQ(hp.term.Text(4, 25, 32), "Type in Quillpurse 2000 Password");
  EXPECT_EQ(hp.term.Text(6, 29, 25), "Press Enter key when Done");
  EXPECT_EQ(hp.term.Text(5, 36, 2), "* ");
  EXPECT_EQ(hp.term.CharAt(7, 17), 201);  // the title's frame
}

TEST(SignOnTest, ComesBackWholeAfterTheMainScreen) {
  ShellRun t;
  // The account choice writes its notice straight onto the screen behind the main one.
  t.main_screen = [](app::Program& p) { p.console.screen().WriteText(7, 13, "Loading Sys ID#:1"); };
  t.hp.term.Key(kEnter).Type("z");
  EXPECT_FALSE(t.SignOn());
  EXPECT_EQ(t.hp.term.CharAt(7, 17), 201);  // the title's frame is back
  EXPECT_EQ(t.hp.term.Text(7, 13, 4), "    ");
  EXPECT_EQ(t.hp.term.Text(5, 36, 2), "* ");  // a fresh entry
}

struct AlertCase {
  const char* name;
  ui::LocalDateTime today;
  int due_day;
  const char* alert_switch;
  int alerts;
};

TEST(SignOnTest, DueDateAlertAnnouncesWhatFallsDueTomorrow) {
  const AlertCase cases[] = {
      {"31 January: day 1 is tomorrow", {2027, 1, 31, 9}, 1, "1", 1},
      {"30 April: there is no 31st tomorrow", {2027, 4, 30, 9}, 31, "1", 0},
      {"30 April: 1 May is tomorrow", {2027, 4, 30, 9}, 1, "1", 1},
      {"an ordinary day", {2027, 6, 14, 9}, 15, "1", 1},
      {"not due tomorrow", {2027, 6, 14, 9}, 16, "1", 0},
      {"alert switched off", {2027, 6, 14, 9}, 15, "2", 0},
  };
  for (const AlertCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShellRun t;
    t.hp.clock.SetNow(c.today);
    data::Ledger& L = t.hp.p.ledger;
    L.FNAM.Clear();
    L.FN.FNAME = "Smith";
    L.FN.ALERT = c.alert_switch;
    ASSERT_TRUE(L.FNAM.Add().ok());
    L.EXITEMS.Clear();
    L.EX.ENAME = "Rent";
    L.EX.DUEDATE = static_cast<int16_t>(c.due_day);
    ASSERT_TRUE(L.EXITEMS.Add().ok());
    if (c.alerts != 0) t.hp.term.Key(kEnter);  // the key the alert waits for
    t.hp.term.Key(kF7);
    EXPECT_TRUE(t.SignOn());
    EXPECT_EQ(t.Alerts(), c.alerts);
    EXPECT_EQ(t.hp.p.variables.FamilyName, "Smith");
    EXPECT_EQ(t.hp.p.variables.AlertSwitch, c.alert_switch);
    EXPECT_FALSE(L.PWD.is_open());
  }
}

TEST(SignOnTest, UnreadablePasswordFileLetsNobodyIn) {
  ShellRun t(testing::Storage::kOnDisk);
  t.StorePassword(*platform::HashPassword("pw"));
  ASSERT_TRUE(t.hp.p.ledger.CloseAll().ok());
  {  // damage the stored record (its last bytes)
    std::fstream f(t.hp.dir + "/PW.dat", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(-3, std::ios::end);
    f.write("\x01\x02\x03", 3);
  }
  t.hp.Reopen();
  // Enter in the stop box reads again (still damaged), Esc gives up: SignOn returns
  // without ever asking, so the last Enter is left over.
  t.hp.term.Key(ui::key::kEnter).Key(ui::key::kEsc).Key(ui::key::kEnter);
  EXPECT_TRUE(t.SignOn());
  EXPECT_EQ(t.hp.term.pending(), 1u);
  EXPECT_TRUE(t.main_screens.empty());
  EXPECT_TRUE(t.hp.p.variables.StoredPassword.empty());
}

}  // namespace
}  // namespace qp::shell
