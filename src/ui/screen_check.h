#pragma once
// A check over the layout of one screen, run by a test over every screen of the
// program: the window fits the 80x25 screen, every field and text lies inside its
// window (inside the border when the window has one), no two fields share a cell,
// and no two menu items share a row. A text written over the top or bottom border of
// a framed window (a title, a foot line) must lie between its corners.
//
// Coordinates here are screen rows and columns counted from 1 at the top left; the
// form, table and menu descriptions translate their window-relative positions.

#include <string>
#include <vector>

#include "ui/area.h"

namespace qp::ui {

struct LaidOut {
  std::string name;  // what a failure names: a field's variable, a text, an item
  Area at;
};

struct ScreenLayout {
  std::string name;  // the procedure, for the failure texts
  Area window;
  bool framed = true;  // a box border takes the outer rows and columns
  std::vector<LaidOut> fields;
  std::vector<LaidOut> texts;
  std::vector<LaidOut> menu_items;
  std::vector<LaidOut> border_texts;  // on the top or bottom border row
};

// One line per fault, e.g. "I_POSTU: field PostDate overlaps field DepositFrom";
// empty when the layout is sound.
std::vector<std::string> CheckScreen(const ScreenLayout& layout);

}  // namespace qp::ui
