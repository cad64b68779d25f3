/*
 * Buffers raw terminal bytes and takes one key or mouse event off the front for each call of Next.
 * The first byte picks the route: ESC goes to ParseEscape, which tries the added sequences before
 * handing over to ParseCsi or ParseSs3, and other bytes are decoded as ASCII or UTF-8. The parse
 * steps only look at the buffer and report in `used` how much they took; Next alone erases it. The
 * unread bytes, the last X10 button and the keyboard answer persist between calls.
 */
#include "platform/input_parser.h"

#include <array>
#include <charconv>
#include <optional>

#include "platform/pc_charset.h"
#include "platform/xterm_keys.h"

namespace qp::platform {
namespace {

namespace key = ui::key;
using ui::InputEvent;
using ui::KeyCode;

constexpr char kEsc = '\x1b';
constexpr Modifiers kAlt{false, true, false};

// Clears the whole event first, so nothing of an earlier mouse report or key is left in it.
void SetKey(InputEvent* e, KeyCode base, Modifiers m = {}) {
  *e = InputEvent{};
  e->kind = InputEvent::Kind::kKey;
  e->key = ModifiedKey(base, m);
  e->shift = m.shift;
}

// Splits "a;b;c" into numbers; an empty field is 0 (the caller applies defaults).
std::vector<long> Params(std::string_view s) {
  std::vector<long> out;
  while (true) {
    const size_t semi = s.find(';');
    std::string_view field = s.substr(0, semi);
    long v = 0;
    // An empty or unreadable field leaves v at 0, and a colon ends the number: "97:65;5:1" gives
    // 97 and 5. The result has at least one element even for empty text, which callers rely on
    // when they take p[0] or p.back().
    std::from_chars(field.data(), field.data() + field.size(), v);
    out.push_back(v);
    if (semi == std::string_view::npos) break;
    s.remove_prefix(semi + 1);
  }
  return out;
}

// The event type of a CSI u report (CSI code ; modifiers:type u): 1 press, 2 repeat,
// 3 release; a press when not given.
constexpr long kRelease = 3;
long EventType(std::string_view params) {
  const size_t semi = params.find(';');
  if (semi == std::string_view::npos) return 1;
  std::string_view mods = params.substr(semi + 1);
  mods = mods.substr(0, mods.find(';'));
  // With "97;5:3" the second field is "5:3" and the type 3; any later field was cut off above.
  const size_t colon = mods.find(':');
  if (colon == std::string_view::npos) return 1;
  long type = 1;
  std::from_chars(mods.data() + colon + 1, mods.data() + mods.size(), type);
  return type;
}

// Button bits shared by SGR and X10 reports; false for reports that mean nothing.
bool MouseFromBits(long b, int x, int y, bool pressed, InputEvent* e) {
  if (b & 64) {  // wheel
    // 64 is up and 65 down; 66 and 67 are dropped. The wheel becomes a plain key, so the position
    // and modifier bits are lost.
    if ((b & 3) > 1) return false;
    SetKey(e, (b & 3) == 0 ? key::kUp : key::kDown);
    return true;
  }
  static constexpr std::array kButtons = {ui::MouseButton::kLeft, ui::MouseButton::kMiddle,
                                          ui::MouseButton::kRight, ui::MouseButton::kNone};
  const ui::MouseButton button = kButtons[b & 3];
  const bool motion = (b & 32) != 0;
  // 35 is 32 + 3, a move with no button held. Without motion, "no button" makes sense only as a
  // release.
  if (button == ui::MouseButton::kNone && (motion || pressed)) return false;
  *e = InputEvent{};
  e->kind = InputEvent::Kind::kMouse;
  e->mouse.button = button;
  e->mouse.pressed = pressed;
  e->mouse.motion = motion;
  e->mouse.col = x;
  e->mouse.row = y;
  e->mouse.shift = (b & 4) != 0;
  e->mouse.alt = (b & 8) != 0;
  e->mouse.ctrl = (b & 16) != 0;
  return true;
}

}  // namespace

void InputParser::Feed(std::string_view bytes) {
  buf_.append(bytes);
}

void InputParser::AddSequence(std::string_view seq, ui::KeyCode key, bool shift) {
  if (seq.size() < 2 || seq[0] != kEsc) return;
  for (Entry& e : table_) {
    if (e.seq == seq) {
      // Replacing keeps each sequence in the table once, so the last one added wins.
      e.key = key, e.shift = shift;
      return;
    }
  }
  table_.push_back({std::string(seq), key, shift});
}

InputParser::Result InputParser::Next(InputEvent* event, bool timed_out) {
  while (!buf_.empty()) {
    const auto b = static_cast<uint8_t>(buf_[0]);
    size_t used = 1;
    Step step = Step::kEvent;
    if (b == kEsc) {
      step = ParseEscape(timed_out, event, &used);
    } else if (b < 0x80) {
      SetKey(event, AsciiKey(b));
    } else {
      char32_t u = 0;
      const int n = DecodeUtf8(buf_, &u);
      if (n == 0 && !timed_out) return Result::kNeedMore;
      auto pc = n > 0 ? UnicodeToPc(u) : std::nullopt;
      // An unfinished character reaches to the end of the buffer, so after the timeout all of it
      // goes. A malformed one costs a single byte, and decoding tries again at the next.
      used = n > 0 ? n : (n == 0 ? buf_.size() : 1);
      if (pc) SetKey(event, *pc);
      step = pc ? Step::kEvent : Step::kSkip;
    }
    if (step == Step::kNeedMore) return Result::kNeedMore;
    buf_.erase(0, used);
    if (step == Step::kEvent) return Result::kEvent;
  }
  return Result::kEmpty;
}

InputParser::Step InputParser::ParseEscape(bool timed_out, InputEvent* event, size_t* used) {
  const std::string_view buf = buf_;
  // The terminal's own sequences first: the longest that the bytes begin with.
  const Entry* best = nullptr;
  bool longer_possible = false;
  for (const Entry& e : table_) {
    if (buf.starts_with(e.seq)) {
      if (!best || e.seq.size() > best->seq.size()) best = &e;
    } else if (std::string_view(e.seq).starts_with(buf)) {
      longer_possible = true;
    }
  }
  // A longer entry may still arrive, so even a complete match waits. After the timeout the longest
  // complete match is taken, or the built-in forms are tried.
  if (longer_possible && !timed_out) return Step::kNeedMore;
  if (best) {
    SetKey(event, best->key);
    // Must follow SetKey, which resets the flag.
    event->shift = best->shift;
    *used = best->seq.size();
    return Step::kEvent;
  }
  if (buf.size() == 1) {
    if (!timed_out) return Step::kNeedMore;
    SetKey(event, key::kEsc);
    return Step::kEvent;
  }
  const char second = buf[1];
  if (second == '[') return ParseCsi(timed_out, event, used);
  if (second == 'O') return ParseSs3(timed_out, event, used);
  if (second == kEsc) {  // Esc pressed twice, or Esc before a sequence
    // `used` stays 1, so the second ESC remains buffered: ESC ESC [ A gives Esc first, then Up.
    SetKey(event, key::kEsc);
    return Step::kEvent;
  }
  // Alt plus a key: ESC and the key's own bytes.
  const auto b = static_cast<uint8_t>(second);
  if (b < 0x80) {
    SetKey(event, AsciiKey(b), kAlt);
    *used = 2;
    return Step::kEvent;
  }
  char32_t u = 0;
  const int n = DecodeUtf8(buf.substr(1), &u);
  if (n == 0 && !timed_out) return Step::kNeedMore;
  // The decoded length leaves out the ESC, hence the 1 added to it below; for a malformed
  // character the ESC and one byte go.
  auto pc = n > 0 ? UnicodeToPc(u) : std::nullopt;
  *used = n > 0 ? 1 + n : (n == 0 ? buf.size() : 2);
  if (!pc) return Step::kSkip;
  SetKey(event, *pc);  // no Alt codes beyond ASCII: the character itself
  return Step::kEvent;
}

InputParser::Step InputParser::ParseCsi(bool timed_out, InputEvent* event, size_t* used) {
  const std::string_view buf = buf_;
  // X10 mouse: CSI M and three raw bytes.
  if (buf.size() >= 3 && buf[2] == 'M') {
    // The three bytes are raw and can have any value, so they are counted, not scanned for a final
    // byte.
    if (buf.size() < 6) {
      if (!timed_out) return Step::kNeedMore;
      *used = buf.size();
      return Step::kSkip;
    }
    *used = 6;
    return DecodeX10(event) ? Step::kEvent : Step::kSkip;
  }
  // Parameters, intermediates, then one final byte. For ESC [ 1 ; 5 A the scan stops at index 5:
  // params is "1;5", final is A and six bytes are used.
  size_t i = 2;
  while (i < buf.size() && buf[i] >= 0x30 && buf[i] <= 0x3F) ++i;  // parameters
  const size_t params_end = i;
  while (i < buf.size() && buf[i] >= 0x20 && buf[i] <= 0x2F) ++i;  // intermediates
  if (i == buf.size()) {
    if (!timed_out) return Step::kNeedMore;
    if (buf.size() == 2) {  // Alt-[
      SetKey(event, '[', kAlt);
      *used = 2;
      return Step::kEvent;
    }
    *used = buf.size();
    return Step::kSkip;
  }
  const char final = buf[i];
  *used = i + 1;
  // The stray byte stays buffered, as it may begin something new, such as an ESC that cuts a
  // sequence short. i is at least 2 here, so the buffer still shrinks.
  if (final < 0x40 || final > 0x7E) {  // broken sequence: skip up to the stray byte
    *used = i;
    return Step::kSkip;
  }
  std::string_view params = buf.substr(2, params_end - 2);
  if (params.starts_with('<')) {
    if (final != 'M' && final != 'm') return Step::kSkip;
    const std::vector<long> p = Params(params.substr(1));
    if (p.size() < 3) return Step::kSkip;
    return MouseFromBits(p[0], static_cast<int>(p[1]), static_cast<int>(p[2]), final == 'M', event)
               ? Step::kEvent
               : Step::kSkip;
  }
  if (params.starts_with('?') && final == 'u') {  // the keyboard protocol's answer
    keyboard_answer_ = Params(params.substr(1))[0];
    return Step::kSkip;
  }
  // Parameters led by <, =, > or ? are private reports; Params would read their first field as 0.
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return Step::kSkip;
  if (i != params_end) return Step::kSkip;  // intermediates: not a key
  const std::vector<long> p = Params(params);
  const Modifiers mods = Modifiers::FromParameter(p.size() > 1 ? p[1] : 1);
  KeyCode base = 0;
  // The character is in the third field and the modifiers in the second, as in the other forms:
  // 27;5;105 is Ctrl and i.
  if (final == '~' && p[0] == 27 && p.size() >= 3) {  // modifyOtherKeys
    base = CharacterKey(p[2]);
  } else if (final == '~') {
    base = TildeKey(p[0]);
  } else if (final == 'u') {
    if (EventType(params) == kRelease) return Step::kSkip;
    base = ProtocolKey(p[0]);
    // Ctrl and a letter means what its control byte does without the protocol (Ctrl-I
    // is Tab, Ctrl-M Enter, Ctrl-[ Esc), so screens see the same keys either way.
    if (mods.ctrl && !mods.alt && !mods.shift && ((base >= 'a' && base <= 'z') || base == '[')) {
      // 'i' is 0x69, and 0x69 & 0x1F is 9, the Tab byte; '[' (0x5B) gives 0x1B, Esc.
      SetKey(event, AsciiKey(static_cast<uint8_t>(base & 0x1F)));
      return Step::kEvent;
    }
  } else if (final == 'Z') {
    SetKey(event, key::kShiftTab);
    event->shift = true;
    return Step::kEvent;
  } else {
    base = FinalKey(final);
  }
  // 0 means no table knows the key. `used` is already set, so Next drops the whole sequence.
  if (base == 0) return Step::kSkip;
  SetKey(event, base, mods);
  return Step::kEvent;
}

InputParser::Step InputParser::ParseSs3(bool timed_out, InputEvent* event, size_t* used) {
  const std::string_view buf = buf_;
  size_t i = 2;
  // Old modifier forms: SS3 2 P, SS3 1;2 P.
  while (i < buf.size() && ((buf[i] >= '0' && buf[i] <= '9') || buf[i] == ';')) ++i;
  if (i == buf.size()) {
    if (!timed_out) return Step::kNeedMore;
    if (buf.size() == 2) {  // Alt-O
      SetKey(event, 'O', kAlt);
      *used = 2;
      return Step::kEvent;
    }
    *used = buf.size();
    return Step::kSkip;
  }
  *used = i + 1;
  const std::vector<long> p = Params(buf.substr(2, i - 2));
  // The modifier is the last number in both old forms: "2" and "1;2" both give 2. With no digits
  // Params gives a single 0, which becomes 1, no modifier.
  const long mod = p.back() > 0 ? p.back() : 1;
  const char final = buf[i];
  KeyCode base = FinalKey(final);
  if (base == 0) base = KeypadKey(final);
  if (base == 0) return Step::kSkip;
  SetKey(event, base, Modifiers::FromParameter(mod));
  return Step::kEvent;
}

bool InputParser::DecodeX10(InputEvent* event) {
  // Each byte is sent with 32 added, so a space and two exclamation marks mean the left button
  // pressed at column 1, row 1.
  const long b = static_cast<uint8_t>(buf_[3]) - 32;
  const int x = static_cast<uint8_t>(buf_[4]) - 32;
  const int y = static_cast<uint8_t>(buf_[5]) - 32;
  if (b < 0 || x < 1 || y < 1) return false;
  if ((b & 3) == 3 && !(b & (32 | 64))) {  // release: of the button last pressed
    // A release with no remembered press has no button to name.
    if (x10_pressed_ == ui::MouseButton::kNone) return false;
    const long bits = x10_pressed_ == ui::MouseButton::kLeft     ? 0
                      : x10_pressed_ == ui::MouseButton::kMiddle ? 1
                                                                 : 2;
    x10_pressed_ = ui::MouseButton::kNone;
    // 28 is 4 + 8 + 16, the modifier bits. A release sent as 7 (3 + 4) after a middle press
    // becomes 1 + 4 = 5, middle with Shift.
    return MouseFromBits(bits | (b & 28), x, y, false, event);
  }
  if (!MouseFromBits(b, x, y, true, event)) return false;
  // A wheel turn comes back as a key and must not replace the button being held.
  if (event->kind == InputEvent::Kind::kMouse) x10_pressed_ = event->mouse.button;
  return true;
}

}  // namespace qp::platform
