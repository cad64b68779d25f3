/*
 * Turns the bytes and numbers of a terminal's key reports into key codes, mostly by table. The
 * lookups find the key behind a byte, number or character and give 0 where a table or range has
 * none; ModifiedKey then joins such a key with the Modifiers read from the report's parameter.
 * ProtocolKey falls back on CharacterKey, which hands codes below 128 to AsciiKey. No state is
 * kept, so calls may come in any order.
 */
#include "platform/xterm_keys.h"

#include "platform/pc_charset.h"

namespace qp::platform {
namespace {

namespace key = ui::key;
using ui::KeyCode;

struct Pair {
  KeyCode from, to;
};

constexpr Pair kWithCtrl[] = {
    {key::kHome, key::kCtrlHome},   {key::kEnd, key::kCtrlEnd},
    {key::kPgUp, key::kCtrlPgUp},   {key::kPgDn, key::kCtrlPgDn},
    {key::kLeft, key::kCtrlLeft},   {key::kRight, key::kCtrlRight},
    {key::kEnter, key::kCtrlEnter}, {key::kBackspace, key::kCtrlBackspace},
    {key::kEsc, key::kCtrlEsc},     {' ', key::kCtrlSpace},
};

constexpr Pair kWithShift[] = {
    {key::kEnter, key::kShiftEnter},
    {key::kBackspace, key::kShiftBackspace},
    {key::kEsc, key::kShiftEsc},
    {key::kTab, key::kShiftTab},
    {' ', key::kShiftSpace},
    {key::kGreyMinus, key::kShiftGreyMinus},
    {key::kGreyPlus, key::kShiftGreyPlus},
};

constexpr Pair kKeypad[] = {
    {'k', key::kGreyPlus},
    {'m', key::kGreyMinus},
    {'j', key::kGreyStar},
    {'M', key::kEnter},
    {'o', '/'},
    {'l', ','},
    {'n', '.'},
    {'X', '='},
};

// Indexed by the tilde number itself, so the zeros in the gaps must stay: without the one at 16,
// number 17 would give F7 instead of F6.
constexpr KeyCode kTilde[] = {
    0,          key::kHome, key::kIns,  key::kDel,  key::kEnd, key::kPgUp, key::kPgDn,
    key::kHome, key::kEnd,  0,          0,          key::F(1), key::F(2),  key::F(3),
    key::F(4),  key::F(5),  0,          key::F(6),  key::F(7), key::F(8),  key::F(9),
    key::F(10), 0,          key::F(11), key::F(12),
};

// The keypad's keys in the progressive keyboard protocol, from 57399 (KP_0) on.
constexpr KeyCode kProtocolKeypad[] = {
    '0',       '1',           '2',       '3',         '4',       '5',       '6',
    '7',       '8',           '9',       '.',         '/',       key::kGreyStar,
    key::kGreyMinus, key::kGreyPlus, key::kEnter, '=', ',', key::kLeft, key::kRight,
    key::kUp,  key::kDown,    key::kPgUp, key::kPgDn, key::kHome, key::kEnd, key::kIns,
    key::kDel,
};
constexpr long kProtocolKeypadFirst = 57399;

// Writes *to only on a match, so a caller can set it to 0 first or go on to its next rule.
bool Find(const Pair* begin, const Pair* end, KeyCode from, KeyCode* to) {
  for (const Pair* p = begin; p != end; ++p) {
    if (p->from == from) return *to = p->to, true;
  }
  return false;
}

bool IsLetter(KeyCode k) {
  return (k >= 'a' && k <= 'z') || (k >= 'A' && k <= 'Z');
}

}  // namespace

Modifiers Modifiers::FromParameter(long param) {
  // A parameter of 1 or less means no modifiers. For 6, bits is 5: Shift and Ctrl. The mask 10
  // takes 2 and 8 together, so 9 (bits 8) gives alt.
  const long bits = param > 1 ? param - 1 : 0;
  return Modifiers{(bits & 1) != 0, (bits & 10) != 0, (bits & 4) != 0};
}

// Ctrl is tried before Alt and Alt before Shift, so Ctrl-Shift-Home gives kCtrlHome. A rule
// without a code lets the next one try: Ctrl-Alt-5 matches neither Ctrl rule and gets the Alt
// code, 1024 + 53 = 1077.
KeyCode ModifiedKey(KeyCode base, Modifiers m) {
  if (base >= key::F(1) && base <= key::F(12)) {
    // Needs the F-key codes to follow one another from F(0): F(5) - F(0) must be 5.
    const int n = base - key::F(0);
    return m.ctrl ? key::CtrlF(n) : m.alt ? key::AltF(n) : m.shift ? key::ShiftF(n) : base;
  }
  KeyCode to = 0;
  if (m.ctrl && Find(std::begin(kWithCtrl), std::end(kWithCtrl), base, &to)) return to;
  if (m.ctrl && IsLetter(base)) return key::Ctrl(static_cast<char>(base));
  if (m.alt && base > ' ' && base < 127) {
    return IsLetter(base) ? key::Alt(static_cast<char>(base)) : static_cast<KeyCode>(1024 + base);
  }
  if (m.shift && Find(std::begin(kWithShift), std::end(kWithShift), base, &to)) return to;
  return base;
}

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
      // Byte 1 gives 512 + 65, the code of 'A' raised by 512. The cases above must come first,
      // since 8, 9, 13 and 27 are below 32 too.
      return b < 32 ? static_cast<KeyCode>(512 + b + 64) : b;
  }
}

KeyCode CharacterKey(long code) {
  if (code < 0 || code > 0x10FFFF) return 0;
  if (code < 128) return AsciiKey(static_cast<uint8_t>(code));
  auto pc = UnicodeToPc(static_cast<char32_t>(code));
  return pc ? *pc : 0;
}

KeyCode ProtocolKey(long code) {
  // Tested before the range below, which also covers 57399 to 57426; the other way round, the
  // keypad's keys would give 0.
  if (code >= kProtocolKeypadFirst &&
      code < kProtocolKeypadFirst + static_cast<long>(std::size(kProtocolKeypad))) {
    return kProtocolKeypad[code - kProtocolKeypadFirst];
  }
  if (code >= 0xE000 && code <= 0xF8FF) return 0;  // the protocol's other keys
  return CharacterKey(code);
}

KeyCode TildeKey(long n) {
  // Both ends are checked before n is used as an index, as n may be any number.
  return n >= 0 && n < static_cast<long>(std::size(kTilde)) ? kTilde[n] : 0;
}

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
    default:
      return f >= 'P' && f <= 'S' ? key::F(f - 'P' + 1) : 0;
  }
}

KeyCode KeypadKey(char f) {
  // The bytes p to y run in step with the digits: 'w' is 7 past 'p' and gives '7'.
  if (f >= 'p' && f <= 'y') return static_cast<KeyCode>('0' + f - 'p');
  KeyCode to = 0;
  return Find(std::begin(kKeypad), std::end(kKeypad), static_cast<KeyCode>(f), &to) ? to : 0;
}

}  // namespace qp::platform
