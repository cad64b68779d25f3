#pragma once
// Menu procedures: a vertical list of items in a window with a highlight bar. The user
// moves the bar (Up and Down wrap around, Home, End), runs the bar item with Enter, or
// types an item's hot letter; a click on an item runs it. After an item has run the
// menu shows itself again, until Esc, F7, a leave word clicked on the frame, or the
// right mouse button.
//
// An item marked `leaves` (its "Q-Quit" item) leaves the menu when chosen in any of
// these ways.
//
// Hot letters (compared without regard to case), searched once round the items from
// the one after the bar: exactly one match moves the bar there and runs it; two or
// more move the bar to the second match found and run nothing; none does nothing.

#include <functional>
#include <string>
#include <vector>

#include "ui/console.h"
#include "ui/form.h"
#include "ui/library.h"
#include "ui/screen_check.h"

namespace qp::ui {

struct MenuScreen {
  std::string name;  // the procedure: help topic, layout check
  Area window{1, 47, 21, 78};
  uint8_t attr = 30;
  Border border = Border::kSingle;
  std::vector<FormText> texts;  // window-relative
  std::vector<MenuItem> items;  // screen positions
  uint8_t bar_attr = 112;       // black on light grey
  int start_item = 1;
  // Runs item `n` (1-based).
  std::function<void(Console&, int n)> run;
  // Called about every 60 hundredths of a second while the menu waits (a clock, an
  // alert display); may be empty.
  std::function<void(Console&)> idle;
  // A line of the window that the menu draws with its items, so again after each item
  // has run (what the last item did): window-relative, `width` columns. No text: none.
  struct Note {
    int row = 0, col = 0, width = 0;
    std::function<std::string()> text;
  } note;
};

ScreenLayout LayoutOf(const MenuScreen& screen);

class Menu {
 public:
  Menu(Console& console, const MenuScreen& screen) : console_(console), screen_(screen) {}

  void Run();
  int bar() const { return bar_; }

 private:
  void Draw();
  void MoveBar(int n);
  // Runs the bar item; false when the item leaves the menu.
  bool RunItem();
  // Returns false when the menu leaves.
  bool HandleKey(KeyCode k);
  // Every click the menu gets: the right button leaves, a click on an item runs it, a
  // help or leave word on the screen does what it says. False when the menu leaves.
  bool HandleClick(const Click& click);
  int count() const { return static_cast<int>(screen_.items.size()); }

  Console& console_;
  const MenuScreen& screen_;
  int bar_ = 1;
};

// Idle interval of a waiting menu.
inline constexpr int kMenuIdleMs = 600;

}  // namespace qp::ui
