/*
 * Gives each key a fixed number, with a separate range for each kind, so that a plain comparison
 * tells what kind a code is. Ctrl letters are built on 512, Alt characters on 1024 and function
 * keys on bases from 2048 up, while the keys the program makes up start at 7000. The functions are
 * constexpr, so their results can fill constant tables.
 */
#pragma once
// Key codes: one 16-bit number per key, the same on every terminal. Printable
// characters are their PC-character-set code (32..255).

#include <cstdint>

namespace qp::ui {

using KeyCode = uint16_t;

namespace key {
inline constexpr KeyCode kNone = 0;
// The named keys run without a gap from here to kCtrlSpace, above the last character code and
// below the first Ctrl letter, 577.
inline constexpr KeyCode kEsc = 256;
inline constexpr KeyCode kEnter = 257;
inline constexpr KeyCode kBackspace = 258;
inline constexpr KeyCode kTab = 259;
inline constexpr KeyCode kGreyStar = 260;
inline constexpr KeyCode kHome = 261;
inline constexpr KeyCode kUp = 262;
inline constexpr KeyCode kPgUp = 263;
inline constexpr KeyCode kGreyMinus = 264;
inline constexpr KeyCode kLeft = 265;
inline constexpr KeyCode kRight = 266;
inline constexpr KeyCode kGreyPlus = 267;
inline constexpr KeyCode kEnd = 268;
inline constexpr KeyCode kDown = 269;
inline constexpr KeyCode kPgDn = 270;
inline constexpr KeyCode kIns = 271;
inline constexpr KeyCode kDel = 272;
inline constexpr KeyCode kShiftEsc = 273;
inline constexpr KeyCode kShiftEnter = 274;
inline constexpr KeyCode kShiftBackspace = 275;
inline constexpr KeyCode kShiftTab = 276;
inline constexpr KeyCode kShiftGreyMinus = 277;
inline constexpr KeyCode kShiftGreyPlus = 278;
inline constexpr KeyCode kCtrlEsc = 279;
inline constexpr KeyCode kCtrlEnter = 280;
inline constexpr KeyCode kCtrlBackspace = 281;
inline constexpr KeyCode kCtrlPrtSc = 282;
inline constexpr KeyCode kCtrlHome = 283;
inline constexpr KeyCode kCtrlPgUp = 284;
inline constexpr KeyCode kCtrlLeft = 285;
inline constexpr KeyCode kCtrlRight = 286;
inline constexpr KeyCode kCtrlEnd = 287;
inline constexpr KeyCode kCtrlPgDn = 288;
inline constexpr KeyCode kShiftSpace = 289;
inline constexpr KeyCode kCtrlSpace = 290;

// F1..F10 = 2049..2058, F11 2059, F12 2060.
constexpr KeyCode F(int n) {
  return static_cast<KeyCode>(2048 + n);
}
// Shift-F1..F10 = 3585..3594, Ctrl-F1..F10 = 2561..2570, Alt-F1..F10 = 3073..3082.
constexpr KeyCode ShiftF(int n) {
  return static_cast<KeyCode>(3584 + n);
}
constexpr KeyCode CtrlF(int n) {
  return static_cast<KeyCode>(2560 + n);
}
constexpr KeyCode AltF(int n) {
  return static_cast<KeyCode>(3072 + n);
}
// Ctrl-letter: 512 + code of the capital letter. Alt-letter/digit: 1024 + the character
// (letters as capitals).
constexpr KeyCode Ctrl(char c) {
  // Ctrl('a') is 512 + 97 - 32 = 577, the same as Ctrl('A').
  return static_cast<KeyCode>(512 + ((c >= 'a' && c <= 'z') ? c - 32 : c));
}
constexpr KeyCode Alt(char c) {
  // KeyName subtracts the same 1024 to find the character again, so the two must change together.
  return static_cast<KeyCode>(1024 + ((c >= 'a' && c <= 'z') ? c - 32 : c));
}

inline constexpr KeyCode kF1 = F(1);
inline constexpr KeyCode kF2 = F(2);
inline constexpr KeyCode kF7 = F(7);
inline constexpr KeyCode kF9 = F(9);
inline constexpr KeyCode kF10 = F(10);
// Lies outside the function-key ranges, so KeyName finds it only through its own entry.
inline constexpr KeyCode kHelp = 7000;       // what F1 acts as
inline constexpr KeyCode kClickPage = 7101;  // produced only by clicked words
inline constexpr KeyCode kClickLeft = 7102;
inline constexpr KeyCode kClickRight = 7103;

constexpr bool IsPrintable(KeyCode k) {
  // The blank counts as printable, and so does 127; kNone does not.
  return k >= 32 && k <= 255;
}
}  // namespace key

}  // namespace qp::ui
