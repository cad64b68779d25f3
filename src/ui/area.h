#pragma once
// The one rectangle of the screen framework: windows, lists, fields, menu items, the
// mouse's limits and every click's hit test. An area is kept as its corners, both
// included: top and bottom rows, left and right columns, counted from 1 at the top
// left of the screen as the screens are laid out. A default area is the whole screen;
// an area whose bottom lies above its top (or right left of its left) is empty and
// contains nothing.

#include "ui/terminal.h"

namespace qp::ui {

struct Area {
  int top = 1, left = 1, bottom = kRows, right = kCols;

  // The area of `height` rows and `width` columns whose top left cell is (row, col).
  static constexpr Area Sized(int row, int col, int height, int width) {
    return {row, col, row + height - 1, col + width - 1};
  }

  constexpr int Height() const { return bottom - top + 1; }
  constexpr int Width() const { return right - left + 1; }
  constexpr bool Contains(int row, int col) const {
    return row >= top && row <= bottom && col >= left && col <= right;
  }
  // Every cell of `a` lies in this area (an empty `a` lies nowhere).
  constexpr bool Contains(const Area& a) const {
    return a.Height() >= 1 && a.Width() >= 1 && a.top >= top && a.left >= left &&
           a.bottom <= bottom && a.right <= right;
  }
  // The two areas share a cell.
  constexpr bool Overlaps(const Area& a) const {
    return a.top <= bottom && top <= a.bottom && a.left <= right && left <= a.right;
  }
  bool operator==(const Area&) const = default;
};

}  // namespace qp::ui
