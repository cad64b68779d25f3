/*
 * Keeps the grid of character and colour cells and the list of open windows over it. Drawing clips
 * to the screen and passes colours through Map, and changes raise the version by way of Touch.
 * OpenWindow copies the cells it is about to cover before it draws; CloseWindow hands each of them
 * back to the screen, or to a later window that still covers it. That hand-over depends on
 * windows_ staying in opening order.
 */
#include "ui/screen.h"

#include <algorithm>
#include <cstdlib>

namespace qp::ui {

namespace {

// Box characters: top-left, top-right, bottom-left, bottom-right, horizontal, vertical.
struct BoxChars {
  uint8_t tl, tr, bl, br, h, v;
};
constexpr BoxChars kSingle{218, 191, 192, 217, 196, 179};
constexpr BoxChars kDouble{201, 187, 200, 188, 205, 186};

bool OnScreen(int row, int col) {
  return row >= 1 && row <= kRows && col >= 1 && col <= kCols;
}

// An area wholly off the screen comes out with its bottom above its top or its right before its
// left. Loops over it then run zero times, and Empty detects it.
Area Clip(const Area& r) {
  return Area{std::max(r.top, 1), std::max(r.left, 1), std::min(r.bottom, kRows),
              std::min(r.right, kCols)};
}

bool Empty(const Area& r) {
  return r.bottom < r.top || r.right < r.left;
}

}  // namespace

bool IsWordBreak(uint8_t ch) {
  return ch == ' ' || ch == 0 || ch == 255 || (ch >= 176 && ch <= 223);
}

// Bit 7 is masked off, so it has no effect on the choice. For example, 0x1E has background 1 and
// foreground 14, which is dark with bright text, and gives 0x0F; 0x30 has background 3 and gives
// 0x70. Black on black gives 0x07 and so becomes visible.
uint8_t MonochromeAttr(uint8_t attr) {
  const uint8_t fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  const bool light_bg = bg == 7 || bg == 3 || bg == 6;  // grey, cyan, brown read as light
  if (light_bg) return 0x70;
  if (fg == 0 && bg != 0) return 0x70;  // black text on colour: inverse
  return (fg & 0x08) ? 0x0F : 0x07;
}

Screen::Screen() {
  for (auto& row : cells_) row.fill(Cell{' ', 7});
}

uint8_t Screen::Map(uint8_t attr) const {
  return mono_ ? MonochromeAttr(attr) : attr;
}

Cell Screen::At(int row, int col) const {
  if (!OnScreen(row, col)) return Cell{' ', 7};
  return cells_[row - 1][col - 1];
}

std::string Screen::Text(int row, int col, int len) const {
  std::string out;
  // Columns below 1 come back as blanks from At, while the right edge ends the loop, so the result
  // can be shorter than len.
  for (int c = col; c < col + len && c <= kCols; ++c)
    out.push_back(static_cast<char>(At(row, c).ch));
  return out;
}

void Screen::Put(int row, int col, uint8_t ch, uint8_t attr) {
  if (!OnScreen(row, col)) return;
  CellRef(row, col) = Cell{ch, Map(attr)};
  Touch();
}

void Screen::Write(int row, int col, std::string_view text, uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    Put(row, col + static_cast<int>(i), static_cast<uint8_t>(text[i]), attr);
  }
}

void Screen::WriteText(int row, int col, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    // Skips instead of stopping, because text that starts left of column 1 may still reach visible
    // columns.
    if (!OnScreen(row, c)) continue;
    CellRef(row, c).ch = static_cast<uint8_t>(text[i]);
  }
  Touch();
}

void Screen::Fill(const Area& area, uint8_t ch, uint8_t attr) {
  const Area r = Clip(area);
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) CellRef(row, col) = Cell{ch, Map(attr)};
  Touch();
}

void Screen::Colour(const Area& area, uint8_t attr) {
  const Area r = Clip(area);
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) CellRef(row, col).attr = Map(attr);
  Touch();
}

