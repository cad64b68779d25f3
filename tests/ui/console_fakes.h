#pragma once
// Small stand-ins for the terminal, clock and speaker: the terminal plays a script
// of input events and keeps what was presented; the clock moves only when the
// terminal waits.

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "ui/console.h"

namespace qp::ui::testing {

class FakeClock : public Clock {
 public:
  int64_t MonotonicMs() override { return now_ms; }
  LocalDateTime Now() override { return LocalDateTime{}; }
  void SleepMs(int ms) override { now_ms += ms; }
  int64_t now_ms = 1000;
};

class FakeSpeaker : public Speaker {
 public:
  void Beep(int pitch, int length) override { beeps.emplace_back(pitch, length); }
  std::vector<std::pair<int, int>> beeps;
};

class FakeTerminal : public Terminal {
 public:
  explicit FakeTerminal(FakeClock& clock) : clock_(clock) {}

  // An event that arrives `after_ms` after the previous one was taken.
  void Script(InputEvent e, int after_ms = 0) { script_.push_back({after_ms, e}); }
  void Key(KeyCode k, int after_ms = 0) {
    InputEvent e;
    e.kind = InputEvent::Kind::kKey;
    e.key = k;
    Script(e, after_ms);
  }
  void Click(MouseButton b, int row, int col, bool pressed = true, int after_ms = 0) {
    InputEvent e;
    e.kind = InputEvent::Kind::kMouse;
    e.mouse.button = b;
    e.mouse.pressed = pressed;
    e.mouse.row = row;
    e.mouse.col = col;
    Script(e, after_ms);
  }

  void Present(const ScreenImage& image) override {
    ++presents;
    last = image;
    shown.push_back(image);
  }
  bool Poll(InputEvent* event, int timeout_ms) override {
    if (script_.empty()) {
      if (timeout_ms < 0) {  // nothing would ever come: end the wait instead of hanging
        exhausted = true;
        event->kind = InputEvent::Kind::kKey;
        event->key = key::kEsc;
        return true;
      }
      clock_.now_ms += timeout_ms;
      return false;
    }
    auto& [after, e] = script_.front();
    if (timeout_ms >= 0 && after > timeout_ms) {
      after -= timeout_ms;
      clock_.now_ms += timeout_ms;
      return false;
    }
    clock_.now_ms += after;
    *event = e;
    script_.pop_front();
    return true;
  }
  bool HasMouse() const override { return mouse; }
  void Suspend() override {}
  void Resume() override {}

  // The text of a row (1-based) of the last image presented, or of `image`, as
  // PC-character-set bytes.
  std::string Row(int row) const { return RowOf(last, row); }
  static std::string RowOf(const ScreenImage& image, int row) {
    std::string s;
    for (const Cell& c : image.cells[row - 1]) s.push_back(static_cast<char>(c.ch));
    return s;
  }

  bool mouse = true;
  int presents = 0;
  bool exhausted = false;
  ScreenImage last;
  std::vector<ScreenImage> shown;  // every image presented, oldest first

 private:
  FakeClock& clock_;
  std::deque<std::pair<int, InputEvent>> script_;
};

// A console over the fakes, with the start-up aliases and a mouse.
struct ConsoleRig {
  ConsoleRig() : terminal(clock), console(terminal, speaker, clock, globals) {
    console.keyboard().RestoreAliases(KeyAliases::ProgramDefaults());
    console.InitMouse();
  }
  FakeClock clock;
  FakeSpeaker speaker;
  FakeTerminal terminal;
  Globals globals;
  Console console;
};

}  // namespace qp::ui::testing
