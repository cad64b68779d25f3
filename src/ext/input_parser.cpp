/*
 * Turns the raw bytes a terminal sends into key and mouse events. Feed only adds bytes to buf_;
 * Next works on the front of buf_, hands whatever begins with ESC to ParseEscape, and cuts off the
 * bytes used before it returns an event. ParseEscape tries the sequences given to AddSequence
 * first, then the general CSI, SS3 and Alt forms. Unfinished bytes stay in buf_ and are parsed
 * again from their start on the next call, until the caller passes timed_out, which makes the
 * parser settle for what it has.
 */
#include "ext/input_parser.h"

#include <array>
#include <charconv>
#include <optional>

#include "ext/pc_charset.h"

namespace qp::ext {
namespace {

namespace key = ui::key;
using ui::InputEvent;
using ui::KeyCode;

constexpr char kEsc = '\x1b';

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
struct Mods {
  bool shift = false, alt = false, ctrl = false;
  // An omitted parameter arrives as 0 and an unmodified key as 1; both give no modifiers. For 5
  // the bits are 4, so Ctrl; for 3 they are 2, so Alt.
  static Mods From(int param) {
    const int bits = param > 1 ? param - 1 : 0;
    // The mask 10 is 2 + 8, so Meta counts as Alt.
    return Mods{(bits & 1) != 0, (bits & 10) != 0, (bits & 4) != 0};
  }
};

bool IsLetter(KeyCode k) {
  return (k >= 'a' && k <= 'z') || (k >= 'A' && k <= 'Z');
}

// The code of `base` (a plain key) with modifiers held; a combination the key table
// has no code for gives the plain key (with the Shift flag of the event still told).
KeyCode Modified(KeyCode base, Mods m) {
  // A function key gets one modifier, Ctrl before Alt before Shift: Ctrl-Shift-F4 gives CtrlF(4),
  // and only the event's shift flag tells it from Ctrl-F4.
  if (base >= key::F(1) && base <= key::F(12)) {
    const int n = base - key::F(0);
    if (m.ctrl) return key::CtrlF(n);
    if (m.alt) return key::AltF(n);
    if (m.shift) return key::ShiftF(n);
    return base;
  }
  if (m.ctrl) {
    switch (base) {
      case key::kHome:
        return key::kCtrlHome;
      case key::kEnd:
        return key::kCtrlEnd;
      case key::kPgUp:
        return key::kCtrlPgUp;
      case key::kPgDn:
        return key::kCtrlPgDn;
      case key::kLeft:
        return key::kCtrlLeft;
      case key::kRight:
        return key::kCtrlRight;
      case key::kEnter:
        return key::kCtrlEnter;
      case key::kBackspace:
        return key::kCtrlBackspace;
      case key::kEsc:
        return key::kCtrlEsc;
      case ' ':
        return key::kCtrlSpace;
      default:
        // A key without a Ctrl code leaves the switch and is still tried with Alt and Shift below.
        if (IsLetter(base)) return key::Ctrl(static_cast<char>(base));
    }
  }
  // Printable ASCII other than the space: Alt-1 gives 1024 + 49 = 1073.
  if (m.alt && base > ' ' && base < 127) {
    return IsLetter(base) ? key::Alt(static_cast<char>(base)) : static_cast<KeyCode>(1024 + base);
  }
  if (m.shift) {
    switch (base) {
      case key::kEnter:
        return key::kShiftEnter;
      case key::kBackspace:
        return key::kShiftBackspace;
      case key::kEsc:
        return key::kShiftEsc;
      case key::kTab:
        return key::kShiftTab;
      case ' ':
        return key::kShiftSpace;
      case key::kGreyMinus:
        return key::kShiftGreyMinus;
      case key::kGreyPlus:
        return key::kShiftGreyPlus;
      default:
        break;
    }
  }
  return base;
}

// Clears the whole event first, so nothing of an earlier one shows through; a caller that sets the
// shift flag itself must do so after this call.
void SetKey(InputEvent* e, KeyCode base, Mods m = {}) {
  *e = InputEvent{};
  e->kind = InputEvent::Kind::kKey;
  e->key = Modified(base, m);
  e->shift = m.shift;
}

// A single byte below 128.
KeyCode AsciiKey(uint8_t b) {
  switch (b) {
    case 0:
      return key::kCtrlSpace;
    case 8:
    case 127:
      return key::kBackspace;
    case 9:
      return key::kTab;
    case 13:
      return key::kEnter;
    case 27:
      return key::kEsc;
    default:
      // The other control bytes stand for Ctrl and the character 64 higher: byte 1 is Ctrl-A and
      // gives 512 + 65 = 577. Ctrl-I and Ctrl-M send 9 and 13, so they come out as Tab and Enter
      // above.
      return b < 32 ? static_cast<KeyCode>(512 + b + 64) : b;
  }
}

// A key reported by its character code (modifyOtherKeys, CSI u); 0 when unknown.
KeyCode CharacterKey(long code) {
  if (code < 0 || code > 0x10FFFF) return 0;
  // ASCII takes the same way as a raw byte, so code 13 is Enter here too; beyond it the PC
  // character is the key, as 130 for U+00E9.
  if (code < 128) return AsciiKey(static_cast<uint8_t>(code));
  auto pc = UnicodeToPc(static_cast<char32_t>(code));
  return pc ? *pc : 0;
}

// The numbers skip 16 and 22, hence the three offsets: 15 is F5, 17 is F6, 21 is F10 and 23 is
// F11. An unknown number gives 0, which ParseCsi skips.
KeyCode TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return key::kHome;
    case 2:
      return key::kIns;
    case 3:
      return key::kDel;
    case 4:
    case 8:
      return key::kEnd;
    case 5:
      return key::kPgUp;
    case 6:
      return key::kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return key::F(n - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return key::F(n - 11);
    case 23:
    case 24:
      return key::F(n - 12);
    default:
      return 0;
  }
}

// Final bytes shared by CSI and SS3: cursor keys, Home/End, F1-F4.
KeyCode FinalKey(char f) {
  switch (f) {
    case 'A':
      return key::kUp;
    case 'B':
      return key::kDown;
    case 'C':
      return key::kRight;
    case 'D':
      return key::kLeft;
    case 'H':
      return key::kHome;
    case 'F':
      return key::kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return key::F(f - 'P' + 1);
    default:
      return 0;
  }
}

// The application keypad (SS3 only).
KeyCode KeypadKey(char f) {
  switch (f) {
    case 'k':
      return key::kGreyPlus;
    case 'm':
      return key::kGreyMinus;
    case 'j':
      return key::kGreyStar;
    case 'M':
      return key::kEnter;
    case 'o':
      return '/';
    case 'l':
      return ',';
    case 'n':
      return '.';
    case 'X':
      return '=';
    default:
      // The letters p to y are the digits 0 to 9, so s gives '3'.
      return (f >= 'p' && f <= 'y') ? static_cast<KeyCode>('0' + f - 'p') : 0;
  }
}

// Splits "a;b;c" into numbers; an empty field is 0 (the caller applies defaults).
std::vector<long> Params(std::string_view s) {
  std::vector<long> out;
  while (true) {
    const size_t semi = s.find(';');
    std::string_view field = s.substr(0, semi);
    long v = 0;
    // v stays 0 when the field is empty or too large for a long, and reading stops at the first
    // character that is no digit: "97:65" gives 97.
    std::from_chars(field.data(), field.data() + field.size(), v);
    // Even an empty string adds one field, so ParseCsi may read the first element without looking
    // at the size.
    out.push_back(v);
    if (semi == std::string_view::npos) break;
    s.remove_prefix(semi + 1);
  }
  return out;
}

// Button bits shared by SGR and X10 reports; false for reports that mean nothing.
bool MouseFromBits(long b, int x, int y, bool pressed, InputEvent* e) {
  if (b & 64) {  // wheel
    // 64 and 65 are the wheel turned up and down and become cursor keys; 66 and 67 are dropped.
    if ((b & 3) > 1) return false;
    SetKey(e, (b & 3) == 0 ? key::kUp : key::kDown);
    return true;
  }
  static constexpr std::array kButtons = {ui::MouseButton::kLeft, ui::MouseButton::kMiddle,
                                          ui::MouseButton::kRight, ui::MouseButton::kNone};
  const ui::MouseButton button = kButtons[b & 3];
  const bool motion = (b & 32) != 0;
  // The button bits 3 mean no button, which is accepted only as a release; a pointer moving with
  // nothing held is dropped.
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
  // The table is searched only for input that begins with ESC, and ESC alone as an entry would
  // match all of it, so such sequences are ignored.
  if (seq.size() < 2 || seq[0] != kEsc) return;
  for (Entry& e : table_) {
    if (e.seq == seq) {
      // A sequence given again takes the new key, so the last call wins and no duplicates build
      // up.
      e.key = key, e.shift = shift;
      return;
    }
  }
  table_.push_back({std::string(seq), key, shift});
}

// *event is meaningful only with kEvent. kNeedMore leaves the unfinished bytes in place; the
// caller should feed more or call again with timed_out set.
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
      // A bad byte is dropped alone, so that decoding picks up at the next one. A character cut
      // short has nothing after it, so the whole buffer goes.
      used = n > 0 ? n : (n == 0 ? buf_.size() : 1);
      if (pc) SetKey(event, *pc);
      step = pc ? Step::kEvent : Step::kSkip;
    }
    if (step == Step::kNeedMore) return Result::kNeedMore;
    // Skipped bytes are removed as well, and used is at least 1 on every path, so the loop cannot
    // stand still.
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
  // Even with a shorter match in hand, a longer entry gets its chance to arrive; after the timeout
  // the shorter one is taken.
  if (longer_possible && !timed_out) return Step::kNeedMore;
  if (best) {
    SetKey(event, best->key);
    event->shift = best->shift;
    *used = best->seq.size();
    return Step::kEvent;
  }
  if (buf.size() == 1) {
    // ESC alone may be the Esc key or the first byte of a sequence still on its way, and only the
    // timeout can tell.
    if (!timed_out) return Step::kNeedMore;
    SetKey(event, key::kEsc);
    return Step::kEvent;
  }
  const char second = buf[1];
  if (second == '[') return ParseCsi(timed_out, event, used);
  if (second == 'O') return ParseSs3(timed_out, event, used);
  if (second == kEsc) {  // Esc pressed twice, or Esc before a sequence
    // *used stays 1: the second ESC remains in the buffer and is parsed afresh, perhaps as the
    // start of a sequence.
    SetKey(event, key::kEsc);
    return Step::kEvent;
  }
  // Alt plus a key: ESC and the key's own bytes.
  const auto b = static_cast<uint8_t>(second);
  if (b < 0x80) {
    // ESC and '1' give 1073. A control byte keeps its own code, since Modified has no Alt form for
    // it: ESC and byte 1 give 577.
    SetKey(event, AsciiKey(b), Mods{false, true, false});
    *used = 2;
    return Step::kEvent;
  }
  char32_t u = 0;
  const int n = DecodeUtf8(buf.substr(1), &u);
  if (n == 0 && !timed_out) return Step::kNeedMore;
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
    // The three bytes are raw values that could look like parameters or a final byte, so they are
    // taken by count before the scan below.
    if (buf.size() < 6) {
      if (!timed_out) return Step::kNeedMore;
      *used = buf.size();
      return Step::kSkip;
    }
    *used = 6;
    return DecodeX10(event) ? Step::kEvent : Step::kSkip;
  }
  // For ESC [ 1 ; 5 C the scan leaves "1;5" as the parameters and C as the final byte.
  size_t i = 2;
  while (i < buf.size() && buf[i] >= 0x30 && buf[i] <= 0x3F) ++i;  // parameters
  const size_t params_end = i;
  while (i < buf.size() && buf[i] >= 0x20 && buf[i] <= 0x2F) ++i;  // intermediates
  if (i == buf.size()) {
    if (!timed_out) return Step::kNeedMore;
    if (buf.size() == 2) {  // Alt-[
      SetKey(event, '[', Mods{false, true, false});
      *used = 2;
      return Step::kEvent;
    }
    *used = buf.size();
    return Step::kSkip;
  }
  const char final = buf[i];
  *used = i + 1;
  // In ESC [ 1 ESC the second ESC is no final byte; *used becomes 3, and that ESC can begin the
  // next key.
  if (final < 0x40 || final > 0x7E) {  // broken sequence: skip up to the stray byte
    *used = i;
    return Step::kSkip;
  }
  std::string_view params = buf.substr(2, params_end - 2);
  if (params.starts_with('<')) {
    // SGR mouse: "<0;10;5" with M is the left button pressed at column 10, row 5, and with m its
    // release.
    if (final != 'M' && final != 'm') return Step::kSkip;
    const std::vector<long> p = Params(params.substr(1));
    if (p.size() < 3) return Step::kSkip;
    return MouseFromBits(p[0], static_cast<int>(p[1]), static_cast<int>(p[2]), final == 'M', event)
               ? Step::kEvent
               : Step::kSkip;
  }
  // A leading =, > or ? marks a private sequence, such as a terminal's reply, and not a key. *used
  // already covers it, so it vanishes whole.
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return Step::kSkip;
  if (i != params_end) return Step::kSkip;  // intermediates: not a key
  const std::vector<long> p = Params(params);
  // The second parameter holds the modifiers in all the key forms: "1;5" with C gives Ctrl and
  // kRight, so kCtrlRight.
  const Mods mods = Mods::From(p.size() > 1 ? static_cast<int>(p[1]) : 1);
  KeyCode base = 0;
  // "27;2;13" is Shift with code 13, which gives kShiftEnter.
  if (final == '~' && p[0] == 27 && p.size() >= 3) {  // modifyOtherKeys
    base = CharacterKey(p[2]);
  } else if (final == '~') {
    base = TildeKey(static_cast<int>(p[0]));
  } else if (final == 'u') {
    base = CharacterKey(p[0]);
  } else if (final == 'Z') {
    // The sequence itself means Shift-Tab, so no modifier parameter is needed to set the flag.
    SetKey(event, key::kShiftTab);
    event->shift = true;
    return Step::kEvent;
  } else {
    base = FinalKey(final);
  }
  if (base == 0) return Step::kSkip;
  SetKey(event, base, mods);
  return Step::kEvent;
}

