#include "platform/colour_map.h"

#include <gtest/gtest.h>

#include <set>

namespace qp::platform {
namespace {

TEST(ColourMap, PcColoursInAnsiOrder) {
  // black blue green cyan red magenta brown grey, then the bright ones
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(PcToAnsi(pc), ansi[pc]) << pc;
}

TEST(ColourMap, LooksPerMode) {
  struct Case {
    uint8_t attr;
    ColourMode mode;
    int fg, bg;
    bool bold, reverse, blank;
  } cases[] = {
      {30, ColourMode::kColour16, 11, 4, false, false, false},     // yellow on blue
      {112, ColourMode::kColour16, 0, 7, false, false, false},     // black on light grey
      {0x9F, ColourMode::kColour16, 15, 12, false, false, false},  // bright background
      {30, ColourMode::kColour8, 3, 4, true, false, false},        // yellow: brown and bold
      {0x9F, ColourMode::kColour8, 7, 4, true, false, false},      // bright background lost
      {0x08, ColourMode::kColour8, 7, 0, false, false, false},     // dark grey still shows
      {0x11, ColourMode::kColour16, 0, 4, false, false, true},     // invisible text
      {7, ColourMode::kMonochrome, -1, -1, false, false, false},
      {30, ColourMode::kMonochrome, -1, -1, true, false, false},
      {112, ColourMode::kMonochrome, -1, -1, false, true, false},
      {0x3F, ColourMode::kMonochrome, -1, -1, false, true, false},  // white on cyan bar
      {0x44, ColourMode::kMonochrome, -1, -1, false, false, true},
  };
  for (const Case& c : cases) {
    const CellLook l = LookOf(c.attr, c.mode);
    EXPECT_EQ((std::array{l.fg, l.bg}), (std::array{c.fg, c.bg})) << int(c.attr);
    EXPECT_EQ((std::array{l.bold, l.reverse, l.blank}), (std::array{c.bold, c.reverse, c.blank}))
        << int(c.attr);
  }
}

TEST(ColourMap, EveryAttributeHasItsOwnPairWithinTheTerminalsPairs) {
  for (ColourMode mode : {ColourMode::kColour16, ColourMode::kColour8}) {
    std::set<std::pair<int, int>> seen;
    for (int a = 0; a < 256; ++a) {
      const CellLook l = LookOf(static_cast<uint8_t>(a), mode);
      ASSERT_GE(l.pair, 1);
      ASSERT_LE(l.pair, PairCount(mode));
      seen.insert({l.pair, l.fg * 16 + l.bg});
    }
    // One (fg, bg) per pair number and every pair number used.
    std::set<int> pairs;
    for (auto [pair, colours] : seen) EXPECT_TRUE(pairs.insert(pair).second) << pair;
    EXPECT_EQ(static_cast<int>(pairs.size()), PairCount(mode));
  }
  EXPECT_EQ(ChooseColourMode(256, 65536, false), ColourMode::kColour16);
  EXPECT_EQ(ChooseColourMode(16, 256, false), ColourMode::kColour16);
  EXPECT_EQ(ChooseColourMode(8, 64, false), ColourMode::kColour8);
  EXPECT_EQ(ChooseColourMode(256, 65536, true), ColourMode::kMonochrome);
  EXPECT_EQ(ChooseColourMode(0, 0, false), ColourMode::kMonochrome);
}

}  // namespace
}  // namespace qp::platform
