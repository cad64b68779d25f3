/*
 * Checks the message box, menu drawing and console start-up on a rig with a scripted terminal.
 * Input is queued before the call that waits for it. Results are read in two places: the
 * terminal's rows still hold the picture shown while a message was open, while the console's
 * Screen is already back to what it was before.
 */
#include <gtest/gtest.h>

#include <string>

#include "console_fakes.h"
#include "ui/library.h"

namespace qp::ui {
namespace {

using testing::ConsoleRig;

TEST(MessageTest, WindowLayoutAndTheKeyStaysTheLastKey) {
  ConsoleRig rig;
  Screen& s = rig.console.screen();
  // The row of '#' runs under the box from edge to edge, so its ends show that nothing outside was
  // drawn over and its middle that closing restores what was covered.
  s.Write(13, 1, std::string(80, '#'), 7);
  s.PlaceCursor(5, 36);
  const Screen before = s;
  rig.terminal.Key(key::kIns, 10);

  EXPECT_EQ(
      ShowMessage(rig.console, "Table is empty - press Ins to add or any other key to exit").key(),
      key::kIns);
  EXPECT_EQ(rig.console.keyboard().LastKey(), key::kIns);

  // What the user saw: a 5 by 68 box at rows 11-15, columns 7-74.
  const std::string text = "Table is empty - press Ins to add or any other key to exit";
  // The text has 58 characters, which leaves (64 - 58) / 2 = 3 blanks on each side. The two extra
  // blanks and the cut to 64 allow for a text of odd length, where the division drops one.
  const std::string pad((64 - text.size()) / 2, ' ');
  EXPECT_EQ(rig.terminal.Row(12).substr(8, 64), (pad + text + pad + "  ").substr(0, 64));
  // Row takes a row counted from 1 but returns a string indexed from 0, so index 8 is column 9.
  // The prompt has 25 characters and is centred at (64 - 25) / 2 = 19.
  EXPECT_EQ(rig.terminal.Row(14).substr(8, 64).find("Press any key to continue"), 19u);
  EXPECT_EQ(static_cast<uint8_t>(rig.terminal.Row(11)[6]), 201);   // top-left corner
  EXPECT_EQ(static_cast<uint8_t>(rig.terminal.Row(15)[73]), 188);  // bottom-right corner
  EXPECT_EQ(rig.terminal.Row(13).substr(0, 6), "######");          // outside the box
  EXPECT_FALSE(rig.terminal.last.cursor_visible);

  // Closed again: the screen and cursor as before.
  EXPECT_EQ(s.Image().cells, before.Image().cells);
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_EQ(s.CursorRow(), 5);
}

TEST(MessageTest, AClickEndsTheMessage) {
  ConsoleRig rig;
  rig.terminal.Click(MouseButton::kLeft, 12, 40, true, 100);
  EXPECT_TRUE(ShowMessage(rig.console, "x").is_click());
}

// A text longer than the window's 64 columns is wrapped at blanks; the box grows down.
TEST(MessageWindowTest, LongTextWrapsOntoMoreRows) {
  ConsoleRig rig;
  Screen& s = rig.console.screen();
  const Screen before = s;
  rig.terminal.Key(key::kEnter, 10);
  ShowMessage(rig.console,
              "The report file TPM4711.TMP cannot be written: the disk is full or failing. Make "
              "room and try again.");
  // The first line stops after "full" at 63 characters, since " or" would make it 66. The second
  // line pushes the prompt from row 14 to 15 and the bottom border from 15 to 16.
  EXPECT_NE(rig.terminal.Row(12).find("cannot be written: the disk is full  "), std::string::npos);
  EXPECT_NE(rig.terminal.Row(13).find("  or failing. Make room and try again.  "), std::string::npos);
  EXPECT_NE(rig.terminal.Row(15).find("Press any key to continue"), std::string::npos);
  EXPECT_EQ(static_cast<uint8_t>(rig.terminal.Row(16)[73]), 188);  // bottom-right corner
  EXPECT_EQ(s.Image().cells, before.Image().cells);
}

TEST(MenuDrawTest, ItemsWithHotLetters) {
  ConsoleRig rig;
  // After the hot letter come row, column, bar width, colour and text.
  const MenuItem items[] = {
      {'1', 2, 48, 30, 30, "1-Set date"},
      {'N', 4, 48, 30, 30, "2-Set family-business Name"},
      {'Z', 6, 48, 12, 30, "3-Update"},  // no Z in the text: no hot letter drawn
  };
  SetHotLetterColour(rig.console, 0x1C);
  DrawMenu(rig.console, items);
  Screen& s = rig.console.screen();
  EXPECT_EQ(s.Text(2, 48, 30), "1-Set date                    ");
  EXPECT_EQ(s.At(2, 48).attr, 0x1C);
  EXPECT_EQ(s.At(2, 49).attr, 30);
  // The hot letter is matched by case when drawn: the small n at offset 17 is passed over for the
  // N at offset 22.
  EXPECT_EQ(s.At(4, 48 + 22).attr, 0x1C);  // the N of "Name", not the n of "business"
  EXPECT_EQ(s.At(4, 48 + 17).attr, 30);
  for (int c = 48; c < 60; ++c) EXPECT_EQ(s.At(6, c).attr, 30);
  EXPECT_EQ(s.At(6, 60).attr, 7);  // the bar is 12 wide

  DrawMenuItem(rig.console, items[0], 112);  // the bar
  EXPECT_EQ(s.At(2, 60).attr, 112);
  // The low four bits of an attribute are the foreground and the high ones the background: C from
  // 0x1C and 7 from 112 (0x70) give 0x7C.
  EXPECT_EQ(s.At(2, 48).attr, 0x7C);  // hot foreground on the bar's background
}

}  // namespace
}  // namespace qp::ui

namespace qp::ui {
namespace {

TEST(StartUpTest, PreparesScreenKeysTextsAndIdle) {
  testing::ConsoleRig rig;
  // Old text, a visible cursor and an empty alias set are planted first, so the checks below hold
  // only if StartUpConsole resets them.
  rig.console.keyboard().RestoreAliases(KeyAliases{});
  rig.console.screen().Write(1, 1, "old", 30);
  rig.console.screen().PlaceCursor(3, 3);
  StartUpConsole(rig.console);

  EXPECT_EQ(rig.console.screen().Text(1, 1, 3), "   ");
  EXPECT_EQ(rig.console.screen().At(1, 1).attr, 7);
  EXPECT_FALSE(rig.console.screen().CursorVisible());
  EXPECT_TRUE(rig.globals.MousePresent);
  EXPECT_EQ(rig.console.keyboard().Aliases(), KeyAliases::ProgramDefaults());
  const ModeTexts& t = rig.globals.mode_texts;
  EXPECT_EQ(t.ForAction(RecordAction::kAdd), "     Adding a new record      ");
  EXPECT_EQ(t.ForAction(RecordAction::kChange), "  Editing an existing record  ");
  EXPECT_EQ(t.ForAction(RecordAction::kDelete), "    Press ENTER to DELETE     ");
  EXPECT_EQ(t.duplicate, "   This key already exists    ");
  EXPECT_EQ(t.ForAction(RecordAction::kSelect), "Press ENTER to select");
  EXPECT_EQ(t.ForAction(RecordAction::kNone), "");

  rig.terminal.Click(MouseButton::kLeft, 2, 2, true, 30);
  EXPECT_TRUE(rig.console.ReadEvent(100).is_click());
}

}  // namespace
}  // namespace qp::ui