InputParser::Step InputParser::ParseSs3(bool timed_out, InputEvent* event, size_t* used) {
  const std::string_view buf = buf_;
  size_t i = 2;
  while (i < buf.size() && buf[i] >= '0' && buf[i] <= '9') ++i;  // old modifier form
  if (i == buf.size()) {
    if (!timed_out) return Step::kNeedMore;
    if (buf.size() == 2) {  // Alt-O
      SetKey(event, 'O', Mods{false, true, false});
      *used = 2;
      return Step::kEvent;
    }
    *used = buf.size();
    return Step::kSkip;
  }
  *used = i + 1;
  int mod = 1;
  // ESC O 5 P gives Ctrl-F1; without digits mod stays 1, no modifiers.
  std::from_chars(buf.data() + 2, buf.data() + i, mod);
  const char final = buf[i];
  KeyCode base = FinalKey(final);
  if (base == 0) base = KeypadKey(final);
  if (base == 0) return Step::kSkip;
  SetKey(event, base, Mods::From(mod));
  return Step::kEvent;
}

// Needs six bytes in buf_, which ParseCsi has made sure of. Each value is sent with 32 added: the
// bytes 32, 33, 33 are the left button pressed at column 1, row 1.
bool InputParser::DecodeX10(InputEvent* event) {
  const long b = static_cast<uint8_t>(buf_[3]) - 32;
  const int x = static_cast<uint8_t>(buf_[4]) - 32;
  const int y = static_cast<uint8_t>(buf_[5]) - 32;
  if (b < 0 || x < 1 || y < 1) return false;
  // This report does not say which button was let go, so x10_pressed_ remembers it; a release with
  // none remembered is dropped.
  if ((b & 3) == 3 && !(b & (32 | 64))) {  // release: of the button last pressed
    if (x10_pressed_ == ui::MouseButton::kNone) return false;
    const long bits = x10_pressed_ == ui::MouseButton::kLeft     ? 0
                      : x10_pressed_ == ui::MouseButton::kMiddle ? 1
                                                                 : 2;
    x10_pressed_ = ui::MouseButton::kNone;
    // 28 is 4 + 8 + 16: the Shift, Alt and Ctrl bits are kept and the button bits replaced.
    return MouseFromBits(bits | (b & 28), x, y, false, event);
  }
  if (!MouseFromBits(b, x, y, true, event)) return false;
  // A wheel turn comes back as a key and must not replace the button being held.
  if (event->kind == InputEvent::Kind::kMouse) x10_pressed_ = event->mouse.button;
  return true;
}

