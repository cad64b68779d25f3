#include "platform/input_parser.h"

#include <gtest/gtest.h>

namespace qp::platform {
namespace {

namespace key = ui::key;
using ui::InputEvent;
using ui::KeyCode;
using Result = InputParser::Result;

// Everything the bytes give, with the ESC timeout let run out at the end.
std::vector<InputEvent> ParseAll(InputParser& p, std::string_view bytes) {
  p.Feed(bytes);
  std::vector<InputEvent> out;
  InputEvent e;
  for (;;) {
    Result r = p.Next(&e);
    if (r == Result::kNeedMore) r = p.Next(&e, /*timed_out=*/true);
    if (r != Result::kEvent) break;
    out.push_back(e);
  }
  return out;
}

std::vector<KeyCode> Keys(std::string_view bytes) {
  InputParser p;
  std::vector<KeyCode> keys;
  for (const InputEvent& e : ParseAll(p, bytes)) {
    keys.push_back(e.kind == InputEvent::Kind::kKey ? e.key : 0xFFFF);
  }
  return keys;
}

TEST(InputParser, DecodesKeys) {
  struct Case {
    std::string bytes;
    std::vector<KeyCode> keys;
  } cases[] = {
      // control bytes and text
      {"a\r\t\x7f\x08 ", {'a', key::kEnter, key::kTab, key::kBackspace, key::kBackspace, ' '}},
      {"\x01\x11\x1a", {key::Ctrl('A'), key::Ctrl('Q'), key::Ctrl('Z')}},
      {std::string("\0", 1), {key::kCtrlSpace}},
      {"é£─€x", {130, 156, 196, 'x'}},  // the euro has no PC byte: dropped
      {"\x1b", {key::kEsc}},
      {"\x1b\x1b", {key::kEsc, key::kEsc}},
      // Alt: ESC before the key
      {"\x1b"
       "d\x1b"
       "D\x1b"
       "7\x1b=",
       {key::Alt('D'), key::Alt('D'), key::Alt('7'), 1085}},
      {"\x1b[", {1024 + '['}},
      {"\x1bO", {key::Alt('O')}},
      // cursor and editing keys, plain and with Ctrl
      {"\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA\x1bOD",
       {key::kUp, key::kDown, key::kRight, key::kLeft, key::kUp, key::kLeft}},
      {"\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {key::kHome, key::kEnd, key::kHome, key::kEnd, key::kHome, key::kEnd, key::kHome,
        key::kEnd}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {key::kIns, key::kDel, key::kPgUp, key::kPgDn}},
      {"\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~\x1b[1;5D\x1b[1;5C",
       {key::kCtrlHome, key::kCtrlEnd, key::kCtrlPgUp, key::kCtrlPgDn, key::kCtrlLeft,
        key::kCtrlRight}},
      {"\x1b[Z", {key::kShiftTab}},
      // function keys in SS3, CSI 1;m P..S and CSI n;m ~ forms
      {"\x1bOP\x1bOS\x1b[15~\x1b[21~\x1b[23~\x1b[24~",
       {key::F(1), key::F(4), key::F(5), key::F(10), key::F(11), key::F(12)}},
      {"\x1b[1;2P\x1b[1;5Q\x1b[1;3R\x1b[15;2~\x1b[21;5~\x1b[17;3~\x1bO2S",
       {key::ShiftF(1), key::CtrlF(2), key::AltF(3), key::ShiftF(5), key::CtrlF(10), key::AltF(6),
        key::ShiftF(4)}},
      {"\x1bO1;5P\x1bO5R\x1bO;P", {key::CtrlF(1), key::CtrlF(3), key::F(1)}},
      // the keypad in application mode
      {"\x1bOk\x1bOm\x1bOj\x1bOM\x1bOq",
       {key::kGreyPlus, key::kGreyMinus, key::kGreyStar, key::kEnter, '1'}},
      // modified keys the plain bytes cannot tell apart
      {"\x1b[13;5u\x1b[13;2u\x1b[127;5u\x1b[27;5u\x1b[32;2u\x1b[27;2u",
       {key::kCtrlEnter, key::kShiftEnter, key::kCtrlBackspace, key::kCtrlEsc, key::kShiftSpace,
        key::kShiftEsc}},
      {"\x1b[27;5;13~\x1b[27;2;13~\x1b[27;5;127~\x1b[27;5;27~\x1b[27;2;32~\x1b[27;5;97~",
       {key::kCtrlEnter, key::kShiftEnter, key::kCtrlBackspace, key::kCtrlEsc, key::kShiftSpace,
        key::Ctrl('A')}},
      {"\x1b[27;3;100~\x1b[27;2;233~", {key::Alt('D'), 130}},
      // the progressive keyboard protocol: Esc, Alt and Ctrl with a letter, function keys
      {"\x1b[27u\x1b[97;3u\x1b[111;3u\x1b[100;4u\x1b[27;5u",
       {key::kEsc, key::Alt('A'), key::Alt('O'), key::Alt('D'), key::kCtrlEsc}},
      // Ctrl-letters as their control bytes: Ctrl-I is Tab, Ctrl-M Enter, Ctrl-[ Esc
      {"\x1b[99;5u\x1b[105;5u\x1b[109;5u\x1b[104;5u\x1b[91;5u\x1b[97;7u",
       {key::Ctrl('C'), key::kTab, key::kEnter, key::kBackspace, key::kEsc, key::Ctrl('A')}},
      {"\x1b[P\x1b[1;2Q\x1b[13~\x1b[18~\x1b[1;5S\x1b[9;2u\x1b[13;5u",
       {key::F(1), key::ShiftF(2), key::F(3), key::F(7), key::CtrlF(4), key::kShiftTab,
        key::kCtrlEnter}},
      // its own numbers for the keypad, lock modifiers (Caps 64, Num 128) ignored
      {"\x1b[57414u\x1b[57413u\x1b[57412u\x1b[57411u\x1b[57399u\x1b[57408u\x1b[57409u",
       {key::kEnter, key::kGreyPlus, key::kGreyMinus, key::kGreyStar, '0', '9', '.'}},
      {"\x1b[57417u\x1b[57421;129u\x1b[57426u\x1b[27;129u\x1b[97;67u",
       {key::kLeft, key::kPgUp, key::kDel, key::kEsc, key::Alt('A')}},
      // sub-fields: alternate keys and event types; releases and keys of no use dropped
      {"\x1b[97:65;4u\x1b[27;1:1u\x1b[27;1:3ua\x1b[57358u\x1b[57376u\x1b[57441;2ub",
       {key::Alt('A'), key::kEsc, 'a', 'b'}},
      // unknown or broken sequences are skipped, the keys around them kept
      {"a\x1b[99~b\x1b[?1;2cc\x1b[1;5Xd", {'a', 'b', 'c', 'd'}},
      {"\x1b[12\x01"
       "e",
       {key::Ctrl('A'), 'e'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Keys(c.bytes), c.keys) << testing::PrintToString(c.bytes);
}

TEST(InputParser, TakesTheKeyboardProtocolAnswerOutOfTheInput) {
  InputParser p;
  EXPECT_FALSE(p.TakeKeyboardAnswer());
  // The answer split across reads, with keys typed before and after it.
  InputEvent e;
  p.Feed("x\x1b[?");
  ASSERT_EQ(p.Next(&e), Result::kEvent);
  EXPECT_EQ(p.Next(&e), Result::kNeedMore);
  const auto events = ParseAll(p, "1u\x1b[27u");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].key, key::kEsc);
  EXPECT_EQ(p.TakeKeyboardAnswer(), 1);
  EXPECT_FALSE(p.TakeKeyboardAnswer());  // once
  EXPECT_TRUE(ParseAll(p, "\x1b[?u").empty());
  EXPECT_EQ(p.TakeKeyboardAnswer(), 0);  // flags 0: spoken, nothing on yet
  // Other private replies (device attributes) are no answer.
  EXPECT_TRUE(ParseAll(p, "\x1b[?62;22c\x1b[?1;2$y").empty());
  EXPECT_FALSE(p.TakeKeyboardAnswer());
}

TEST(InputParser, TellsShiftOnModifiedKeys) {
  InputParser p;
  auto events = ParseAll(p, "\x1b[1;2A\x1b[1;2P\x1b[Z\x1b[A");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ((std::array{events[0].key, events[1].key, events[2].key}),
            (std::array<KeyCode, 3>{key::kUp, key::ShiftF(1), key::kShiftTab}));
  EXPECT_TRUE(events[0].shift && events[1].shift && events[2].shift);
  EXPECT_FALSE(events[3].shift);
}

TEST(InputParser, DecodesMouseReports) {
  using ui::MouseButton;
  struct Case {
    std::string bytes;
    MouseButton button;
    bool pressed, motion, shift, alt, ctrl;
    int row, col;
  } cases[] = {
      {"\x1b[<0;12;5M", MouseButton::kLeft, true, false, false, false, false, 5, 12},
      {"\x1b[<0;12;5m", MouseButton::kLeft, false, false, false, false, false, 5, 12},
      {"\x1b[<2;80;25M", MouseButton::kRight, true, false, false, false, false, 25, 80},
      {"\x1b[<1;1;1M", MouseButton::kMiddle, true, false, false, false, false, 1, 1},
      {"\x1b[<4;3;2M", MouseButton::kLeft, true, false, true, false, false, 2, 3},
      {"\x1b[<24;3;2M", MouseButton::kLeft, true, false, false, true, true, 2, 3},
      {"\x1b[<32;140;40M", MouseButton::kLeft, true, true, false, false, false, 40, 140},
      {"\x1b[M !!", MouseButton::kLeft, true, false, false, false, false, 1, 1},
      {"\x1b[M\"p:", MouseButton::kRight, true, false, false, false, false, 26, 80},
      {"\x1b[M$+%", MouseButton::kLeft, true, false, true, false, false, 5, 11},
  };
  for (const Case& c : cases) {
    InputParser p;
    auto events = ParseAll(p, c.bytes);
    ASSERT_EQ(events.size(), 1u) << testing::PrintToString(c.bytes);
    const ui::MouseEvent& m = events[0].mouse;
    EXPECT_EQ(events[0].kind, InputEvent::Kind::kMouse);
    EXPECT_EQ(m.button, c.button) << testing::PrintToString(c.bytes);
    EXPECT_EQ((std::array{m.pressed, m.motion, m.shift, m.alt, m.ctrl}),
              (std::array{c.pressed, c.motion, c.shift, c.alt, c.ctrl}))
        << testing::PrintToString(c.bytes);
    EXPECT_EQ((std::array{m.row, m.col}), (std::array{c.row, c.col}));
  }
}

TEST(InputParser, MouseOddities) {
  // A move with no button held means nothing; the wheel scrolls by keys; an X10
  // release names the button pressed before it.
  EXPECT_EQ(Keys("\x1b[<35;4;4M\x1b[<64;4;4M\x1b[<65;4;4M"),
            (std::vector<KeyCode>{key::kUp, key::kDown}));
  InputParser p;
  auto events = ParseAll(p, "\x1b[M\"%%\x1b[M#%%");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].mouse.button, ui::MouseButton::kRight);
  EXPECT_FALSE(events[1].mouse.pressed);
}

