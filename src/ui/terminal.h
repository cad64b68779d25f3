#pragma once
// The seam between the screen model and whatever shows it: a real terminal
// (platform/terminal_backend) or the headless backend used by the tests (testing/headless).
// The screen model hands over a finished 80x25 image; the backend hands back input
// events already decoded into key codes and mouse reports.

#include <array>
#include <cstdint>

#include "ui/keys.h"

namespace qp::ui {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

// One character cell: a PC-character-set byte and a colour attribute
// (foreground in the low four bits, background above: 30 is yellow on blue).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

// What the screen shows, rows and columns counted from 0 here (the screens count from 1).
struct ScreenImage {
  std::array<std::array<Cell, kCols>, kRows> cells{};
  bool cursor_visible = false;
  int cursor_row = 0;  // 0-based
  int cursor_col = 0;  // 0-based
};

enum class MouseButton : uint8_t { kNone = 0, kLeft = 1, kRight = 2, kMiddle = 3 };

struct MouseEvent {
  MouseButton button = MouseButton::kNone;
  bool pressed = true;  // false: released
  bool motion = false;  // a move with the button held
  int row = 1;          // 1-based screen row of the program's 80x25 screen
  int col = 1;          // 1-based screen column
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

struct InputEvent {
  enum class Kind : uint8_t { kNone, kKey, kMouse, kResize };
  Kind kind = Kind::kNone;
  KeyCode key = 0;   // kKey: a code of ui/keys.h, before the program's aliases
  bool shift = false;  // kKey: Shift held, where the terminal told
  MouseEvent mouse;  // kMouse
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Shows the image; only what changed since the last call needs to be sent.
  virtual void Present(const ScreenImage& image) = 0;
  // Waits up to `timeout_ms` (0: do not wait, <0: forever) for one input event.
  // Returns false when nothing arrived in time.
  virtual bool Poll(InputEvent* event, int timeout_ms) = 0;
  virtual bool HasMouse() const = 0;
  // Hand the terminal to an external program and take it back afterwards.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
};

}  // namespace qp::ui
