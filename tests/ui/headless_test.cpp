/*
 * Runs the scripted terminal, its clock and the recording speaker directly, with no console or
 * form on top. Keys, clicks and waits are queued first, and Poll then hands them out one event at
 * a time. A poll that times out moves the shared FakeClock forward instead of sleeping, so elapsed
 * times can be compared exactly. Output goes in through Present and is read back as UTF-8 text at
 * rows and columns counted from 1.
 */
#include "testing/headless.h"

#include <gtest/gtest.h>

namespace qp::testing {
namespace {

using ui::InputEvent;

TEST(FakeClock, AdvancesTimeOfDayAcrossMidnightAndMonthEnd) {
  FakeClock clock;
  ui::LocalDateTime t;
  t.year = 2000, t.month = 2, t.day = 29, t.hour = 23, t.minute = 59, t.second = 59;
  t.hundredths = 50;
  clock.SetNow(t);
  clock.SleepMs(600);
  const ui::LocalDateTime n = clock.Now();
  // 50 hundredths plus 600 ms make 110: 10 remain and one second carries through to the day. 2000
  // is a leap year, so the day after the 29th is 1 March.
  EXPECT_EQ((std::array{n.year, n.month, n.day, n.hour, n.minute, n.second, n.hundredths}),
            (std::array{2000, 3, 1, 0, 0, 0, 10}));
  EXPECT_EQ(clock.MonotonicMs(), 600);
}

TEST(HeadlessTerminal, PlaysTheScriptAndAdvancesTheClockInWaits) {
  FakeClock clock;
  HeadlessTerminal term(&clock);
  term.Type("é").Wait(700).Key(ui::key::kEnter).Click(3, 4, ui::MouseButton::kRight, true);

  InputEvent e;
  ASSERT_TRUE(term.Poll(&e, -1));
  // The two UTF-8 bytes of é arrive as one key, its code page 437 value.
  EXPECT_EQ(e.key, 130);
  // A 500 ms idle poll runs into the 700 ms wait: times out, then the rest of the wait.
  EXPECT_FALSE(term.Poll(&e, 500));
  EXPECT_EQ(clock.MonotonicMs(), 500);
  ASSERT_TRUE(term.Poll(&e, 500));
  // 500 ms went by in the timed-out poll, so only 200 of the next 500 are used.
  EXPECT_EQ(clock.MonotonicMs(), 700);
  EXPECT_EQ(e.key, ui::key::kEnter);
  ASSERT_TRUE(term.Poll(&e, 0));
  EXPECT_EQ(e.kind, InputEvent::Kind::kMouse);
  EXPECT_TRUE(e.mouse.pressed && e.mouse.shift);
  EXPECT_EQ(e.mouse.button, ui::MouseButton::kRight);
  EXPECT_EQ((std::array{e.mouse.row, e.mouse.col}), (std::array{3, 4}));
  // One Click queues two events, the press and then the release.
  ASSERT_TRUE(term.Poll(&e, 0));
  EXPECT_FALSE(e.mouse.pressed);
  EXPECT_EQ(term.pending(), 0u);
}

TEST(HeadlessTerminal, TheProgramsOwnSleepUsesUpAScriptedWait) {
  FakeClock clock;
  HeadlessTerminal term(&clock);
  term.Wait(300).Key('x');
  InputEvent e;
  EXPECT_FALSE(term.Poll(&e, 0));  // the wait starts now
  clock.SleepMs(200);
  EXPECT_FALSE(term.Poll(&e, 0));
  clock.SleepMs(100);
  ASSERT_TRUE(term.Poll(&e, 0));
  EXPECT_EQ(e.key, 'x');
  EXPECT_EQ(clock.MonotonicMs(), 300);
}

TEST(HeadlessTerminal, AnEmptyScriptEndsTheRunInsteadOfHanging) {
  FakeClock clock;
  HeadlessTerminal term(&clock);
  InputEvent e;
  EXPECT_FALSE(term.Poll(&e, 250));  // an idle tick just lets time pass
  EXPECT_EQ(clock.MonotonicMs(), 250);
  EXPECT_THROW(term.Poll(&e, -1), ScriptEnded);

  term.set_idle_limit_ms(2000);
  EXPECT_THROW(
      {
        for (;;) term.Poll(&e, 500);
      },
      ScriptEnded);
  EXPECT_THROW(
      {
        for (;;) term.Poll(&e, 0);
      },
      ScriptEnded);
  // Also with a wait scripted that a loop without sleeps never lets run.
  HeadlessTerminal waiting(&clock);
  // Polls with timeout 0 leave the clock still, so the 100 ms never pass and 'x' never comes due.
  waiting.Wait(100).Key('x');
  EXPECT_THROW(
      {
        for (;;) waiting.Poll(&e, 0);
      },
      ScriptEnded);
}

TEST(HeadlessTerminal, ReadsTheScreenBackAsText) {
  FakeClock clock;
  HeadlessTerminal term(&clock);
  EXPECT_THROW(term.Type("✓"), std::invalid_argument);

  ui::ScreenImage img;
  const char box[] = "\xC9\xCD\xBB Total \x1E";
  // Cells count from 0: [2][9] is row 3, column 10 for Text and AttrAt.
  for (int i = 0; box[i]; ++i) img.cells[2][9 + i] = {static_cast<uint8_t>(box[i]), 30};
  img.cursor_visible = true;
  img.cursor_row = 24, img.cursor_col = 79;
  term.Present(img);

  EXPECT_EQ(term.Text(3, 10, 11), "╔═╗ Total ▲");
  // Only columns 78 to 80 exist, so ten requested columns give three.
  EXPECT_EQ(term.Text(3, 78, 10), "   ");
  EXPECT_EQ(term.AttrAt(3, 10), 30);
  EXPECT_EQ(term.AttrAt(3, 9), 7);
  // The raw byte 0x1E, which happens to equal the attribute 30.
  EXPECT_EQ(term.CharAt(3, 20), 30);
  EXPECT_EQ(term.Line(3).substr(0, 9), "         ");
  int row = 0, col = 0;
  ASSERT_TRUE(term.Find("Total", &row, &col));
  EXPECT_EQ((std::array{row, col}), (std::array{3, 14}));
  EXPECT_FALSE(term.Find("Totals", &row, &col));
  EXPECT_EQ((std::array{term.cursor_row(), term.cursor_col()}), (std::array{25, 80}));
  EXPECT_THROW(term.CharAt(26, 1), std::out_of_range);
}

TEST(RecordingSpeaker, KeepsTheTune) {
  RecordingSpeaker speaker;
  ui::Speaker& s = speaker;
  s.Beep(600, 50);
  s.Beep(500, 30);
  EXPECT_EQ(speaker.beeps(), (std::vector<Beep>{{600, 50}, {500, 30}}));
}

}  // namespace
}  // namespace qp::testing
