/*
 * Joins terminal input, screen output and the idle procedure into one waiting loop. Events from
 * the terminal pass through Take, which queues keys and records mouse state; Read then hands out a
 * queued key or turns the recorded press into a click. Before it waits, Read runs the idle
 * procedure if due and then shows the screen, so what that procedure drew becomes visible. Output
 * is skipped while the screen's version equals the one last shown.
 */
#include "ui/console.h"

#include <algorithm>

namespace qp::ui {

Console::Console(Terminal& terminal, Speaker& speaker, Clock& clock, Globals& globals)
    : terminal_(terminal), speaker_(speaker), clock_(clock), globals_(globals) {
  idle_last_ms_ = clock_.MonotonicMs();
}

void Console::Present() {
  if (screen_.Version() == presented_version_) return;
  terminal_.Present(screen_.Image());
  presented_version_ = screen_.Version();
}

void Console::Take(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::kKey:
      shift_ = event.shift;
      keyboard_.Press(event.key);
      break;
    case InputEvent::Kind::kMouse: {
      const MouseEvent& m = event.mouse;
      mouse_.row = std::clamp(m.row, limit_.top, limit_.bottom);
      mouse_.col = std::clamp(m.col, limit_.left, limit_.right);
      // Movement updates the position above but neither the buttons nor the recorded press.
      if (m.motion || m.button == MouseButton::kNone) break;
      if (!m.pressed) {
        // `pressed` is left alone, so a press released before anyone reads it still becomes a
        // click.
        mouse_.down = false;
        mouse_.held = MouseButton::kNone;
        break;
      }
      const int64_t now = clock_.MonotonicMs();
      // Worked out before the button and time are overwritten below. With DoubleClickTime at 50
      // the limit is 500 ms: a same-button press at 1500 after one at 1000 counts, one at 1501
      // does not. The starting press_ms of -1 keeps the first press from counting.
      mouse_.double_click = mouse_.press_ms >= 0 && m.button == mouse_.button &&
                            now - mouse_.press_ms <= globals_.DoubleClickTime * 10;
      mouse_.down = true;
      mouse_.held = m.button;
      mouse_.pressed = true;
      mouse_.button = m.button;
      mouse_.press_row = mouse_.row;
      mouse_.press_col = mouse_.col;
      mouse_.press_shift = m.shift;
      mouse_.press_ms = now;
      shift_ = m.shift;
      break;
    }
    case InputEvent::Kind::kResize:
      presented_version_ = 0;  // show everything again
      break;
    case InputEvent::Kind::kNone:
      break;
  }
}

bool Console::KeyWaiting() {
  InputEvent event;
  while (!keyboard_.HasKey() && terminal_.Poll(&event, 0)) {
    // Only a press that arrives during this call stops the loop. One left unanswered earlier does
    // not, so a key-only reader still reaches the keys behind it.
    const bool was_pressed = mouse_.pressed;
    Take(event);
    if (!was_pressed && mouse_.pressed) break;  // the press is answered before later keys
  }
  return keyboard_.HasKey();
}

void Console::RunIdleIfDue(bool force) {
  // The idle procedure gets the console and may read keys itself; in_idle_ keeps that from
  // starting it again inside itself.
  if (!idle_ || in_idle_) return;
  const int64_t now = clock_.MonotonicMs();
  if (!force && now - idle_last_ms_ < idle_interval_ms_) return;
  idle_last_ms_ = now;
  in_idle_ = true;
  idle_(*this);
  in_idle_ = false;
}

bool Console::TakeClick(Click* click) {
  if (!globals_.MousePresent || !mouse_.pressed) return false;
  ClearPress();  // one press gives one click
  *click = Click{mouse_.button, mouse_.press_row, mouse_.press_col, mouse_.press_shift,
                 mouse_.double_click};
  ShowMouseCursor();
  return true;
}

KeyCode Console::ReadKey() {
  return ReadKey(-1);
}

KeyCode Console::ReadKey(int timeout_ms) {
  return Read(timeout_ms, /*clicks=*/false).key();
}

Event Console::ReadEvent(int timeout_ms) {
  return Read(timeout_ms, /*clicks=*/true);
}

Event Console::Read(int timeout_ms, bool clicks) {
  if (KeyWaiting()) return Event::Key(keyboard_.Take());
  in_key_wait_ = true;
  const int64_t start = clock_.MonotonicMs();
  Click click;
  bool clicked = false;
  for (;;) {
    // A press is answered at once: one taken in ahead of typed keys comes before them.
    if (clicks && TakeClick(&click)) {
      clicked = true;
      break;
    }
    RunIdleIfDue(false);
    // The idle procedure may have queued a key, which is answered without waiting.
    if (keyboard_.HasKey()) break;
    Present();
    const int64_t now = clock_.MonotonicMs();
    // Waits until the idle procedure is due or the timeout ends, whichever is sooner. Last run at
    // 1000, interval 500 and now 1200 give 300; a 200 ms timeout started at 1100 leaves 100, so it
    // waits 100. The minimum of 1 keeps an overdue run from giving a negative wait, which stands
    // for no limit.
    int wait = idle_
                   ? static_cast<int>(std::max<int64_t>(idle_last_ms_ + idle_interval_ms_ - now, 1))
                   : -1;
    if (timeout_ms >= 0) {
      const int64_t left = start + timeout_ms - now;
      if (left <= 0) break;
      wait = wait < 0 ? static_cast<int>(left) : static_cast<int>(std::min<int64_t>(wait, left));
    }
    InputEvent event;
    if (terminal_.Poll(&event, wait)) Take(event);
    if (keyboard_.HasKey()) break;
  }
  in_key_wait_ = false;
  if (clicked) return Event::Clicked(click);
  return keyboard_.HasKey() ? Event::Key(keyboard_.Take()) : Event();
}

void Console::SetIdle(std::function<void(Console&)> idle, int interval_ms) {
  idle_ = std::move(idle);
  // At least 1 ms, so a zero or negative interval cannot make the procedure due on every pass.
  idle_interval_ms_ = std::max(interval_ms, 1);
  idle_last_ms_ = clock_.MonotonicMs();
}

void Console::Beep(int pitch, int length) {
  speaker_.Beep(pitch, length);
}

void Console::Suspend() {
  terminal_.Suspend();
}

void Console::Resume() {
  terminal_.Resume();
  // Resetting the version makes Present send the image even when the screen did not change.
  presented_version_ = 0;
  Present();
}

bool Console::InitMouse() {
  globals_.MousePresent = terminal_.HasMouse();
  // Also drops a press not yet answered and the time of the last one, so the next press cannot be
  // a double click.
  mouse_ = MouseState{};
  limit_ = Area{};
  return globals_.MousePresent;
}

void Console::PlaceMouseCursor(int row, int col) {
  mouse_.row = std::clamp(row, 1, kRows);
  mouse_.col = std::clamp(col, 1, kCols);
}

void Console::LimitMouse(const Area& area) {
  const int top = std::clamp(area.top, 1, kRows);
  const int left = std::clamp(area.left, 1, kCols);
  // Bottom and right are held at or beyond top and left, because std::clamp in Take needs ordered
  // bounds. An area with top 10 and bottom 5 becomes the single row 10.
  limit_ =
      Area{top, left, std::clamp(area.bottom, top, kRows), std::clamp(area.right, left, kCols)};
}

void Console::ClearPress() {
  mouse_.pressed = false;
}

bool Console::PressInside(const Area& area) const {
  return area.Contains(mouse_.press_row, mouse_.press_col);
}

}  // namespace qp::ui
