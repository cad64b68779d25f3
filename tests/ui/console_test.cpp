/*
 * Checks how the console turns raw key and mouse events into what its callers read, and when it
 * shows the screen. Tests queue events in the rig's terminal, then call ReadKey or ReadEvent; that
 * read takes the events in and updates the last key, press position, button and shift state, which
 * the test inspects afterwards. Time passes only on the rig's clock, so timeouts, idle intervals
 * and double-click gaps come out exact.
 */
#include "ui/console.h"

#include <gtest/gtest.h>

#include "console_fakes.h"
#include "ui/library.h"

namespace qp::ui {
namespace {

using testing::ConsoleRig;

TEST(ConsoleTest, TypedAheadKeysAreTakenWithoutShowingTheScreen) {
  ConsoleRig rig;
  rig.terminal.Key(key::kF2);
  rig.terminal.Key('x');
  rig.console.screen().Write(1, 1, "changed", 7);
  EXPECT_EQ(rig.console.ReadKey(), key::kCtrlEnter);  // through the start-up aliases
  EXPECT_EQ(rig.console.keyboard().LastKey(), key::kCtrlEnter);
  EXPECT_EQ(rig.console.ReadKey(), 'x');
  EXPECT_EQ(rig.terminal.presents, 0);

  // Nothing waiting: the screen is shown once, and not again while unchanged.
  EXPECT_EQ(rig.console.ReadKey(100), 0);
  EXPECT_EQ(rig.console.ReadKey(100), 0);
  EXPECT_EQ(rig.terminal.presents, 1);
  EXPECT_EQ(rig.terminal.Row(1).substr(0, 7), "changed");
  EXPECT_EQ(rig.console.keyboard().LastKey(), 'x');  // a timeout leaves the last key alone
  // Writing to the screen makes it due for showing again, so the next wait raises the count from 1
  // to 2.
  rig.console.screen().Write(2, 1, "again", 7);
  EXPECT_EQ(rig.console.ReadKey(100), 0);
  EXPECT_EQ(rig.terminal.presents, 2);
}

TEST(ConsoleTest, IdleProcedureRunsAtItsIntervalWhileWaiting) {
  ConsoleRig rig;
  int runs = 0;
  // A run outside a key wait would add 100, so the totals also prove that InKeyWait() holds during
  // the runs. Waiting 2000 ms at an interval of 500 gives 4; the 700 ms before 'k' has room for
  // one more, giving 5.
  rig.console.SetIdle([&](Console& c) { runs += c.InKeyWait() ? 1 : 100; }, 500);
  EXPECT_EQ(rig.console.ReadKey(2000), 0);
  EXPECT_EQ(runs, 4);
  rig.terminal.Key('k', 700);
  EXPECT_EQ(rig.console.ReadKey(), 'k');
  EXPECT_EQ(runs, 5);
  EXPECT_FALSE(rig.terminal.exhausted);
}

struct PressCase {
  const char* name;
  MouseButton button;
  bool events;  // read with ReadEvent (else ReadKey: keys only)
  bool mouse;   // a mouse was found
  bool click;   // what the read gives is a click
};

TEST(ConsoleTest, APressBecomesOneClick) {
  const PressCase cases[] = {
      {"left", MouseButton::kLeft, true, true, true},
      {"right", MouseButton::kRight, true, true, true},
      {"middle", MouseButton::kMiddle, true, true, true},
      {"keys only", MouseButton::kLeft, false, true, false},
      {"no mouse", MouseButton::kLeft, true, false, false},
  };
  for (const PressCase& c : cases) {
    ConsoleRig rig;
    rig.terminal.mouse = c.mouse;
    // The rig's constructor already looked for a mouse while the flag was still true, so the look
    // is repeated for the "no mouse" case to take effect.
    rig.console.InitMouse();
    rig.terminal.Click(c.button, 7, 12, true, 100);
    rig.terminal.Click(c.button, 7, 12, false, 50);
    // Wraps both kinds of read in an Event so the checks below can be shared. A ReadKey that times
    // out returns 0, and an Event made from key 0 must count as none.
    const auto read = [&rig, &c] {
      return c.events ? rig.console.ReadEvent(1000) : Event::Key(rig.console.ReadKey(1000));
    };
    const Event e = read();
    EXPECT_EQ(e.is_click(), c.click) << c.name;
    if (c.click) {
      EXPECT_EQ(e.click(), (Click{c.button, 7, 12, false, false})) << c.name;
    } else {
      EXPECT_TRUE(e.none()) << c.name;
    }
    // The press is recorded even where the read gave no click, so these hold for the "keys only"
    // and "no mouse" cases too.
    EXPECT_EQ(rig.console.PressRow(), 7) << c.name;
    EXPECT_EQ(rig.console.PressCol(), 12) << c.name;
    EXPECT_EQ(rig.console.LastButton(), c.button) << c.name;
    // One press gives one click, however long the wait goes on.
    EXPECT_TRUE(read().none()) << c.name;
  }
}

TEST(ConsoleTest, APressTypedAheadOfKeysComesFirst) {
  ConsoleRig rig;
  rig.terminal.mouse = true;
  rig.console.InitMouse();
  rig.terminal.Click(MouseButton::kLeft, 7, 12, true);
  rig.terminal.Click(MouseButton::kLeft, 7, 12, false);
  rig.terminal.Key('x');
  EXPECT_TRUE(rig.console.ReadEvent().is_click());
  // The release between the press and the key yields no event of its own.
  EXPECT_EQ(rig.console.ReadEvent().key(), 'x');
}

TEST(ConsoleTest, APressMadeWhileOnlyKeysAreReadIsAnsweredByTheNextEventRead) {
  ConsoleRig rig;
  rig.terminal.Click(MouseButton::kLeft, 4, 9, true);
  rig.terminal.Key('k', 10);
  EXPECT_EQ(rig.console.ReadKey(), 'k');  // the press waits
  // The script is empty by now and the read may not wait, so this click can only come from the
  // press the console kept.
  const Event e = rig.console.ReadEvent(0);
  ASSERT_TRUE(e.is_click());
  EXPECT_EQ(e.click().row, 4);
}

TEST(ConsoleTest, MouseStateAndDoubleClick) {
  ConsoleRig rig;
  Console& c = rig.console;
  struct Step {
    bool pressed;
    int after_ms;
    bool down, double_click;
  };
  // Presses fall at 0, 150 and 600 ms. The second is close enough to the first to be a double
  // click; the third comes 450 ms after the second and is not. The double-click state outlasts the
  // release and is decided anew by the next press.
  const Step steps[] = {
      {true, 0, true, false},     // first press
      {false, 50, false, false},  // release
      {true, 100, true, true},    // second press 150 ms after the first: within 20 hundredths
      {false, 50, false, true},  {true, 400, true, false},  // too late
  };
  for (const Step& s : steps) {
    // The column varies with the delay, so the final press, after 400 ms, lands at 4 + 400 / 50 =
    // 12, the column tested below.
    rig.terminal.Click(MouseButton::kLeft, 3, 4 + s.after_ms / 50, s.pressed, s.after_ms);
    // Waiting exactly as long as the event's delay is just enough to take it in.
    c.ReadKey(s.after_ms);
    EXPECT_EQ(c.MouseButtonDown(), s.down);
    EXPECT_EQ(c.DoubleClicked(), s.double_click) << s.after_ms;
  }
  EXPECT_TRUE(c.MousePressed());
  EXPECT_TRUE(c.PressInside(Area{3, 1, 3, 80}));
  EXPECT_TRUE(c.PressInside(Area{1, 12, kRows, 12}));
  EXPECT_FALSE(c.PressInside(Area{4, 1, kRows, kCols}));
  c.ClearPress();
  EXPECT_FALSE(c.MousePressed());
  EXPECT_TRUE(c.MouseButtonDown());  // still held

  // A press outside the limits is moved to the nearest edge: row 2 becomes 5 and column 70 becomes
  // 60.
  c.LimitMouse(Area{5, 10, 20, 60});
  rig.terminal.Click(MouseButton::kLeft, 2, 70);
  c.ReadKey(0);
  EXPECT_EQ(c.PressRow(), 5);
  EXPECT_EQ(c.PressCol(), 60);
}

TEST(ConsoleTest, ShiftStateAndBeep) {
  ConsoleRig rig;
  InputEvent e;
  e.kind = InputEvent::Kind::kKey;
  e.key = key::kTab;
  e.shift = true;
  rig.terminal.Script(e);
  rig.console.ReadKey();
  // The event carries a single shift flag, so both sides report held until a key arrives without
  // it.
  EXPECT_TRUE(LeftShiftHeld(rig.console));
  EXPECT_TRUE(RightShiftHeld(rig.console));
  rig.terminal.Key('a');
  rig.console.ReadKey();
  EXPECT_FALSE(LeftShiftHeld(rig.console));
  rig.console.Beep(600, 50);
  ASSERT_EQ(rig.speaker.beeps.size(), 1u);
  EXPECT_EQ(rig.speaker.beeps[0], std::make_pair(600, 50));
}

}  // namespace
}  // namespace qp::ui
