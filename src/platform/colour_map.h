#pragma once
// How a PC colour attribute (foreground in the low four bits, background above) is
// drawn on a terminal with 16 colours, with 8, or with none.
//
// PC colours count blue, green, red (bit 0 blue, bit 2 red) where the terminal's ANSI
// colours count red, green, blue, so the two bits trade places. Text whose foreground
// equals its background is drawn as blanks in the background colour, which leaves
// every other pair a colour-pair number that fits the 256 (or 64) pairs terminals offer.

#include <cstdint>

namespace qp::platform {

enum class ColourMode { kColour16, kColour8, kMonochrome };

// The mode for a terminal with `colors` colours and `pairs` colour pairs; `no_color`
// (the NO_COLOR convention, or a terminal without colour) gives monochrome.
ColourMode ChooseColourMode(int colors, int pairs, bool no_color);

// A PC colour number 0..15 as the ANSI number 0..15.
int PcToAnsi(int pc);

// A readable monochrome form of any attribute, itself a PC attribute: 0x07 plain, 0x0F
// bright, 0x70 reversed (text on a light background, such as bars and menus), 0x00
// blank (text meant to be invisible).
uint8_t MonochromeAttr(uint8_t attr);

struct CellLook {
  int pair = 0;  // colour pair number; 0 (the terminal's own colours) in monochrome
  int fg = -1;   // ANSI colour of the pair's foreground, -1 in monochrome
  int bg = -1;   // ANSI colour of the pair's background, -1 in monochrome
  bool bold = false;
  bool reverse = false;
  bool blank = false;  // draw a space instead of the character
};

CellLook LookOf(uint8_t attr, ColourMode mode);

// The number of colour pairs a mode uses (pairs 1..count); 0 in monochrome.
int PairCount(ColourMode mode);

}  // namespace qp::platform
