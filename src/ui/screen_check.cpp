/*
 * Tests one screen's layout with plain rectangle arithmetic and gathers a line for each fault
 * instead of stopping at the first. The window is tested against the screen, the items against the
 * window, and then fields and menu items against each other in pairs. Nothing is drawn, so no
 * Screen is needed.
 */
#include "ui/screen_check.h"

namespace qp::ui {

namespace {

// The size is height by width: rows 3 to 12 and columns 10 to 50 read as (row 3, column 10,
// 10x41).
std::string Where(const Area& a) {
  return "(row " + std::to_string(a.top) + ", column " + std::to_string(a.left) + ", " +
         std::to_string(a.Height()) + "x" + std::to_string(a.Width()) + ")";
}

}  // namespace

std::vector<std::string> CheckScreen(const ScreenLayout& layout) {
  std::vector<std::string> faults;
  auto fault = [&](const std::string& what) { faults.push_back(layout.name + ": " + what); };

  const Area screen;  // the whole 80x25 screen
  if (!screen.Contains(layout.window))
    fault("window " + Where(layout.window) + " is not inside the 80x25 screen");

  Area inside = layout.window;
  if (layout.framed)
    inside = {inside.top + 1, inside.left + 1, inside.bottom - 1, inside.right - 1};

  // Uses inside by reference, so the border must already have been taken off. A framed window at
  // rows 3 to 12, columns 10 to 50 leaves rows 4 to 11, columns 11 to 49.
  auto check_inside = [&](const std::vector<LaidOut>& list, const char* kind) {
    for (const LaidOut& item : list) {
      if (!inside.Contains(item.at))
        fault(std::string(kind) + " " + item.name + " " + Where(item.at) +
              " is not inside its window");
    }
  };
  check_inside(layout.fields, "field");
  check_inside(layout.texts, "text");
  check_inside(layout.menu_items, "menu item");
  const Area& w = layout.window;
  for (const LaidOut& t : layout.border_texts) {
    const bool on_edge = t.at.Height() == 1 && (t.at.top == w.top || t.at.top == w.bottom);
    // The strict column limits keep the corners free. In an unframed layout any border text is a
    // fault.
    if (!layout.framed || !on_edge || t.at.left <= w.left || t.at.right >= w.right)
      fault("text " + t.name + " " + Where(t.at) + " is not on its window's border");
  }

  // Starting j after i reports each pair once and never compares a field with itself.
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    for (size_t j = i + 1; j < layout.fields.size(); ++j) {
      if (layout.fields[i].at.Overlaps(layout.fields[j].at))
        fault("field " + layout.fields[i].name + " overlaps field " + layout.fields[j].name);
    }
  }
  for (size_t i = 0; i < layout.menu_items.size(); ++i) {
    // Only the top rows are compared, so two items side by side also count as a fault.
    for (size_t j = i + 1; j < layout.menu_items.size(); ++j) {
      if (layout.menu_items[i].at.top == layout.menu_items[j].at.top)
        fault("menu items " + layout.menu_items[i].name + " and " + layout.menu_items[j].name +
              " share row " + std::to_string(layout.menu_items[i].at.top));
    }
  }
  return faults;
}

}  // namespace qp::ui
