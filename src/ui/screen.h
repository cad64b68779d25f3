#pragma once
// The 80x25 text screen the procedures draw on: PC-character-set bytes with colour
// attributes, windows that put back what they covered when they close, the hardware
// cursor, and the word under a screen position (what a mouse click points at).
// Rows and columns count from 1 at the top left, as the screens are laid out.
// Knows nothing about terminals: Image() is what a backend shows.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/area.h"
#include "ui/terminal.h"

namespace qp::ui {

enum class Border : uint8_t { kNone, kSingle, kDouble };

struct WindowSpec {
  Area rect;         // outer corners, border included
  uint8_t attr = 7;  // colour of the inside (and of the border unless border_attr)
  Border border = Border::kSingle;
  uint8_t border_attr = 0;  // 0: same as attr
  std::string title;        // shown centred in the top border; empty: none
  uint8_t title_attr = 0;   // 0: same as the border
  bool shadow = false;      // darkens one row below and two columns right of the window
};

using WindowId = int;  // > 0; 0 is never a window

// The blank-delimited word at a screen position. Blanks are space, 0 and 255; box
// drawing, shade and block characters (176..223) also end a word, so a word
// touching a window border stands alone.
struct WordHit {
  std::string text;  // screen bytes as shown; empty when the position is on a blank
  int row = 0;
  int first_col = 0;  // columns of the word's first and last character
  int last_col = -1;
  uint8_t clicked = ' ';  // the character at the position itself
  int offset = 0;         // position of `clicked` within text (0-based)
  bool empty() const { return text.empty(); }
};

class Screen {
 public:
  Screen();  // blank, light grey on black, cursor hidden

  // Reading. Positions outside the screen read as a blank in attribute 7.
  Cell At(int row, int col) const;
  // `len` characters from (row, col), clipped at the right edge.
  std::string Text(int row, int col, int len) const;

  // Writing. Everything is clipped: characters beyond column 80 or outside rows
  // 1..25 are dropped, and a start column below 1 drops the leading characters.
  void Put(int row, int col, uint8_t ch, uint8_t attr);
  void Write(int row, int col, std::string_view text, uint8_t attr);
  // Writes the characters and keeps the colours already on the screen.
  void WriteText(int row, int col, std::string_view text);
  void Fill(const Area& area, uint8_t ch, uint8_t attr);
  void Colour(const Area& area, uint8_t attr);  // changes colours, keeps characters
  void Clear(uint8_t attr = 7);                 // whole screen blank; windows stay open
  // Moves the rows of `area` up (n > 0) or down (n < 0) by |n|, blanking the rows
  // that come free in `attr`.
  void Scroll(const Area& area, int n, uint8_t attr);
  // Draws a box outline without saving anything (a frame inside a window).
  void Box(const Area& area, Border border, uint8_t attr);

  // Windows. Opening saves what the window (and its shadow) covers, then draws the
  // border, title and blank inside. Windows nest to any depth.
  WindowId OpenWindow(const WindowSpec& spec);
  // Closes a window and puts back what it covered. Closing a window that has others
  // on top of it is allowed: what it covered is handed to the windows above where
  // they overlap it, so each later close still restores the right cells.
  // Returns false (and changes nothing) for an unknown or already closed id.
  bool CloseWindow(WindowId id);
  // Closes every open window, newest first.
  void CloseAll();
  int WindowDepth() const { return static_cast<int>(windows_.size()); }
  // The window's outer rectangle; a default Area for an unknown id.
  Area WindowRect(WindowId id) const;
  // The area inside the border (the whole window when it has none).
  Area Inside(WindowId id) const;

  // Hardware cursor.
  void HideCursor();
  void PlaceCursor(int row, int col);  // shows it there; ignored outside the screen
  bool CursorVisible() const { return cursor_visible_; }
  int CursorRow() const { return cursor_row_; }
  int CursorCol() const { return cursor_col_; }

  // Monochrome display: from now on every attribute written is mapped to a readable
  // black, grey and white equivalent (see MonochromeAttr).
  void SetMonochrome(bool on) { mono_ = on; }

  WordHit WordAt(int row, int col) const;

  ScreenImage Image() const;
  // Grows with every change of cells or cursor; the console presents only when it moved.
  uint64_t Version() const { return version_; }

 private:
  struct Window {
    WindowId id;
    Area covered;  // window plus shadow, clipped to the screen
    Area rect;
    Border border;
    std::vector<Cell> saved;  // cells under `covered`, row by row
  };
  Cell& CellRef(int row, int col) { return cells_[row - 1][col - 1]; }
  uint8_t Map(uint8_t attr) const;
  void Touch() { ++version_; }

  std::array<std::array<Cell, kCols>, kRows> cells_{};
  std::vector<Window> windows_;  // oldest first
  WindowId next_id_ = 1;
  bool cursor_visible_ = false;
  int cursor_row_ = 1, cursor_col_ = 1;
  bool mono_ = false;
  uint64_t version_ = 1;
};

// A window that closes when it goes out of scope (unless closed before).
class ScopedWindow {
 public:
  ScopedWindow(Screen& screen, const WindowSpec& spec)
      : screen_(screen), id_(screen.OpenWindow(spec)) {}
  ~ScopedWindow() { Close(); }
  ScopedWindow(const ScopedWindow&) = delete;
  ScopedWindow& operator=(const ScopedWindow&) = delete;
  WindowId id() const { return id_; }
  Area inside() const { return screen_.Inside(id_); }
  void Close() {
    if (id_ != 0) screen_.CloseWindow(id_);
    id_ = 0;
  }

 private:
  Screen& screen_;
  WindowId id_;
};

// The monochrome equivalent of a colour attribute: light backgrounds become black on
// light grey, dark ones light grey on black; bright foregrounds stay bright.
uint8_t MonochromeAttr(uint8_t attr);

// True for characters that end a word (blanks, box drawing, shades and blocks).
bool IsWordBreak(uint8_t ch);

}  // namespace qp::ui