void Screen::Clear(uint8_t attr) {
  Fill(Area{}, ' ', attr);
}

void Screen::Scroll(const Area& area, int n, uint8_t attr) {
  const Area r = Clip(area);
  if (Empty(r) || n == 0) return;
  const int h = r.Height();
  // With no row left to keep, the whole area is blanked; past this point at least one row is
  // copied.
  if (std::abs(n) >= h) {
    Fill(r, ' ', attr);
    return;
  }
  if (n > 0) {
    // Goes from the top down so that each row is read before it is overwritten. With rows 5 to 10
    // and n = 2, rows 5 to 8 take the contents of 7 to 10, then rows 9 and 10 are blanked.
    for (int row = r.top; row <= r.bottom - n; ++row)
      for (int col = r.left; col <= r.right; ++col) CellRef(row, col) = CellRef(row + n, col);
    // Fill also raises the version, which covers the rows copied above.
    Fill(Area{r.bottom - n + 1, r.left, r.bottom, r.right}, ' ', attr);
  } else {
    const int m = -n;
    // Moving down needs the opposite order, from the bottom up, or the first rows would be copied
    // over and over.
    for (int row = r.bottom; row >= r.top + m; --row)
      for (int col = r.left; col <= r.right; ++col) CellRef(row, col) = CellRef(row - m, col);
    Fill(Area{r.top, r.left, r.top + m - 1, r.right}, ' ', attr);
  }
}

void Screen::Box(const Area& a, Border border, uint8_t attr) {
  // Below two rows or columns the opposite sides would fall on the same cells, so nothing is
  // drawn.
  if (border == Border::kNone || a.Height() < 2 || a.Width() < 2) return;
  const BoxChars& b = border == Border::kDouble ? kDouble : kSingle;
  for (int col = a.left + 1; col < a.right; ++col) {
    Put(a.top, col, b.h, attr);
    Put(a.bottom, col, b.h, attr);
  }
  for (int row = a.top + 1; row < a.bottom; ++row) {
    Put(row, a.left, b.v, attr);
    Put(row, a.right, b.v, attr);
  }
  Put(a.top, a.left, b.tl, attr);
  Put(a.top, a.right, b.tr, attr);
  Put(a.bottom, a.left, b.bl, attr);
  Put(a.bottom, a.right, b.br, attr);
}

WindowId Screen::OpenWindow(const WindowSpec& spec) {
  Window w;
  w.id = next_id_++;
  w.rect = spec.rect;
  w.border = spec.border;
  Area covered = spec.rect;
  if (spec.shadow) {
    covered.bottom += 1;
    covered.right += 2;
  }
  w.covered = Clip(covered);
  // Must run before the shadow and the fill, which change these cells. The row-by-row order fixes
  // the index CloseWindow uses: (row - top) * width + (col - left), measured on the clipped area.
  for (int row = w.covered.top; row <= w.covered.bottom; ++row)
    for (int col = w.covered.left; col <= w.covered.right; ++col)
      w.saved.push_back(CellRef(row, col));

  if (spec.shadow) {
    // The shadow keeps the characters below it and dims their colours.
    const Area right{spec.rect.top + 1, spec.rect.right + 1, spec.rect.bottom + 1,
                     spec.rect.right + 2};
    // Ends at the window's right edge because the other strip already holds the corner. A window
    // at rows 10 to 14, columns 20 to 60 gets rows 11 to 15 in columns 61 and 62, and row 15 from
    // column 22 to 60.
    const Area below{spec.rect.bottom + 1, spec.rect.left + 2, spec.rect.bottom + 1,
                     spec.rect.right};
    Colour(right, 0x08);
    Colour(below, 0x08);
  }
  Fill(spec.rect, ' ', spec.attr);
  const uint8_t border_attr = spec.border_attr ? spec.border_attr : spec.attr;
  Box(spec.rect, spec.border, border_attr);
  if (!spec.title.empty()) {
    // The title is cut to the width between the corners, and an odd spare column goes to its
    // right. In a window 30 wide, inner is 28 and a 12-character title starts at left + 9.
    const int inner = std::max(spec.rect.Width() - 2, 0);
    const std::string title = spec.title.substr(0, inner);
    const int col = spec.rect.left + 1 + (inner - static_cast<int>(title.size())) / 2;
    Write(spec.rect.top, col, title, spec.title_attr ? spec.title_attr : border_attr);
  }
  windows_.push_back(std::move(w));
  return windows_.back().id;
}

