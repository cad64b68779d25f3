#pragma once
// What a click points at, read from the screen: the word under it in the forms the
// clicked-word tables need. A legend such as "F1=Help" or "(^)PgUp" is one
// blank-delimited word, so the part of it under the click is kept too; two-word
// entries ("TAG ALL", "SHIFT TAB") come from the neighbouring word when exactly one
// blank separates them; arrow characters around a word ("\x1fPAGE\x1e", also with a
// blank between) are noted with the arrow that was clicked.

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/screen.h"

namespace qp::ui {

enum class Arrow : uint8_t { kNone, kUp, kDown, kLeft, kRight };

// The direction of an arrow character (16/17, 24..27, 30/31, 174/175); kNone otherwise.
Arrow ArrowOf(uint8_t ch);

struct ClickedWord {
  std::string word;       // the blank-delimited word, upper-cased; empty: a blank was clicked
  std::string part;       // the piece of `word` under the click between = , / ( ) :
  std::string with_next;  // "WORD NEXT" when one blank separates them, else empty
  std::string with_prev;  // "PREV WORD" likewise
  std::string core;       // the word with arrows around it removed; for a click on a lone
                          // arrow, the neighbouring word's core
  bool arrowed = false;   // arrow characters stand around `core`
  Arrow clicked_arrow = Arrow::kNone;  // the clicked character is an arrow
  uint8_t clicked = ' ';               // the clicked character itself
  bool empty() const { return word.empty(); }
};

// Upper-cases the letters a-z and drops leading and trailing blanks.
std::string NormaliseWord(std::string_view text);

ClickedWord ReadClickedWord(const Screen& screen, int row, int col);

}  // namespace qp::ui
