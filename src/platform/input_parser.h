#pragma once
// Turns the bytes a terminal sends into key codes and mouse reports. Pure code: the
// backend feeds it what it reads and decides how long to wait for the rest of a
// sequence; nothing here reads a device or a clock.
//
// Understood without any set-up: control keys and UTF-8 text (typed characters become
// their PC byte; characters without one are dropped), ESC-prefixed Alt keys, the xterm
// cursor, editing and function key forms (CSI, SS3, with modifiers), the application
// keypad's + - * and Enter, modifyOtherKeys reports (CSI 27;m;k ~ and CSI k;m u), the
// progressive keyboard protocol's reports (CSI code[:alternates];modifiers[:event] u,
// with its own numbers for the keypad's keys; releases are dropped), SGR
// mouse reports (CSI < b;x;y M/m) and the old X10 ones (CSI M and three bytes). The
// sequences of the terminal's own description are added with AddSequence and win over
// the built-in forms.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/terminal.h"

namespace qp::platform {

class InputParser {
 public:
  enum class Result {
    kEvent,     // *event was filled
    kNeedMore,  // the bytes so far begin a sequence: read more, or after the ESC
                // timeout call Next again with timed_out = true to settle them
    kEmpty,     // nothing buffered
  };

  // Appends bytes as read from the terminal; a sequence may be split across calls.
  void Feed(std::string_view bytes);

  // Takes the next event from the buffered bytes. Bytes that mean nothing (unknown
  // sequences, malformed UTF-8, characters without a PC byte, mouse moves with no
  // button held) are skipped. With timed_out, bytes still waiting for the rest of a
  // sequence are settled: a lone ESC is the Esc key, ESC and one byte is Alt plus that
  // byte, a longer fragment is dropped.
  // Mouse rows and columns are the terminal's (1-based), before any centring.
  // The wheel gives the keys Up (away from the user) and Down.
  Result Next(ui::InputEvent* event, bool timed_out = false);

  bool has_pending() const { return !buf_.empty(); }

  // The terminal's answer to the progressive keyboard protocol query (CSI ? u), which
  // is taken out of the input: the flags it reported, once, or nullopt when no answer
  // came since the last call. The answer says the terminal speaks the protocol.
  std::optional<long> TakeKeyboardAnswer() { return std::exchange(keyboard_answer_, std::nullopt); }

  // Adds a key sequence from the terminal's description; it takes precedence over
  // the built-in forms. Sequences that do not begin with ESC or have fewer than two
  // bytes are ignored (single bytes are decoded as themselves).
  void AddSequence(std::string_view seq, ui::KeyCode key, bool shift = false);

 private:
  struct Entry {
    std::string seq;
    ui::KeyCode key;
    bool shift;
  };
  enum class Step { kEvent, kNeedMore, kSkip };

  Step ParseEscape(bool timed_out, ui::InputEvent* event, size_t* used);
  Step ParseCsi(bool timed_out, ui::InputEvent* event, size_t* used);
  Step ParseSs3(bool timed_out, ui::InputEvent* event, size_t* used);
  bool DecodeX10(ui::InputEvent* event);

  std::string buf_;
  std::vector<Entry> table_;
  ui::MouseButton x10_pressed_ = ui::MouseButton::kNone;  // X10 releases do not say which
  std::optional<long> keyboard_answer_;
};

}  // namespace qp::platform
