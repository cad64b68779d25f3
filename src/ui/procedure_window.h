#pragma once
// The windows every table, form and menu opens: the one-line frame across the bottom
// row with the key legend, then the procedure's own window with its constant texts.
// Closing puts back what both covered.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/console.h"
#include "ui/screen.h"
#include "ui/screen_check.h"

namespace qp::ui {

// A constant text of a window, at a window-relative position (the border is row 1).
struct FormText {
  int row = 1, col = 1;
  std::string text;
  uint8_t attr = 0;  // 0: the window colour
};

struct WindowLook {
  Area rect;
  uint8_t attr = 30;
  Border border = Border::kSingle;
};

class ProcedureWindows {
 public:
  ProcedureWindows(Screen& screen, std::string_view legend, const WindowLook& look,
                   const std::vector<FormText>& texts);
  ~ProcedureWindows();  // closes both
  ProcedureWindows(const ProcedureWindows&) = delete;
  ProcedureWindows& operator=(const ProcedureWindows&) = delete;

  // Draws both windows and the texts again (after a called procedure wrote over them).
  void Repaint();

 private:
  Screen& screen_;
  std::string legend_;
  WindowLook look_;
  const std::vector<FormText>& texts_;
  WindowId frame_, own_;
};

// The caller's state a procedure keeps while it runs: the key aliases, the message of
// the forms and the running procedure's name (the help topic), which becomes
// `procedure`. All three are put back when the object goes.
class CallerState {
 public:
  CallerState(Console& console, std::string_view procedure);
  ~CallerState();
  CallerState(const CallerState&) = delete;
  CallerState& operator=(const CallerState&) = delete;

 private:
  Console& console_;
  KeyAliases aliases_;
  std::string status_, procedure_;
};

inline constexpr uint8_t kLegendAttr = 0x70;  // black on light grey

// The window and its texts as a layout for CheckScreen (fields and items added by
// the caller). Texts on the first or last row of a framed window are border texts.
ScreenLayout WindowLayout(std::string name, const WindowLook& look,
                          const std::vector<FormText>& texts);

// Screen position of a window-relative one.
inline int ScreenRow(const Area& window, int row) {
  return window.top + row - 1;
}
inline int ScreenCol(const Area& window, int col) {
  return window.left + col - 1;
}

}  // namespace qp::ui
