/*
 * Checks the in-memory screen: windows that bring back what they covered, text cut at the edges,
 * word lookup, the cursor and the monochrome colours. Rows and columns count from 1 and areas
 * include both ends. The window tests compare all cells before opening and after closing, so one
 * wrong character or colour is enough to fail them.
 */
#include "ui/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace qp::ui {
namespace {

// A screen whose every cell differs, so a wrong restore cannot go unnoticed.
Screen Patterned() {
  Screen s;
  // The character moves on by 7 per row and 1 per column and the colour by 1 for either, so a cell
  // restored one place off shows in both.
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c)
      s.Put(r, c, static_cast<uint8_t>('A' + (r * 7 + c) % 26),
            static_cast<uint8_t>((r + c) % 128));
  return s;
}

// Compares characters and colours only; the cursor held in the image is left out.
bool SameCells(const Screen& a, const Screen& b) {
  return a.Image().cells == b.Image().cells;
}

WindowSpec Spec(Area a, Border border, bool shadow = false) {
  WindowSpec spec;
  spec.rect = a;
  spec.attr = 0x1F;
  spec.border = border;
  spec.title = "T";
  spec.shadow = shadow;
  return spec;
}

TEST(ScreenWindows, ThreeOverlappingWindowsRestoreInAnyCloseOrder) {
  const Screen before = Patterned();
  // Every order of closing three overlapping windows (one with a shadow, one off
  // the screen's edge) must bring back the original screen.
  std::vector<int> order{0, 1, 2};
  // The order must start sorted for next_permutation to reach all six; it returns false after 2,
  // 1, 0 and so ends the loop.
  do {
    Screen s = before;
    const WindowId ids[3] = {s.OpenWindow(Spec({3, 3, 12, 40}, Border::kSingle, true)),
                             s.OpenWindow(Spec({8, 20, 18, 60}, Border::kDouble)),
                             s.OpenWindow(Spec({10, 30, 26, 85}, Border::kNone, true))};
    EXPECT_FALSE(SameCells(s, before));
    for (int i : order) ASSERT_TRUE(s.CloseWindow(ids[i]));
    EXPECT_TRUE(SameCells(s, before)) << order[0] << order[1] << order[2];
    EXPECT_EQ(s.WindowDepth(), 0);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(ScreenWindows, ClosingUnderneathKeepsUpperWindowAndItsRestore) {
  Screen s = Patterned();
  const Screen before = s;
  const WindowId low = s.OpenWindow(Spec({5, 5, 15, 30}, Border::kSingle));
  s.Write(6, 6, "LOWER", 0x1F);
  const WindowId high = s.OpenWindow(Spec({10, 10, 20, 50}, Border::kDouble));
  s.Write(11, 11, "UPPER", 0x1F);
  const Screen with_both = s;

  // The windows share rows 10 to 15 and columns 10 to 30. What lay under low there must stay
  // hidden now and appear when high closes, or high would put back pieces of a window that is
  // gone.
  ASSERT_TRUE(s.CloseWindow(low));
  EXPECT_EQ(s.Text(11, 11, 5), "UPPER");             // the upper window is untouched
  EXPECT_EQ(s.Text(6, 6, 5), before.Text(6, 6, 5));  // the uncovered part is back
  EXPECT_FALSE(s.CloseWindow(low));                  // refused: already closed
  ASSERT_TRUE(s.CloseWindow(high));
  EXPECT_TRUE(SameCells(s, before));
  // Guards the test itself: if the windows had drawn nothing, the comparison above would prove
  // nothing.
  EXPECT_FALSE(SameCells(with_both, before));
}

TEST(ScreenWindows, ScopedWindowClosesOnceOnEveryWayOut) {
  Screen s = Patterned();
  const Screen before = s;
  {
    ScopedWindow outer(s, Spec({2, 2, 10, 30}, Border::kSingle));
    ScopedWindow inner(s, Spec({4, 4, 8, 20}, Border::kDouble));
    EXPECT_EQ(s.WindowDepth(), 2);
    outer.Close();  // out of order, then again by the destructor: no harm
    EXPECT_EQ(s.WindowDepth(), 1);
    // Closing outer leaves inner where it was: its area {4, 4, 8, 20} less one border cell on each
    // side.
    EXPECT_EQ(inner.inside(), (Area{5, 5, 7, 19}));
  }
  EXPECT_EQ(s.WindowDepth(), 0);
  EXPECT_TRUE(SameCells(s, before));
}

TEST(ScreenWindows, BorderTitleAndInside) {
  Screen s;
  const WindowId w = s.OpenWindow(Spec({2, 10, 6, 20}, Border::kDouble));
  // 201, 188 and 186 are the double-line corners and side of code page 437.
  EXPECT_EQ(s.At(2, 10).ch, 201);
  EXPECT_EQ(s.At(6, 20).ch, 188);
  EXPECT_EQ(s.At(4, 10).ch, 186);
  EXPECT_EQ(s.Text(2, 15, 1), "T");  // centred in the 9 columns inside the corners
  EXPECT_EQ(s.Inside(w), (Area{3, 11, 5, 19}));
  EXPECT_EQ(s.At(4, 15).attr, 0x1F);
  EXPECT_FALSE(s.CloseWindow(w + 100));
}

TEST(ScreenText, ClipsAtTheEdges) {
  struct Case {
    int row, col;
    const char* text;
    int read_col;
    const char* expect;  // what row `row` (or row 1 for off-screen rows) holds from read_col
  };
  // A negative column drops characters rather than moving the text: from column -1, A and B fall
  // on -1 and 0, and C lands in column 1.
  const Case cases[] = {
      {1, 78, "ABCDE", 78, "ABC"},  // cut at column 80
      {2, -1, "ABCDE", 1, "CDE"},   // leading characters dropped
      {0, 1, "ABCDE", 1, "     "},  // row above the screen: nothing written
      {26, 1, "ABCDE", 1, "     "}, {25, 80, "XY", 80, "X"},  // bottom-right cell is writable
  };
  for (const Case& c : cases) {
    Screen s;
    s.Write(c.row, c.col, c.text, 30);
    // For a row off the screen, row 1 is read instead, which must have stayed blank.
    const int row = (c.row < 1 || c.row > kRows) ? 1 : c.row;
    EXPECT_EQ(s.Text(row, c.read_col, static_cast<int>(std::strlen(c.expect))), c.expect)
        << c.row << "," << c.col;
    if (row < kRows) {
      EXPECT_EQ(s.At(row + 1, 1).ch, ' ') << "wrapped onto the next row";
    }
  }
}

TEST(ScreenText, FillColourScroll) {
  Screen s;
  for (int r = 1; r <= 4; ++r) s.Write(r, 1, std::string(1, static_cast<char>('0' + r)), 7);
  // A positive count moves the lines up and blanks the bottom in the given colour, so "1234"
  // becomes "234 ". The -2 below moves them down by two, giving "  23".
  s.Scroll(Area{1, 1, 4, 1}, 1, 30);
  EXPECT_EQ(s.Text(1, 1, 1) + s.Text(2, 1, 1) + s.Text(3, 1, 1) + s.Text(4, 1, 1), "234 ");
  EXPECT_EQ(s.At(4, 1).attr, 30);
  s.Scroll(Area{1, 1, 4, 1}, -2, 7);
  EXPECT_EQ(s.Text(1, 1, 1) + s.Text(2, 1, 1) + s.Text(3, 1, 1) + s.Text(4, 1, 1), "  23");
  // Only the colour changes; the '2' in row 3 stays.
  s.Colour(Area{2, 1, 3, 1}, 112);
  EXPECT_EQ(s.At(3, 1).attr, 112);
  EXPECT_EQ(s.At(3, 1).ch, '2');
}

TEST(ScreenWord, BlankDelimitedWordAtAPosition) {
  Screen s;
  // \xB3 in column 11 is a vertical line, which separates words as a blank does. A place without a
  // word gives back the asked column as first_col and -1 as last_col.
  s.Write(1, 1, "  F1=Help \xB3 Enter=change  Ins/Del", 7);
  s.Box(Area{3, 1, 5, 10}, Border::kSingle, 7);
  s.Write(4, 2, "SAVE", 7);
  struct Case {
    int row, col;
    const char* text;
    int first, last;
  };
  const Case cases[] = {
      {1, 3, "F1=Help", 3, 9}, {1, 9, "F1=Help", 3, 9},         {1, 10, "", 10, -1},
      {1, 11, "", 11, -1},     {1, 14, "Enter=change", 13, 24}, {1, 30, "Ins/Del", 27, 33},
      {4, 2, "SAVE", 2, 5},  // stops at the border
      {4, 1, "", 1, -1},
  };
  for (const Case& c : cases) {
    const WordHit hit = s.WordAt(c.row, c.col);
    EXPECT_EQ(hit.text, c.text) << c.row << "," << c.col;
    EXPECT_EQ(hit.first_col, c.first) << c.col;
    EXPECT_EQ(hit.last_col, c.last) << c.col;
    if (!hit.empty()) {
      // The offset counts from the start of the word: column 9 in "F1=Help", which starts in
      // column 3, is offset 6, the 'p'.
      EXPECT_EQ(hit.text[hit.offset], static_cast<char>(hit.clicked));
    }
  }
}

TEST(ScreenImage, CursorAndVersion) {
  Screen s;
  const uint64_t v = s.Version();
  s.PlaceCursor(5, 36);
  // Moving the cursor raises the version although no cell has changed.
  EXPECT_GT(s.Version(), v);
  ScreenImage img = s.Image();
  EXPECT_TRUE(img.cursor_visible);
  // The image counts the cursor from 0, while PlaceCursor and CursorRow count from 1.
  EXPECT_EQ(img.cursor_row, 4);
  EXPECT_EQ(img.cursor_col, 35);
  s.PlaceCursor(26, 1);  // ignored
  EXPECT_EQ(s.CursorRow(), 5);
  s.HideCursor();
  EXPECT_FALSE(s.Image().cursor_visible);
}

TEST(ScreenMonochrome, ColoursMapToGreyAndWhite) {
  struct Case {
    uint8_t colour, mono;
  };
  // 30 and 31 are 0x1E and 0x1F: a bright foreground becomes 0x0F, and the normal one of 0x17
  // becomes 0x07. Black on a lighter background, as in 112 and 0x30, becomes 0x70, so a bar still
  // stands out.
  const Case cases[] = {{30, 0x0F}, {31, 0x0F}, {0x17, 0x07}, {112, 0x70}, {0x30, 0x70}, {7, 7}};
  for (const Case& c : cases) EXPECT_EQ(MonochromeAttr(c.colour), c.mono) << int(c.colour);
  Screen s;
  s.SetMonochrome(true);
  s.Write(1, 1, "X", 30);
  EXPECT_EQ(s.At(1, 1).attr, 0x0F);
}

}  // namespace
}  // namespace qp::ui
