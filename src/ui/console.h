#pragma once
// The console: the screen, the keyboard and the mouse state over one Terminal, with
// the speaker and the clock. Every procedure reads its input through ReadEvent (keys
// and clicks) or ReadKey (keys only), which show the screen, wait, keep the mouse state
// and run the idle procedure.

#include <cstdint>
#include <functional>

#include "ui/clock.h"
#include "ui/event.h"
#include "ui/globals.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/speaker.h"
#include "ui/terminal.h"

namespace qp::ui {

class HelpFile;

// What the console knows about the mouse.
struct MouseState {
  bool down = false;                        // a button is held now
  MouseButton held = MouseButton::kNone;    // which one, while down
  bool pressed = false;                     // a press since the last ClearPress
  MouseButton button = MouseButton::kNone;  // button of the last press
  int press_row = 1, press_col = 1;         // position of the last press
  bool press_shift = false;                 // Shift held at the last press
  bool double_click = false;  // the last press followed the one before within the double-click time
  int64_t press_ms = -1;      // clock time of the last press
  int row = 1, col = 1;       // position last reported (press, release or move)
  bool cursor_on = false;     // the mouse cursor is wanted on the screen
};

class Console {
 public:
  Console(Terminal& terminal, Speaker& speaker, Clock& clock, Globals& globals);

  Screen& screen() { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  Globals& globals() { return globals_; }
  Clock& clock() { return clock_; }
  const MouseState& mouse() const { return mouse_; }

  // Waits for a key or, when a mouse is present, a click. A key comes with the aliases
  // applied and is also the last key code. Keys typed ahead are taken at once without
  // showing the screen; then a press not yet answered (one made ahead of the keys typed
  // after it, or while only keys were read) is the click; otherwise the screen is shown
  // (when it changed) before waiting. While waiting, mouse reports update the mouse
  // state and the idle procedure runs at its interval. One press gives one click.
  // With `timeout_ms` (0: only what is waiting), nothing when none came in time, and
  // the last key code is then left alone.
  Event ReadEvent(int timeout_ms = -1);
  // The same for keys only: a press stays unanswered for the next ReadEvent; 0 when no
  // key came in time.
  KeyCode ReadKey();
  KeyCode ReadKey(int timeout_ms);
  // Takes in what the terminal has ready and tells whether a key is waiting. Taking in
  // stops after a mouse press, which ReadEvent answers before the keys typed after it.
  bool KeyWaiting();
  // Shows the screen when it changed since it was last shown.
  void Present();

  // The idle procedure and its interval; an empty function removes it.
  void SetIdle(std::function<void(Console&)> idle, int interval_ms);
  // The idle procedure in force, so that a screen can chain its own and put it back.
  const std::function<void(Console&)>& Idle() const { return idle_; }
  int IdleInterval() const { return idle_interval_ms_; }
  // True while ReadEvent or ReadKey is waiting.
  bool InKeyWait() const { return in_key_wait_; }

  void Beep(int pitch = kDefaultBeepPitch, int length = kDefaultBeepLength);

  // The help text the program loaded (may be null: help then says it has none).
  void SetHelpFile(const HelpFile* help) { help_ = help; }
  const HelpFile* help_file() const { return help_; }

  // Terminal hand-over around an external program; the screen is shown again after.
  void Suspend();
  void Resume();

  // Mouse functions.
  bool InitMouse();  // asks the terminal; sets Globals::MousePresent
  bool MousePresent() const { return globals_.MousePresent; }
  void ShowMouseCursor() { mouse_.cursor_on = true; }
  void HideMouseCursor() { mouse_.cursor_on = false; }
  void PlaceMouseCursor(int row, int col);  // where the mouse cursor is taken to be
  // Keeps reported mouse positions inside the area (the whole screen at first).
  void LimitMouse(const Area& area);
  bool MousePressed() const { return mouse_.pressed; }
  bool MouseButtonDown() const { return mouse_.down; }
  // Forgets the press; the button state and the last press position stay readable.
  void ClearPress();
  MouseButton LastButton() const { return mouse_.button; }
  int PressRow() const { return mouse_.press_row; }
  int PressCol() const { return mouse_.press_col; }
  bool PressInside(const Area& area) const;
  // The word at the position of the last press.
  WordHit WordAtPress() const { return screen_.WordAt(mouse_.press_row, mouse_.press_col); }
  bool DoubleClicked() const { return mouse_.double_click; }
  // Shift as the terminal last reported it (with a key or a mouse report); the
  // terminal does not tell the left Shift key from the right one.
  bool ShiftHeld() const { return shift_; }

  // Feeds one input event as if the terminal had reported it (ReadEvent uses this).
  void Take(const InputEvent& event);

 private:
  void RunIdleIfDue(bool force);
  Event Read(int timeout_ms, bool clicks);
  // The press not yet answered as a click, when a mouse is present; it is then answered.
  bool TakeClick(Click* click);

  Terminal& terminal_;
  Speaker& speaker_;
  Clock& clock_;
  Globals& globals_;
  Screen screen_;
  Keyboard keyboard_;
  MouseState mouse_;
  Area limit_;
  bool shift_ = false;
  std::function<void(Console&)> idle_;
  int idle_interval_ms_ = 500;
  int64_t idle_last_ms_ = 0;
  bool in_key_wait_ = false;
  bool in_idle_ = false;
  uint64_t presented_version_ = 0;
  const HelpFile* help_ = nullptr;
};

}  // namespace qp::ui
