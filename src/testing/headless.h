#pragma once
// The headless backend for screen tests: a terminal that plays a script of input
// events and keeps the last image shown, a speaker that records its beeps, and
// helpers that read the screen back as text.
//
//   FakeClock clock;
//   HeadlessTerminal term(&clock);
//   term.Type("Smith").Key(ui::key::kEnter).Wait(600).Click(5, 12);
//   RunTheScreen(term, clock, ...);   // throws ScriptEnded once the script is used up
//   EXPECT_EQ(term.Text(3, 10, 5), "Total");
//
// Rows and columns of the helpers count from 1, as the screens do.

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "testing/fake_clock.h"
#include "ui/speaker.h"
#include "ui/terminal.h"

namespace qp::testing {

// Thrown by HeadlessTerminal::Poll when the program waits for input that the script
// will never give: an endless wait with nothing left, or idle polling that has gone on
// for longer than the idle limit with nothing left.
class ScriptEnded : public std::runtime_error {
 public:
  ScriptEnded() : std::runtime_error("the input script has ended") {}
};

class HeadlessTerminal : public ui::Terminal {
 public:
  // `clock` must outlive the terminal; waits advance it.
  explicit HeadlessTerminal(FakeClock* clock);

  // --- The script. Each call appends and returns *this for chaining.
  HeadlessTerminal& Key(ui::KeyCode key, bool shift = false);
  // Each character as its key: UTF-8 text, converted to PC bytes; a character the PC set
  // lacks throws std::invalid_argument (a typo in a test, not something to drop).
  HeadlessTerminal& Type(std::string_view utf8);
  HeadlessTerminal& Press(int row, int col, ui::MouseButton button = ui::MouseButton::kLeft,
                          bool shift = false);
  HeadlessTerminal& Release(int row, int col, ui::MouseButton button = ui::MouseButton::kLeft,
                            bool shift = false);
  // Press and release at the same place.
  HeadlessTerminal& Click(int row, int col, ui::MouseButton button = ui::MouseButton::kLeft,
                          bool shift = false);
  HeadlessTerminal& Mouse(const ui::MouseEvent& event);
  HeadlessTerminal& Resize();
  // Nothing arrives for `ms` milliseconds of fake time.
  HeadlessTerminal& Wait(int ms);

  // Events and waits still to come.
  size_t pending() const { return script_.size(); }
  void set_has_mouse(bool on) { has_mouse_ = on; }
  // Fake milliseconds after the script was used up at which Poll throws ScriptEnded
  // even when it was given a timeout (default 60 000).
  void set_idle_limit_ms(int64_t ms) { idle_limit_ms_ = ms; }
  // Called at the start of every Poll: the program is about to take input.
  void set_on_poll(std::function<void()> on_poll) { on_poll_ = std::move(on_poll); }

  // --- ui::Terminal
  void Present(const ui::ScreenImage& image) override;
  // Takes the next scripted event. A scripted wait runs on the fake clock from when it
  // is reached (a timed poll moves the clock up to its timeout, the program's SleepMs
  // counts too); with an empty script the clock advances by the timeout and Poll
  // returns false, and a wait forever throws ScriptEnded. So do 100 000 zero-timeout
  // polls in a row with the clock standing still (a loop that can never end).
  bool Poll(ui::InputEvent* event, int timeout_ms) override;
  bool HasMouse() const override { return has_mouse_; }
  void Suspend() override { ++suspends_; }
  void Resume() override { ++resumes_; }

  // --- Reading the screen back (the image of the last Present).
  const ui::ScreenImage& image() const { return image_; }
  int presents() const { return presents_; }
  int suspends() const { return suspends_; }
  int resumes() const { return resumes_; }
  // Row `row` (1..25) as UTF-8, all 80 columns.
  std::string Line(int row) const;
  // The 25 lines.
  std::vector<std::string> Lines() const;
  // The 25 lines joined with newlines, trailing blanks cut: for failure messages.
  std::string Dump() const;
  // `length` characters from (row, col) as UTF-8, cut at the end of the row.
  std::string Text(int row, int col, int length) const;
  // The PC byte and the colour attribute of one cell.
  uint8_t CharAt(int row, int col) const;
  uint8_t AttrAt(int row, int col) const;
  // The cursor, 1-based.
  int cursor_row() const { return image_.cursor_row + 1; }
  int cursor_col() const { return image_.cursor_col + 1; }
  bool cursor_visible() const { return image_.cursor_visible; }
  // Where UTF-8 `text` first shows on the screen (row-major, within one row);
  // false when it does not.
  bool Find(std::string_view text, int* row, int* col) const;

 private:
  struct Step {
    ui::InputEvent event;
    int wait_ms = 0;        // > 0: a wait instead of an event
    int64_t until_ms = -1;  // a wait: when it ends, once reached
  };
  const ui::Cell& At(int row, int col) const;

  FakeClock* clock_;
  std::function<void()> on_poll_;
  std::deque<Step> script_;
  ui::ScreenImage image_;
  bool has_mouse_ = true;
  int64_t idle_limit_ms_ = 60'000;
  int64_t idle_since_ms_ = -1;  // when the script was found used up
  int64_t last_poll_ms_ = -1;
  int64_t still_polls_ = 0;  // zero-timeout polls in a row with the clock standing still
  int presents_ = 0;
  int suspends_ = 0;
  int resumes_ = 0;
};

struct Beep {
  int pitch = 0;
  int length = 0;
  bool operator==(const Beep&) const = default;
};

class RecordingSpeaker : public ui::Speaker {
 public:
  void Beep(int pitch, int length) override { beeps_.push_back({pitch, length}); }
  const std::vector<testing::Beep>& beeps() const { return beeps_; }
  void clear() { beeps_.clear(); }

 private:
  std::vector<testing::Beep> beeps_;
};

}  // namespace qp::testing
