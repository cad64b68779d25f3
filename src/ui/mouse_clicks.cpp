// The idle procedure that turns mouse presses into the mouse-click key, and clicks
// inside a form window.

#include "ui/library.h"

namespace qp::ui {

void MouseClickIdle(Console& console) {
  Globals& g = console.globals();
  if (!g.MousePresent || !g.WaitingForInput || !console.InKeyWait()) return;
  if (!console.MousePressed()) return;
  console.HideMouseCursor();
  console.ClearPress();  // one press gives one click key
  console.keyboard().Press(key::kMouseClick);
  if (console.LastButton() == MouseButton::kRight) g.ExitRequested = true;
  console.ShowMouseCursor();
}

int FieldAtClick(const FormClicks& form, int row, int col) {
  for (int n = 1; n <= form.FieldCount(); ++n) {
    const Area a = form.FieldRect(n);
    if (form.IsMarkField(n)) {
      if (row == a.top && (col == a.left || col == a.left + 1)) return n;
    } else if (a.Contains(row, col)) {
      return n;
    }
  }
  return 0;
}

bool SelectClickedField(Console& console, FormClicks& form, const Area& window) {
  if (!console.PressInside(window)) return false;
  const int field = FieldAtClick(form, console.PressRow(), console.PressCol());
  if (field == 0) return false;
  form.SelectField(field);
  console.globals().RestartRequested = true;
  return true;
}

}  // namespace qp::ui
