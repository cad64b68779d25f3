#pragma once
// The real terminal: ui::Terminal and ui::Speaker on a terminal described by terminfo,
// drawn through ncursesw. Input is read as raw bytes and decoded by InputParser, with
// the terminal description's key sequences added to it.
//
// What it does to the terminal while open: raw mode without echo (Ctrl-C, Ctrl-Z, Ctrl-S
// and Ctrl-Q arrive as keys), application keypad, modifyOtherKeys, SGR mouse reports
// with button-drag (when the terminal has a mouse), hidden cursor unless the screen
// shows it. It asks whether the terminal speaks the progressive keyboard protocol and,
// when the answer comes, turns on its disambiguated keys, so that Esc is told from the
// start of a sequence without waiting (esc_delay_ms is then only for fragments);
// terminals that do not answer keep the legacy keys and the wait for a lone Esc. The 80x25 screen is centred on a larger terminal; a smaller one shows a
// notice with its size until it is made large enough. Everything is undone when the
// backend is destroyed, around Suspend/Resume, and on the signals below.
//
// Signals (when install_signal_handlers): interrupt, termination, hang-up and quit run
// the shutdown hook at the next Poll, restore the terminal and end the process as the
// signal would; the stop signal hands the terminal back and stops, continuing redraws
// the screen. A second termination signal before the first was handled, an abort, a
// segmentation fault, a bus error or an arithmetic error restores the terminal from
// inside the handler before the signal takes its course (signal_relay.h).

#include <functional>
#include <memory>
#include <string>

#include "platform/beep_limiter.h"
#include "platform/colour_map.h"
#include "platform/input_parser.h"
#include "platform/signal_relay.h"
#include "platform/system_clock.h"
#include "ui/speaker.h"
#include "ui/terminal.h"

namespace qp::platform {

struct TerminalOptions {
  int in_fd = 0;
  int out_fd = 1;
  std::string term;  // terminal type; empty: $TERM
  bool install_signal_handlers = true;
  bool monochrome = false;  // the program's own monochrome choice; NO_COLOR also forces it
  // Runs once, before the terminal is restored, when a termination signal ends the run.
  std::function<void()> shutdown_hook;
};

class TerminalBackend : public ui::Terminal, public ui::Speaker {
 public:
  // Takes over the terminal. Returns nullptr with *error set when the terminal type is
  // unknown or cannot place the cursor (TERM=dumb), the file descriptors are not a
  // terminal ncurses can drive, or another backend holds the signal handlers. Prints a warning on
  // stderr when no UTF-8 locale can be had (the PC characters beyond ASCII may then show as
  // blanks).
  static std::unique_ptr<TerminalBackend> Open(TerminalOptions options, std::string* error);
  ~TerminalBackend() override;

  void Present(const ui::ScreenImage& image) override;
  // Also returns a kResize event after the terminal changed size (the screen has been
  // redrawn already). Keys typed while the terminal is too small are dropped.
  bool Poll(ui::InputEvent* event, int timeout_ms) override;
  bool HasMouse() const override { return has_mouse_; }
  void Suspend() override;
  void Resume() override;

  // A bell; the terminal has no pitch or length. At most a few a second sound.
  void Beep(int pitch, int length) override;

  void set_shutdown_hook(std::function<void()> hook) { options_.shutdown_hook = std::move(hook); }
  ColourMode colour_mode() const { return mode_; }
  int esc_delay_ms() const { return esc_delay_ms_; }
  // True once the terminal answered the keyboard protocol query and the mode is on.
  bool keyboard_protocol() const { return keyboard_protocol_; }
  bool too_small() const { return too_small_; }

 private:
  explicit TerminalBackend(TerminalOptions options);
  bool Start(std::string* error);
  void Stop();
  void WriteRaw(const std::string& bytes);
  void ModesOn();
  void ModesOff();
  // The terminal answered the keyboard protocol query: push the mode now and after every
  // Resume, pop it wherever the other modes are undone (the emergency reset included).
  void UseKeyboardProtocol();
  void UpdateSize();
  void DrawAll();
  void DrawCell(int row, int col, const ui::Cell& cell);
  void ShowTooSmall();
  void PlaceCursor();
  // Handles pending signals; true when the terminal size changed.
  bool HandleSignals();
  [[noreturn]] void Terminate(int signo);

  TerminalOptions options_;
  struct Curses;  // the ncurses screen and its files
  std::unique_ptr<Curses> curses_;
  SignalRelay signals_;
  InputParser parser_;
  SystemClock clock_;
  BeepLimiter beeps_;
  ColourMode mode_ = ColourMode::kColour16;
  ui::ScreenImage last_;   // what the program last presented
  ui::ScreenImage shown_;  // what is on the terminal
  bool shown_valid_ = false;
  bool has_mouse_ = false;
  bool suspended_ = false;
  bool too_small_ = false;
  bool stopped_ = false;
  bool keyboard_protocol_ = false;
  int rows_ = 0, cols_ = 0;
  int top_ = 0, left_ = 0;  // where the 80x25 screen starts on the terminal
  int esc_delay_ms_ = 25;
  int64_t need_more_since_ = -1;
  std::string modes_on_, modes_off_;
  std::string emergency_tail_;  // after modes_off_ in the emergency reset
};

}  // namespace qp::platform
