/*
 * Plays a queue of scripted steps to the program through Poll and keeps the last presented image
 * for reading back. Script calls append steps, and Poll takes them from the front, moving the
 * shared fake clock in place of real waiting. Once the queue is empty, Poll lets time pass until
 * the idle limit ends the run with ScriptEnded. The reading helpers turn 1-based positions into
 * cells and PC bytes into UTF-8.
 */
#include "testing/headless.h"

#include <algorithm>

#include "platform/pc_charset.h"

namespace qp::testing {
namespace {

// Zero-timeout polls at one fake instant before a busy loop counts as hung.
constexpr int64_t kMaxStillPolls = 100'000;

ui::InputEvent KeyEvent(ui::KeyCode key, bool shift) {
  ui::InputEvent e;
  e.kind = ui::InputEvent::Kind::kKey;
  e.key = key;
  e.shift = shift;
  return e;
}

ui::MouseEvent MouseAt(int row, int col, ui::MouseButton button, bool pressed, bool shift) {
  ui::MouseEvent m;
  m.button = button;
  m.pressed = pressed;
  m.row = row;
  m.col = col;
  m.shift = shift;
  return m;
}

}  // namespace

HeadlessTerminal::HeadlessTerminal(FakeClock* clock) : clock_(clock) {}

HeadlessTerminal& HeadlessTerminal::Key(ui::KeyCode key, bool shift) {
  script_.push_back({KeyEvent(key, shift)});
  return *this;
}

HeadlessTerminal& HeadlessTerminal::Type(std::string_view utf8) {
  while (!utf8.empty()) {
    char32_t u = 0;
    const int used = platform::DecodeUtf8(utf8, &u);
    if (used <= 0) throw std::invalid_argument("Type: malformed UTF-8");
    const auto pc = platform::UnicodeToPc(u);
    if (!pc) throw std::invalid_argument("Type: a character with no PC byte");
    // The PC byte itself serves as the key code. Characters before a bad one are already queued
    // when Type throws.
    Key(*pc);
    utf8.remove_prefix(used);
  }
  return *this;
}

HeadlessTerminal& HeadlessTerminal::Press(int row, int col, ui::MouseButton button, bool shift) {
  return Mouse(MouseAt(row, col, button, true, shift));
}

HeadlessTerminal& HeadlessTerminal::Release(int row, int col, ui::MouseButton button, bool shift) {
  return Mouse(MouseAt(row, col, button, false, shift));
}

HeadlessTerminal& HeadlessTerminal::Click(int row, int col, ui::MouseButton button, bool shift) {
  return Press(row, col, button, shift).Release(row, col, button, shift);
}

HeadlessTerminal& HeadlessTerminal::Mouse(const ui::MouseEvent& event) {
  Step s;
  s.event.kind = ui::InputEvent::Kind::kMouse;
  s.event.mouse = event;
  script_.push_back(s);
  return *this;
}

HeadlessTerminal& HeadlessTerminal::Resize() {
  Step s;
  s.event.kind = ui::InputEvent::Kind::kResize;
  script_.push_back(s);
  return *this;
}

HeadlessTerminal& HeadlessTerminal::Wait(int ms) {
  // Poll takes a step with wait_ms 0 for an event, so a wait of zero or less must not be queued.
  if (ms > 0) script_.push_back({ui::InputEvent{}, ms});
  return *this;
}

void HeadlessTerminal::Present(const ui::ScreenImage& image) {
  image_ = image;
  ++presents_;
}

bool HeadlessTerminal::Poll(ui::InputEvent* event, int timeout_ms) {
  if (on_poll_) on_poll_();
  // Read after the hook, so time the hook lets pass is not taken from the timeout.
  const int64_t start = clock_->MonotonicMs();
  // Polls that let no time pass, in a row: a loop that never waits and never gets
  // anything would spin for ever.
  still_polls_ = start == last_poll_ms_ && timeout_ms == 0 ? still_polls_ + 1 : 0;
  last_poll_ms_ = start;
  // A poll with a timeout, or one at a new instant, sets the count back to 0, so only an unbroken
  // run gets this far.
  if (still_polls_ > kMaxStillPolls) throw ScriptEnded();
  while (!script_.empty()) {
    Step& front = script_.front();
    if (front.wait_ms == 0) {
      *event = front.event;
      script_.pop_front();
      idle_since_ms_ = -1;
      return true;
    }
    // A wait runs on the fake clock from the moment it is reached, so the program's
    // own sleeps use it up as well as timed polls.
    const int64_t now = clock_->MonotonicMs();
    if (front.until_ms < 0) front.until_ms = now + front.wait_ms;
    // Wait(600) reached at 1000 ends at 1600. Polls with a timeout of 250 return false at 1250 and
    // 1500; the third could last until 1750, so it ends the wait at 1600 and goes on to the next
    // step. Measuring from start makes several waits in one poll share a single timeout.
    if (timeout_ms >= 0 && front.until_ms > start + timeout_ms) {
      clock_->Advance(start + timeout_ms - now);
      return false;
    }
    // If the program slept past the end of the wait, the difference is negative and Advance
    // ignores it.
    clock_->Advance(front.until_ms - now);
    script_.pop_front();
  }
  if (timeout_ms < 0) throw ScriptEnded();
  const int64_t now = clock_->MonotonicMs();
  // Idle time starts at the first poll that finds the script empty; delivering an event resets it.
  if (idle_since_ms_ < 0) idle_since_ms_ = now;
  clock_->Advance(start + timeout_ms - now);
  // The limit itself is still allowed: at the default 60,000, one-second polls alone throw on the
  // 61st.
  if (clock_->MonotonicMs() - idle_since_ms_ > idle_limit_ms_) {
    idle_since_ms_ = -1;  // the next run of a test starts a new idle period
    throw ScriptEnded();
  }
  return false;
}

const ui::Cell& HeadlessTerminal::At(int row, int col) const {
  if (row < 1 || row > ui::kRows || col < 1 || col > ui::kCols) {
    throw std::out_of_range("HeadlessTerminal: cell off the screen");
  }
  return image_.cells[row - 1][col - 1];
}

std::string HeadlessTerminal::Line(int row) const {
  return Text(row, 1, ui::kCols);
}

std::vector<std::string> HeadlessTerminal::Lines() const {
  std::vector<std::string> lines;
  for (int r = 1; r <= ui::kRows; ++r) lines.push_back(Line(r));
  return lines;
}

std::string HeadlessTerminal::Dump() const {
  std::string out;
  for (int r = 1; r <= ui::kRows; ++r) {
    std::string line = Line(r);
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
  }
  return out;
}

std::string HeadlessTerminal::Text(int row, int col, int length) const {
  // Called only for its range check: a start off the screen throws, while a length that is too
  // long or negative is clamped below.
  At(row, col);
  std::string out;
  // From column 78, a length of 10 gives the 3 characters up to column 80.
  const int end = std::min(ui::kCols, col - 1 + std::max(length, 0));
  for (int c = col - 1; c < end; ++c) {
    platform::AppendUtf8(platform::PcToUnicode(image_.cells[row - 1][c].ch), &out);
  }
  return out;
}

uint8_t HeadlessTerminal::CharAt(int row, int col) const {
  return At(row, col).ch;
}
uint8_t HeadlessTerminal::AttrAt(int row, int col) const {
  return At(row, col).attr;
}

bool HeadlessTerminal::Find(std::string_view text, int* row, int* col) const {
  // The search runs on PC bytes, one per cell, so the match position is the column; in UTF-8,
  // multi-byte characters would shift it.
  const std::string pc = platform::Utf8ToPc(text);
  // An empty string would otherwise match at the top left corner.
  if (pc.empty()) return false;
  for (int r = 0; r < ui::kRows; ++r) {
    std::string line;
    for (const ui::Cell& cell : image_.cells[r]) line.push_back(static_cast<char>(cell.ch));
    const size_t at = line.find(pc);
    if (at != std::string::npos) {
      *row = r + 1;
      *col = static_cast<int>(at) + 1;
      return true;
    }
  }
  return false;
}

}  // namespace qp::testing
