/*
 * Draws a fixed-size character screen through ncurses and turns the terminal's raw bytes into
 * input events. Start sets up curses, the key table, the mode strings and the signal relay; when
 * it fails, the destructor's Stop cleans up whatever was made. Present keeps the newest image in
 * last_ and sends the cells that differ from shown_, while UpdateSize redraws from last_ without
 * the caller. Poll is where signals, bytes and time limits meet, so a size change or a stop waits
 * for its next call. Mode strings bypass curses through WriteRaw, so their order against refresh()
 * and endwin() matters.
 */
#include "platform/terminal_backend.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/pc_charset.h"
#include "platform/terminfo_keys.h"

// ncurses last: its macros (timeout, clear, erase...) would clash with names above.
// Not term.h: it defines a macro for every capability name (lines, cursor_visible...).
#include <curses.h>

namespace qp::platform {
namespace {

constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[>1s";
constexpr char kMouseOff[] = "\x1b[>0s\x1b[?1006l\x1b[?1002l\x1b[?1000l";
constexpr char kOtherKeysOn[] = "\x1b[>4;1m";
constexpr char kOtherKeysOff[] = "\x1b[>4;0m";
constexpr char kResizeRequest[] = "\x1b[8;25;80t";
// The progressive keyboard protocol: the query (answered CSI ? flags u by a terminal
// that speaks it, ignored by others), and pushing "disambiguate escape codes" onto the
// terminal's stack of modes (Esc then comes as CSI 27 u, never as a lone ESC) and popping
// it again. The terminal keeps one stack per screen: push and pop on the program's.
constexpr char kKeyboardQuery[] = "\x1b[?u";
constexpr char kKeyboardPush[] = "\x1b[>1u";
constexpr char kKeyboardPop[] = "\x1b[<u";

// Needs a terminal set by newterm. tigetstr gives null for an absent capability and -1 for a name
// that is not a string capability; both become an empty string, which callers can join or skip.
std::string Capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

int EscDelayFromEnvironment() {
  const char* v = std::getenv("ESCDELAY");
  if (v == nullptr || *v == '\0') return 25;
  char* end = nullptr;
  const long ms = std::strtol(v, &end, 10);
  // The whole value must be a number from 0 to 10000: "50" is taken, while "50ms", "-1" and
  // "20000" fall back to 25.
  if (*end != '\0' || ms < 0 || ms > 10'000) return 25;
  return static_cast<int>(ms);
}

// Must run before newterm, since ncursesw encodes wide characters by the locale. Only LC_CTYPE is
// set, so number and date formats stay as they were.
void EnsureUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr &&
      std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) {
    return;
  }
  std::fprintf(stderr,
               "di2000: no UTF-8 locale is available; box lines and accented letters may "
               "show as blanks. Install or select one (for example LANG=C.UTF-8).\n");
}

}  // namespace

// The streams are opened on duplicates of the caller's descriptors, so Stop can close them and
// leave the originals open. `saved` holds the terminal settings from before curses, for the
// emergency reset.
struct TerminalBackend::Curses {
  SCREEN* screen = nullptr;
  FILE* out = nullptr;
  FILE* in = nullptr;
  termios saved{};
};

std::unique_ptr<TerminalBackend> TerminalBackend::Open(TerminalOptions options,
                                                       std::string* error) {
  std::unique_ptr<TerminalBackend> backend(new TerminalBackend(std::move(options)));
  if (!backend->Start(error)) return nullptr;
  return backend;
}

TerminalBackend::TerminalBackend(TerminalOptions options) : options_(std::move(options)) {}

TerminalBackend::~TerminalBackend() {
  Stop();
}

bool TerminalBackend::Start(std::string* error) {
  EnsureUtf8Locale();
  esc_delay_ms_ = EscDelayFromEnvironment();
  std::string term = options_.term;
  if (term.empty() && std::getenv("TERM") != nullptr) term = std::getenv("TERM");
  if (term.empty()) return *error = "TERM is not set", false;

  curses_ = std::make_unique<Curses>();
  if (tcgetattr(options_.out_fd, &curses_->saved) != 0) {
    return *error = "the output is not a terminal", false;
  }
  curses_->out = fdopen(dup(options_.out_fd), "w");
  curses_->in = fdopen(dup(options_.in_fd), "r");
  if (curses_->out == nullptr || curses_->in == nullptr) {
    return *error = "cannot open the terminal: " + std::string(std::strerror(errno)), false;
  }
  // Both calls have to come before newterm, which uses them when it works out the screen size.
  use_env(TRUE);
  use_tioctl(TRUE);
  curses_->screen = newterm(term.c_str(), curses_->out, curses_->in);
  if (curses_->screen == nullptr) {
    return *error = "unknown terminal type \"" + term + "\"", false;
  }
  set_term(curses_->screen);
  // Without cursor addressing nothing can be drawn where it belongs: refuse, as for an
  // unknown type, rather than run blind.
  if (Capability("cup").empty()) {
    return *error = "terminal type \"" + term +
                    "\" cannot place the cursor; di2000 needs a full-screen terminal "
                    "(such as TERM=xterm-256color)",
           false;
  }
  raw();
  noecho();
  // Keeps a typed carriage return from being turned into a line feed, so Enter and Ctrl-J arrive
  // as different bytes.
  nonl();
  keypad(stdscr, FALSE);  // the bytes go to our own parser
  intrflush(stdscr, FALSE);
  curs_set(0);

  const char* no_color = std::getenv("NO_COLOR");
  // Any non-empty NO_COLOR counts, even "0".
  const bool mono =
      options_.monochrome || (no_color != nullptr && *no_color != '\0') || !has_colors();
  // COLORS and COLOR_PAIRS have their values only after start_color, so this must come before the
  // colour mode is chosen.
  if (!mono) start_color();
  mode_ = ChooseColourMode(mono ? 0 : COLORS, mono ? 0 : COLOR_PAIRS, mono);
  // Defines the pairs for all 256 attribute bytes in advance, so that DrawCell can use look.pair
  // as it is. Monochrome skips this because colour was never started.
  for (int attr = 0; attr < 256 && mode_ != ColourMode::kMonochrome; ++attr) {
    const CellLook look = LookOf(static_cast<uint8_t>(attr), mode_);
    init_pair(static_cast<short>(look.pair), static_cast<short>(look.fg),
              static_cast<short>(look.bg));
  }

  for (const NamedKey& k : TerminfoKeyNames()) {
    const std::string seq = Capability(k.name);
    if (!seq.empty()) parser_.AddSequence(seq, k.key, k.shift);
  }
  has_mouse_ = !Capability("kmous").empty();
  modes_on_ = Capability("smkx") + kOtherKeysOn + (has_mouse_ ? kMouseOn : "");
  // Undoes the modes in the reverse of the order in which modes_on_ sets them.
  modes_off_ = std::string(has_mouse_ ? kMouseOff : "") + kOtherKeysOff + Capability("rmkx");

  // A signal handler cannot call endwin(), so the bytes for plain attributes, a normal cursor and
  // leaving the full-screen mode are worked out here, ahead of need.
  emergency_tail_ = Capability("sgr0") + Capability("cnorm") + Capability("rmcup");
  if (options_.install_signal_handlers) {
    if (!signals_.Install(options_.out_fd, modes_off_ + emergency_tail_, &curses_->saved)) {
      return *error = "another terminal already holds the signal handlers", false;
    }
  }
  // Flushes what curses sends on entering its screen before WriteRaw writes past its buffer; the
  // keyboard mode would otherwise be pushed on the wrong screen's stack.
  refresh();
  ModesOn();
  WriteRaw(kKeyboardQuery);  // the answer is read with the keys (Poll)
  UpdateSize();
  if (too_small_) WriteRaw(kResizeRequest);
  return true;
}

void TerminalBackend::Stop() {
  if (!curses_) return;
  if (curses_->screen != nullptr) {
    set_term(curses_->screen);
    // While suspended, the modes are already off and endwin() has been called, so neither is
    // repeated.
    if (!suspended_) {
      ModesOff();
      endwin();
    }
    delscreen(curses_->screen);
  }
  if (curses_->out) std::fclose(curses_->out);
  if (curses_->in) std::fclose(curses_->in);
  // The relay goes last, so a fatal signal during the steps above still writes the emergency
  // reset. Clearing curses_ then makes a second Stop do nothing.
  signals_.Uninstall();
  curses_.reset();
}

// Writes straight to the descriptor, going on after partial writes and interrupted calls. Any
// other error silently drops the rest.
void TerminalBackend::WriteRaw(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(options_.out_fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void TerminalBackend::ModesOn() {
  WriteRaw(modes_on_);
}
void TerminalBackend::ModesOff() {
  WriteRaw(modes_off_);
}

void TerminalBackend::UseKeyboardProtocol() {
  if (keyboard_protocol_) return;
  keyboard_protocol_ = true;
  modes_on_ += kKeyboardPush;
  modes_off_ = kKeyboardPop + modes_off_;
  // The emergency reset learns the pop before the push is sent, so a fatal signal between the two
  // cannot leave the mode on. While suspended nothing is sent; the ModesOn in Resume does it.
  if (signals_.installed()) signals_.SetEmergency(modes_off_ + emergency_tail_);
  if (!suspended_) WriteRaw(kKeyboardPush);
}

void TerminalBackend::UpdateSize() {
  winsize ws{};
  if (ioctl(options_.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    if (ws.ws_row != LINES || ws.ws_col != COLS) resizeterm(ws.ws_row, ws.ws_col);
  }
  rows_ = LINES, cols_ = COLS;
  too_small_ = rows_ < ui::kRows || cols_ < ui::kCols;
  // Splits the spare room evenly, rounding down: a terminal of 100 columns by 40 rows gives top_ 7
  // and left_ 10.
  top_ = too_small_ ? 0 : (rows_ - ui::kRows) / 2;
  left_ = too_small_ ? 0 : (cols_ - ui::kCols) / 2;
  // If the terminal is too small this stays false, because the notice has replaced the cells that
  // shown_ describes.
  shown_valid_ = false;
  clear();  // the whole terminal is sent again
  if (too_small_) {
    ShowTooSmall();
  } else {
    DrawAll();
  }
}

void TerminalBackend::ShowTooSmall() {
  curs_set(0);
  char size[80];
  std::snprintf(size, sizeof size, "This terminal is %d columns by %d rows.", cols_, rows_);
  const char* notice[] = {size, "Quillpurse 2000 needs at least 80 columns by 25 rows.",
                          "Make the window larger to go on."};
  for (int i = 0; i < 3 && i < rows_; ++i) mvaddnstr(i, 0, notice[i], cols_);
  refresh();
}

void TerminalBackend::DrawAll() {
  for (int r = 0; r < ui::kRows; ++r) {
    for (int c = 0; c < ui::kCols; ++c) DrawCell(r, c, last_.cells[r][c]);
  }
  shown_ = last_;
  shown_valid_ = true;
  PlaceCursor();
  refresh();
}

void TerminalBackend::DrawCell(int row, int col, const ui::Cell& cell) {
  const CellLook look = LookOf(cell.attr, mode_);
  wchar_t wc[2] = {look.blank ? L' ' : static_cast<wchar_t>(PcToUnicode(cell.ch)), L'\0'};
  const attr_t attrs = (look.bold ? A_BOLD : A_NORMAL) | (look.reverse ? A_REVERSE : A_NORMAL);
  cchar_t cc;
  setcchar(&cc, wc, attrs, static_cast<short>(look.pair), nullptr);
  mvadd_wch(top_ + row, left_ + col, &cc);  // ERR in the last cell, which is drawn anyway
}

// Called after the cells are drawn, since drawing moves the curses cursor. A position off the
// screen is pulled to the nearest edge, so row 30 becomes 24.
void TerminalBackend::PlaceCursor() {
  if (!last_.cursor_visible) {
    curs_set(0);
    return;
  }
  const int row = std::clamp(last_.cursor_row, 0, ui::kRows - 1);
  const int col = std::clamp(last_.cursor_col, 0, ui::kCols - 1);
  move(top_ + row, left_ + col);
  curs_set(1);
}

void TerminalBackend::Present(const ui::ScreenImage& image) {
  // Stored even when nothing can be drawn now, so that Resume or a larger window shows the newest
  // image.
  last_ = image;
  if (suspended_ || too_small_) return;
  for (int r = 0; r < ui::kRows; ++r) {
    for (int c = 0; c < ui::kCols; ++c) {
      if (!shown_valid_ || shown_.cells[r][c] != image.cells[r][c]) {
        DrawCell(r, c, image.cells[r][c]);
      }
    }
  }
  shown_ = image;
  shown_valid_ = true;
  PlaceCursor();
  refresh();
}

// Each round handles signals, then asks the parser for an event, and waits for bytes only when it
// has none. Dropped events do not restart the time limit; a negative timeout_ms waits without one.
bool TerminalBackend::Poll(ui::InputEvent* event, int timeout_ms) {
  const int64_t start = clock_.MonotonicMs();
  bool settle = false;
  for (;;) {
    if (HandleSignals()) {
      *event = ui::InputEvent{};
      event->kind = ui::InputEvent::Kind::kResize;
      return true;
    }
    const InputParser::Result r = parser_.Next(event, settle);
    settle = false;
    if (parser_.TakeKeyboardAnswer()) UseKeyboardProtocol();
    if (r == InputParser::Result::kEvent) {
      need_more_since_ = -1;
      if (too_small_) continue;
      if (event->kind == ui::InputEvent::Kind::kMouse) {
        // Mouse positions count from 1 on the whole terminal. With top_ 7, terminal row 8 becomes
        // screen row 1, and row 7 becomes 0 and is dropped as outside.
        event->mouse.row -= top_;
        event->mouse.col -= left_;
        if (event->mouse.row < 1 || event->mouse.row > ui::kRows || event->mouse.col < 1 ||
            event->mouse.col > ui::kCols) {
          continue;
        }
      }
      return true;
    }
    const int64_t now = clock_.MonotonicMs();
    int64_t wait = timeout_ms < 0 ? -1 : std::max<int64_t>(0, start + timeout_ms - now);
    if (r == InputParser::Result::kNeedMore) {
      // Kept in a member, so the delay for an unfinished sequence runs on across calls with short
      // timeouts. Once it is used up, `settle` tells the parser to stop waiting for more bytes.
      if (need_more_since_ < 0) need_more_since_ = now;
      const int64_t left = need_more_since_ + esc_delay_ms_ - now;
      if (left <= 0) {
        settle = true;
        continue;
      }
      if (wait < 0 || left < wait) wait = left;
    }
    pollfd fds[2] = {{options_.in_fd, POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
    const int n = poll(fds, signals_.fd() >= 0 ? 2 : 1, static_cast<int>(wait));
    if (n < 0) {
      if (errno == EINTR) continue;
      Terminate(SIGHUP);
    }
    if (n > 0 && fds[0].revents != 0) {
      char buf[4096];
      const ssize_t got = read(options_.in_fd, buf, sizeof buf);
      if (got > 0) {
        parser_.Feed(std::string_view(buf, static_cast<size_t>(got)));
        need_more_since_ = -1;
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        Terminate(SIGHUP);  // the terminal is gone
      }
      continue;
    }
    if (n > 0) continue;  // a signal
    if (timeout_ms >= 0 && clock_.MonotonicMs() >= start + timeout_ms) {
      // When the escape delay ran out along with the timeout, another round is made so the parser
      // can settle its fragment before false is returned.
      if (r != InputParser::Result::kNeedMore ||
          clock_.MonotonicMs() < need_more_since_ + esc_delay_ms_) {
        return false;
      }
    }
  }
}

bool TerminalBackend::HandleSignals() {
  uint64_t sig = signals_.Take();
  if (sig == 0) return false;
  for (int term : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    if (sig & SignalBit(term)) Terminate(term);
  }
  bool redrawn = false;
  if (sig & SignalBit(SIGTSTP)) {
    Suspend();
    signals_.StopSelf();
    Resume();
    // Being continued raises SIGCONT as well, which would otherwise be taken below for a stop from
    // outside and redraw the screen again.
    signals_.Discard(SignalBit(SIGCONT));
    sig &= ~SignalBit(SIGCONT);
    redrawn = true;
  }
  if ((sig & SignalBit(SIGCONT)) && !suspended_) {  // stopped from outside: the screen is lost
    reset_prog_mode();
    if (keyboard_protocol_) WriteRaw(kKeyboardPop);  // pushed once, not once per stop
    ModesOn();
    UpdateSize();
    redrawn = true;
  }
  if ((sig & SignalBit(SIGWINCH)) && !suspended_) {
    UpdateSize();
    redrawn = true;
  }
  return redrawn;
}

void TerminalBackend::Terminate(int signo) {
  if (options_.shutdown_hook) {
    // The hook is moved out before it runs, so coming back here from inside it cannot start it
    // twice.
    auto hook = std::move(options_.shutdown_hook);
    options_.shutdown_hook = nullptr;
    try {
      hook();
    } catch (...) {
      // The terminal must still be given back.
    }
  }
  Stop();
  SignalRelay::Die(signo);
}

void TerminalBackend::Suspend() {
  if (suspended_ || !curses_) return;
  // The modes go off before endwin() leaves the program's screen, because the keyboard mode has to
  // be popped from that screen's stack. Resume mirrors this, with refresh() ahead of ModesOn.
  ModesOff();
  def_prog_mode();
  endwin();
  suspended_ = true;
}

void TerminalBackend::Resume() {
  if (!suspended_ || !curses_) return;
  reset_prog_mode();
  suspended_ = false;
  // Interrupts and stops typed at the external program were meant for it.
  signals_.Discard(SignalBit(SIGINT) | SignalBit(SIGTSTP) | SignalBit(SIGCONT));
  refresh();
  ModesOn();
  UpdateSize();
}

void TerminalBackend::Beep(int pitch, int length) {
  // The suspended test comes first, so beeps dropped while another program has the terminal never
  // reach the limiter.
  if (suspended_ || !beeps_.Allow(clock_.MonotonicMs())) return;
  WriteRaw("\a");
}

}  // namespace qp::platform
