#pragma once
// How xterm-style terminals spell keys, reduced to the program's key codes: the plain
// key behind a control byte, a final byte, a tilde number or a keypad byte, and the
// code of a key pressed with Shift, Alt or Ctrl.

#include <cstdint>

#include "ui/keys.h"

namespace qp::platform {

// xterm's modifier parameter is 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8); Meta counts as Alt.
struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
  static Modifiers FromParameter(long param);
};

// The code of `base` (a plain key) with modifiers held: Ctrl-Home, Shift-F5, Alt-D,
// Ctrl-Enter... A combination without a code of its own gives the plain key.
ui::KeyCode ModifiedKey(ui::KeyCode base, Modifiers mods);

// A single byte below 128: Enter (13), Tab, Backspace (8 and 127), Esc, Ctrl-Space (0),
// Ctrl-letters and the printable characters.
ui::KeyCode AsciiKey(uint8_t byte);

// A key reported by its character (modifyOtherKeys, CSI u); 0 when it has no code.
ui::KeyCode CharacterKey(long code);

// A key of the progressive keyboard protocol's CSI u reports: its character, or one of
// the numbers it gives the keypad's keys (57399 and up: digits, operators, Enter, the
// cursor and editing keys); 0 for the keys the program has no use for (lock and media
// keys, F13 and beyond, modifier keys on their own).
ui::KeyCode ProtocolKey(long code);

// CSI n ~ : 1/7 Home, 2 Ins, 3 Del, 4/8 End, 5 PgUp, 6 PgDn, 11-24 F1-F12; else 0.
ui::KeyCode TildeKey(long n);

// The final byte of CSI or SS3: A-D cursor keys, H Home, F End, P-S F1-F4; else 0.
ui::KeyCode FinalKey(char final);

// The application keypad's SS3 bytes: k + m - j * M Enter, p-y digits, o / l , n .; else 0.
ui::KeyCode KeypadKey(char final);

}  // namespace qp::platform
