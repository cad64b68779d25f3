#pragma once
// A full-screen viewer over a long text (a finished report): rows 1 to 23 show the
// text, row 24 is the status row (where the view stands, or why a key did nothing),
// row 25 the key legend.
//
// Keys: Up, Down, PgUp, PgDn, Home, End (F9 and F10 too, by the program's aliases)
// move; Left and Right move sideways over wide lines; "/" asks for a text in a small
// prompt and searches forward for it, "n" finds its next place; Esc or F7 leave; F1
// is help. A move that has nowhere to go beeps. The mouse: a click on a legend word
// acts as its key ("PgUp", "Return", "Find", "Next"), the right button leaves.
//
// The viewer draws only what the text gives it for the rows in view, so a text of any
// length opens at once when its source reads as the view moves.

#include <string>
#include <vector>

#include "ui/console.h"

namespace qp::ui {

// What the viewer shows: a window of kViewerRows rows over a text that moves.
class PagedText {
 public:
  virtual ~PagedText() = default;
  enum class Move { kLineUp, kLineDown, kPageUp, kPageDown, kHome, kEnd, kLeft, kRight };
  // Moves the window; false, with nothing changed, when there is nowhere to go.
  virtual bool Go(Move move) = 0;
  // The rows in view, PC bytes, each 80 wide.
  virtual std::vector<std::string> Window() = 0;
  // Searches forward from the window's top for `text`; false when it is not there
  // (nothing moves).
  virtual bool Search(const std::string& text) = 0;
  // The next place of the last search's text; false when there is none.
  virtual bool NextMatch() = 0;
  // Where the last match shows in the window; row -1 when it is not in view.
  struct Shown {
    int row = -1, col = 0, length = 0;
  };
  virtual Shown MatchShown() = 0;
  // Where the window stands ("Page 3  Line 12"), for the status row.
  virtual std::string Status() = 0;
};

inline constexpr int kViewerRows = 23;
inline constexpr uint8_t kViewerAttr = 0x07;        // light grey on black
inline constexpr uint8_t kViewerStatusAttr = 0x70;  // black on light grey
inline constexpr uint8_t kViewerMatchAttr = 0x1E;   // yellow on blue

struct ViewerScreen {
  std::string name;      // the procedure: help topic
  std::string prompt = "Search for:";
};

// Shows `text` until the user leaves. The last search text is kept in *search (given
// to the prompt again, and to "n" in a later run).
void ViewText(Console& console, const ViewerScreen& screen, PagedText& text,
              std::string* search);

}  // namespace qp::ui