namespace {
constexpr const char* kFunctionKeyNames[] = {
    "kf1",  "kf2",  "kf3",  "kf4",  "kf5",  "kf6",  "kf7",  "kf8",  "kf9",  "kf10", "kf11", "kf12",
    "kf13", "kf14", "kf15", "kf16", "kf17", "kf18", "kf19", "kf20", "kf21", "kf22", "kf23", "kf24",
    "kf25", "kf26", "kf27", "kf28", "kf29", "kf30", "kf31", "kf32", "kf33", "kf34", "kf35", "kf36",
    "kf37", "kf38", "kf39", "kf40", "kf41", "kf42", "kf43", "kf44", "kf45", "kf46", "kf47", "kf48",
    "kf49", "kf50", "kf51", "kf52", "kf53", "kf54", "kf55", "kf56", "kf57", "kf58", "kf59", "kf60"};
}  // namespace

// Lists terminfo capability names with the key code and shift flag each stands for, the same two
// values that AddSequence takes. The table is static, so the span stays valid after the return.
std::span<const NamedKey> TerminfoKeyNames() {
  static constexpr auto kNames = [] {
    // The size must match the entries filled in: 60 function keys and the 38 of rest. With fewer,
    // empty entries would remain at the end.
    std::array<NamedKey, 60 + 38> names{};
    size_t i = 0;
    // kf1-12 plain, 13-24 Shift, 25-36 Ctrl, 37-48 Ctrl-Shift, 49-60 Alt.
    for (int n = 1; n <= 60; ++n) {
      // kf30 gives f = 29 % 12 + 1 = 6 and group 2, so Ctrl-F6.
      const int f = (n - 1) % 12 + 1;
      const int group = (n - 1) / 12;
      const KeyCode k = group == 0   ? key::F(f)
                        : group == 1 ? key::ShiftF(f)
                        : group == 4 ? key::AltF(f)
                                     : key::CtrlF(f);
      // Group 3 shares the Ctrl codes and differs only by the shift flag: kf40 is CtrlF(4) with
      // Shift.
      names[i++] = {kFunctionKeyNames[n - 1], k, group == 1 || group == 3};
    }
    const NamedKey rest[] = {
        {"khome", key::kHome, false},      {"kend", key::kEnd, false},
        {"kpp", key::kPgUp, false},        {"knp", key::kPgDn, false},
        {"kich1", key::kIns, false},       {"kdch1", key::kDel, false},
        {"kcuu1", key::kUp, false},        {"kcud1", key::kDown, false},
        {"kcub1", key::kLeft, false},      {"kcuf1", key::kRight, false},
        {"kcbt", key::kShiftTab, true},    {"kent", key::kEnter, false},
        {"ka1", key::kHome, false},        {"ka3", key::kPgUp, false},
        {"kc1", key::kEnd, false},         {"kc3", key::kPgDn, false},
        {"kHOM5", key::kCtrlHome, false},  {"kEND5", key::kCtrlEnd, false},
        {"kPRV5", key::kCtrlPgUp, false},  {"kNXT5", key::kCtrlPgDn, false},
        {"kLFT5", key::kCtrlLeft, false},  {"kRIT5", key::kCtrlRight, false},
        {"kUP5", key::kUp, false},         {"kDN5", key::kDown, false},
        {"kDC5", key::kDel, false},        {"kHOM", key::kHome, true},
        {"kEND", key::kEnd, true},         {"kPRV", key::kPgUp, true},
        {"kNXT", key::kPgDn, true},        {"kLFT", key::kLeft, true},
        {"kRIT", key::kRight, true},       {"kUP", key::kUp, true},
        {"kDN", key::kDown, true},         {"kDC", key::kDel, true},
        {"kIC", key::kIns, true},          {"kpADD", key::kGreyPlus, false},
        {"kpSUB", key::kGreyMinus, false}, {"kpMUL", key::kGreyStar, false},
    };
    for (const NamedKey& k : rest) names[i++] = k;
    return names;
  }();
  return kNames;
}

}  // namespace qp::ext