TEST(InputParser, WaitsForTheRestOfASplitSequence) {
  struct Case {
    std::vector<std::string> reads;
    std::vector<KeyCode> keys;
  } cases[] = {
      {{"\x1b", "[A"}, {key::kUp}},      {{"\x1b[1;", "5H"}, {key::kCtrlHome}},
      {{"\x1b[<0;1", "0;3M"}, {0xFFFF}}, {{"\x1b[M", " ", "!!"}, {0xFFFF}},
      {{"\xc3", "\xa9"}, {130}},         {{"\x1b", "d"}, {key::Alt('D')}},
  };
  for (const Case& c : cases) {
    InputParser p;
    InputEvent e;
    std::vector<KeyCode> keys;
    for (const std::string& read : c.reads) {
      p.Feed(read);
      Result r;
      while ((r = p.Next(&e)) == Result::kEvent) {
        keys.push_back(e.kind == InputEvent::Kind::kKey ? e.key : 0xFFFF);
      }
      if (&read != &c.reads.back()) {
        EXPECT_EQ(r, Result::kNeedMore) << read;
      }
    }
    EXPECT_EQ(keys, c.keys) << testing::PrintToString(c.reads);
    EXPECT_FALSE(p.has_pending());
  }
}

TEST(InputParser, TimeoutSettlesAFragment) {
  InputParser p;
  InputEvent e;
  p.Feed("\x1b[1;");
  EXPECT_EQ(p.Next(&e), Result::kNeedMore);
  EXPECT_EQ(p.Next(&e, true), Result::kEmpty);  // the fragment is dropped
  p.Feed("\x1b");
  EXPECT_EQ(p.Next(&e), Result::kNeedMore);
  ASSERT_EQ(p.Next(&e, true), Result::kEvent);
  EXPECT_EQ(e.key, key::kEsc);
}

TEST(InputParser, SequencesOfTheTerminalDescriptionWin) {
  InputParser p;
  p.AddSequence("\x1b[[A", key::F(1));           // a console's F1
  p.AddSequence("\x1b[1;5H", key::kHome, true);  // overrides the built-in Ctrl-Home
  p.AddSequence("\x1b[[", key::F(2));            // a prefix of another: the longer wins
  p.AddSequence("x", key::F(3));                 // single bytes stay themselves
  std::vector<KeyCode> keys;
  auto events = ParseAll(p, "\x1b[[A\x1b[1;5H\x1b[[x");
  for (const InputEvent& e : events) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<KeyCode>{key::F(1), key::kHome, key::F(2), 'x'}));
  EXPECT_TRUE(events[1].shift);

  // A table sequence still being typed waits for its end.
  InputEvent e;
  p.Feed("\x1b[[");
  EXPECT_EQ(p.Next(&e), Result::kNeedMore);
  p.Feed("A");
  ASSERT_EQ(p.Next(&e), Result::kEvent);
  EXPECT_EQ(e.key, key::F(1));
}

}  // namespace
}  // namespace qp::platform
