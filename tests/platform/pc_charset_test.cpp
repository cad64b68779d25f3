#include "platform/pc_charset.h"

#include <gtest/gtest.h>

namespace qp::platform {
namespace {

TEST(PcCharset, GlyphsTheScreensDrawWith) {
  struct Case {
    uint8_t pc;
    const char* utf8;
  } cases[] = {
      {0, " "},   {16, "►"},  {17, "◄"},  {24, "↑"},       {25, "↓"},  {26, "→"},
      {27, "←"},  {30, "▲"},  {31, "▼"},  {127, "⌂"},      {174, "«"}, {175, "»"},
      {251, "√"}, {179, "│"}, {196, "─"}, {218, "┌"},      {191, "┐"}, {192, "└"},
      {217, "┘"}, {186, "║"}, {205, "═"}, {201, "╔"},      {187, "╗"}, {200, "╚"},
      {188, "╝"}, {130, "é"}, {156, "£"}, {255, "\u00A0"}, {'A', "A"}, {'~', "~"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PcToUtf8(std::string(1, static_cast<char>(c.pc))), c.utf8) << int(c.pc);
  }
}

TEST(PcCharset, PrintedTextKeepsItsPageLayoutBytes) {
  // A report line: box rules, an accented name, a tab, LF CR, a form feed; the other
  // control bytes show as their glyphs, as on the screen.
  const std::string pc = "\xC9\xCD\xBB Caf\x82\tx\n\r\f\x01\x1B";
  EXPECT_EQ(PcTextToUtf8(pc), "╔═╗ Café\tx\n\r\f☺←");
  EXPECT_EQ(PcToUtf8("\t\n\f\r"), "○◙♀♪");  // the screen's form of the same bytes
}

TEST(PcCharset, EveryPrintableByteSurvivesTheRoundTrip) {
  // A byte typed back from its own glyph must be that byte: the table has no two bytes
  // drawn alike and no hole left by a short initialiser.
  for (int pc = 32; pc < 256; ++pc) {
    std::string utf8 = PcToUtf8(std::string(1, static_cast<char>(pc)));
    EXPECT_EQ(Utf8ToPc(utf8), std::string(1, static_cast<char>(pc))) << pc;
  }
}

TEST(PcCharset, TypedCharactersWithoutAPcByteAreDropped) {
  EXPECT_EQ(Utf8ToPc("a€b✓c"), "abc");
  EXPECT_EQ(Utf8ToPc("β"), "\xE1");      // look-alike of the sharp s slot
  EXPECT_FALSE(UnicodeToPc(U'\u263A'));  // glyph of a control code: never typed
  EXPECT_FALSE(UnicodeToPc(U'\t'));
}

TEST(PcCharset, DecodeUtf8ReportsPartsAndFaults) {
  struct Case {
    std::string in;
    int used;
    char32_t u;
  } cases[] = {
      {"A", 1, U'A'},
      {"\xC3\xA9", 2, U'é'},
      {"\xE2\x94\x80", 3, U'─'},
      {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
      {"\xE2\x94", 0, 0},
      {"\xC3", 0, 0},
      {"\x80", -1, 0},
      {"\xC0\xAF", -1, 0},
      {"\xE2\x41\x80", -1, 0},
      {"\xED\xA0\x80", -1, 0},
  };
  for (const Case& c : cases) {
    char32_t u = 0;
    EXPECT_EQ(DecodeUtf8(c.in, &u), c.used) << c.in;
    if (c.used > 0) {
      EXPECT_EQ(u, c.u) << c.in;
    }
  }
}

}  // namespace
}  // namespace qp::platform
