#include "platform/colour_map.h"

namespace qp::platform {
namespace {

// Rough brightness of the sixteen PC colours, 0 (black) to 7 (white).
constexpr int kBrightness[16] = {0, 1, 4, 5, 2, 3, 5, 7, 3, 4, 6, 7, 5, 6, 7, 7};
constexpr int kLightBackground = 5;

// Pairs are numbered over the ordered (fg, bg) combinations with fg != bg.
int PairNumber(int fg, int bg, int colours) {
  return 1 + bg * (colours - 1) + (fg < bg ? fg : fg - 1);
}

}  // namespace

ColourMode ChooseColourMode(int colors, int pairs, bool no_color) {
  if (no_color) return ColourMode::kMonochrome;
  if (colors >= 16 && pairs > PairCount(ColourMode::kColour16)) return ColourMode::kColour16;
  if (colors >= 8 && pairs > PairCount(ColourMode::kColour8)) return ColourMode::kColour8;
  return ColourMode::kMonochrome;
}

int PcToAnsi(int c) {
  return (c & 8) | ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2);
}

uint8_t MonochromeAttr(uint8_t attr) {
  const int fg = attr & 15, bg = attr >> 4;
  if (fg == bg) return 0x00;
  if (kBrightness[bg] >= kLightBackground) return 0x70;
  return fg >= 8 ? 0x0F : 0x07;
}

int PairCount(ColourMode mode) {
  switch (mode) {
    case ColourMode::kColour16:
      return 16 * 15;
    case ColourMode::kColour8:
      return 8 * 7;
    case ColourMode::kMonochrome:
      return 0;
  }
  return 0;
}

CellLook LookOf(uint8_t attr, ColourMode mode) {
  CellLook look;
  if (mode == ColourMode::kMonochrome) {
    const uint8_t m = MonochromeAttr(attr);
    look.blank = m == 0x00;
    look.reverse = m == 0x70;
    look.bold = m == 0x0F;
    return look;
  }
  int fg = PcToAnsi(attr & 15), bg = PcToAnsi(attr >> 4);
  int colours = 16;
  if (mode == ColourMode::kColour8) {
    colours = 8;
    look.bold = fg >= 8;
    fg &= 7, bg &= 7;
    // Dark grey on black and the like: bold alone would not be sure to show it.
    if (fg == bg && (attr & 15) != (attr >> 4)) fg = bg == 7 ? 0 : 7, look.bold = false;
  }
  if (fg == bg) {
    look.blank = true;
    fg = bg == 0 ? 7 : 0;  // any pair with this background will do
    look.bold = false;
  }
  look.fg = fg, look.bg = bg;
  look.pair = PairNumber(fg, bg, colours);
  return look;
}

}  // namespace qp::platform
