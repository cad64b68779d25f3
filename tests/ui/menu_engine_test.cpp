// The menu engine through the headless terminal.

#include <gtest/gtest.h>

#include <vector>

#include "screen_fixture.h"
#include "testing/headless.h"
#include "ui/menu.h"

namespace qp::ui {
namespace {

using namespace key;

// Runs a four-item menu against scripted input. A test queues its keys and clicks on term, then
// calls Run, which ends when the menu leaves or when the used-up script throws ScriptEnded. What
// happened is read afterwards from ran, bars and the terminal.
class MenuEngineTest : public ScreenFixture {
 protected:
  MenuEngineTest() {
    screen.name = "TESTMENU";
    screen.window = {1, 47, 12, 78};
    // Items on rows 2, 4, 6, 8 from column 48; "A" is the hot letter of two items.
    const char hot[] = {'1', 'A', 'B', 'A'};
    const char* text[] = {"1-Set date", "Accounts", "Budget", "Alerts"};
    for (int i = 0; i < 4; ++i) screen.items.push_back({hot[i], 2 + 2 * i, 48, 30, 30, text[i]});
    // Item n stands on row 2 + 2 * (n - 1), so item 3 is read on row 6. The colour has to be taken
    // here, while the item runs, because the bar is drawn on it again afterwards.
    screen.run = [this](Console& c, int n) {
      ran.push_back(n);
      bars.push_back(c.screen().At(2 + 2 * (n - 1), 48).attr);
    };
  }

  // Runs the menu; returns whether it left by itself (false: the script ran out).
  bool Run() {
    // A new Menu each time puts the bar back on item 1, so the cases of one test do not depend on
    // each other.
    Menu menu(console, screen);
    try {
      menu.Run();
      last_bar = menu.bar();
      return true;
    } catch (const qp::testing::ScriptEnded&) {
      last_bar = 0;
      return false;
    }
  }
  // The item row shown in the bar colour, 0 when none.
  int BarItem() const {
    // Column 50 is past the hot letter in column 48, so the bar's own colour is compared.
    for (int n = 1; n <= 4; ++n)
      if (term.AttrAt(2 + 2 * (n - 1), 50) == 112) return n;
    return 0;
  }

  MenuScreen screen;
  std::vector<int> ran;
  std::vector<uint8_t> bars;  // the colour of the item's row while it runs
  int last_bar = 0;
};

TEST_F(MenuEngineTest, KeysMoveTheBarAndRunItems) {
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    int bar;               // where the bar stands when the script has run out
    std::vector<int> ran;  // items run
  };
  // kEnd puts the bar on item 4, from where kDown wraps to 1. Items 2 and 4 share 'A': from item 1
  // the bar passes over 2 and stops on 4.
  const Case cases[] = {
      {"Up on the first item goes to the last", {kUp}, 4, {}},
      {"Down on the last goes to the first", {kEnd, kDown}, 1, {}},
      {"Home", {kDown, kDown, kHome}, 1, {}},
      {"Enter runs the bar item", {kDown, kDown, kEnter}, 3, {3}},
      {"a lower-case hot letter runs its item", {'b'}, 3, {3}},
      {"a digit hot key", {kDown, '1'}, 1, {1}},
      {"a shared hot letter moves the bar to the second match, runs nothing", {'a'}, 4, {}},
      {"an unknown letter does nothing", {'z'}, 1, {}},
  };
  for (const auto& c : cases) {
    ran.clear();
    for (KeyCode k : c.keys) term.Key(k);
    // No case sends a way out, so the menu must still be waiting when the script ends.
    EXPECT_FALSE(Run()) << c.what;
    EXPECT_EQ(BarItem(), c.bar) << c.what;
    EXPECT_EQ(ran, c.ran) << c.what;
  }
}

TEST_F(MenuEngineTest, TheRunningItemIsNotHighlighted) {
  term.Key(kEnter);
  Run();
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0], 30);
}

TEST_F(MenuEngineTest, WaysOutLeaveTheMenu) {
  struct Case {
    const char* what;
    void (*script)(qp::testing::HeadlessTerminal&);
  };
  // The last case depends on the legend's wording: row 25, column 67 must fall on its Esc.
  const Case cases[] = {
      {"Esc", [](qp::testing::HeadlessTerminal& t) { t.Key(kEsc); }},
      {"F7", [](qp::testing::HeadlessTerminal& t) { t.Key(F(7)); }},
      {"right button",
       [](qp::testing::HeadlessTerminal& t) { t.Click(20, 5, MouseButton::kRight); }},
      {"a click on the legend's Esc", [](qp::testing::HeadlessTerminal& t) { t.Click(25, 67); }},
  };
  for (const auto& c : cases) {
    c.script(term);
    EXPECT_TRUE(Run()) << c.what << "\n" << term.Dump();
    EXPECT_TRUE(ran.empty()) << c.what;
  }
}

TEST_F(MenuEngineTest, AClickOnAnItemRunsIt) {
  // Row 6 is item 3. Column 60 is past the end of "Budget" but within the item's 30 columns, so
  // the whole bar takes clicks.
  term.Click(6, 60);
  EXPECT_FALSE(Run());
  EXPECT_EQ(ran, std::vector<int>{3});
}

TEST_F(MenuEngineTest, TheIdleProcedureKeepsRunningWhileNoKeyComes) {
  int idles = 0;
  screen.idle = [&](Console&) { ++idles; };
  term.Wait(3000).Key(kEsc);
  EXPECT_TRUE(Run());
  EXPECT_GE(idles, 4);
  EXPECT_LE(idles, 5);
}

TEST_F(MenuEngineTest, LayoutCheckSeesTwoItemsOnOneRow) {
  EXPECT_TRUE(CheckScreen(LayoutOf(screen)).empty());
  screen.items[1].row = 2;
  EXPECT_EQ(CheckScreen(LayoutOf(screen)).size(), 1u);
}

}  // namespace
}  // namespace qp::ui