// Works cell by cell, since a window may be partly covered. Suppose A covers an x and B then
// covers A: B has saved A's cell. Closing A first replaces that saved cell with the x and leaves
// the screen alone, so closing B later shows the x.
bool Screen::CloseWindow(WindowId id) {
  auto it =
      std::find_if(windows_.begin(), windows_.end(), [id](const Window& w) { return w.id == id; });
  if (it == windows_.end()) return false;
  const Window& w = *it;
  const int width = w.covered.Width();
  for (int row = w.covered.top; row <= w.covered.bottom; ++row) {
    for (int col = w.covered.left; col <= w.covered.right; ++col) {
      const Cell saved = w.saved[(row - w.covered.top) * width + (col - w.covered.left)];
      // The first later window over this cell saved our cell; it now holds what we covered.
      auto above = std::find_if(it + 1, windows_.end(),
                                [&](const Window& o) { return o.covered.Contains(row, col); });
      if (above == windows_.end()) {
        CellRef(row, col) = saved;
      } else {
        above->saved[(row - above->covered.top) * above->covered.Width() +
                     (col - above->covered.left)] = saved;
      }
    }
  }
  // Comes after the loop because erasing invalidates both it and w; the remaining windows keep
  // their opening order.
  windows_.erase(it);
  Touch();
  return true;
}

void Screen::CloseAll() {
  while (!windows_.empty()) CloseWindow(windows_.back().id);
}

// The default Area returned for an unknown id is the whole screen, so the result alone cannot tell
// it from a full-screen window.
Area Screen::WindowRect(WindowId id) const {
  for (const Window& w : windows_)
    if (w.id == id) return w.rect;
  return Area{};
}

Area Screen::Inside(WindowId id) const {
  for (const Window& w : windows_) {
    if (w.id != id) continue;
    if (w.border == Border::kNone) return w.rect;
    return Area{w.rect.top + 1, w.rect.left + 1, w.rect.bottom - 1, w.rect.right - 1};
  }
  return Area{};
}

void Screen::HideCursor() {
  cursor_visible_ = false;
  Touch();
}

void Screen::PlaceCursor(int row, int col) {
  if (!OnScreen(row, col)) return;
  cursor_visible_ = true;
  cursor_row_ = row;
  cursor_col_ = col;
  Touch();
}

// Spreads out from the clicked cell until a word break or the screen edge. With CASH in columns 10
// to 13 and a click on column 12, first is 10, last is 13 and offset is 2. On a blank, text stays
// empty and last_col stays -1.
WordHit Screen::WordAt(int row, int col) const {
  WordHit hit;
  hit.row = row;
  hit.first_col = col;
  hit.clicked = At(row, col).ch;
  if (!OnScreen(row, col) || IsWordBreak(hit.clicked)) return hit;
  int first = col, last = col;
  while (first > 1 && !IsWordBreak(At(row, first - 1).ch)) --first;
  while (last < kCols && !IsWordBreak(At(row, last + 1).ch)) ++last;
  hit.text = Text(row, first, last - first + 1);
  hit.first_col = first;
  hit.last_col = last;
  hit.offset = col - first;
  return hit;
}

ScreenImage Screen::Image() const {
  ScreenImage image;
  image.cells = cells_;
  image.cursor_visible = cursor_visible_;
  // The image counts the cursor from 0, where the screen counts from 1.
  image.cursor_row = cursor_row_ - 1;
  image.cursor_col = cursor_col_ - 1;
  return image;
}

}  // namespace qp::ui
