#include "ui/screen_check.h"

namespace qp::ui {

namespace {

std::string Where(const Rect& r) {
  return "(row " + std::to_string(r.row) + ", column " + std::to_string(r.col) + ", " +
         std::to_string(r.height) + "x" + std::to_string(r.width) + ")";
}

}  // namespace

std::vector<std::string> CheckScreen(const ScreenLayout& layout) {
  std::vector<std::string> faults;
  auto fault = [&](const std::string& what) { faults.push_back(layout.name + ": " + what); };

  const Rect screen{1, 1, 25, 80};
  if (layout.window.height < 1 || layout.window.width < 1 || !screen.Contains(layout.window))
    fault("window " + Where(layout.window) + " is not inside the 80x25 screen");

  Rect inside = layout.window;
  if (layout.framed) inside = {inside.row + 1, inside.col + 1, inside.height - 2, inside.width - 2};

  auto check_inside = [&](const std::vector<LaidOut>& list, const char* kind) {
    for (const LaidOut& item : list) {
      if (item.at.height < 1 || item.at.width < 1 || !inside.Contains(item.at))
        fault(std::string(kind) + " " + item.name + " " + Where(item.at) +
              " is not inside its window");
    }
  };
  check_inside(layout.fields, "field");
  check_inside(layout.texts, "text");
  check_inside(layout.menu_items, "menu item");
  const Rect& w = layout.window;
  for (const LaidOut& t : layout.border_texts) {
    const bool on_edge = t.at.height == 1 && (t.at.row == w.row || t.at.row == w.bottom());
    if (!layout.framed || !on_edge || t.at.col <= w.col || t.at.right() >= w.right())
      fault("text " + t.name + " " + Where(t.at) + " is not on its window's border");
  }

  for (size_t i = 0; i < layout.fields.size(); ++i) {
    for (size_t j = i + 1; j < layout.fields.size(); ++j) {
      if (layout.fields[i].at.Overlaps(layout.fields[j].at))
        fault("field " + layout.fields[i].name + " overlaps field " + layout.fields[j].name);
    }
  }
  for (size_t i = 0; i < layout.menu_items.size(); ++i) {
    for (size_t j = i + 1; j < layout.menu_items.size(); ++j) {
      if (layout.menu_items[i].at.row == layout.menu_items[j].at.row)
        fault("menu items " + layout.menu_items[i].name + " and " + layout.menu_items[j].name +
              " share row " + std::to_string(layout.menu_items[i].at.row));
    }
  }
  return faults;
}

}  // namespace qp::ui
