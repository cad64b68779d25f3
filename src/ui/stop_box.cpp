/*
 * Shows an error in a red window over the current screen and holds the program until a key
 * decides. StopBox returns the choice; StopBoxOrEnd turns quitting into an exception, thrown after
 * the window has closed.
 */
#include "ui/stop_box.h"

#include <algorithm>
#include <string>

namespace qp::ui {

StopChoice StopBox(Console& console, std::string_view error_text) {
  Screen& screen = console.screen();
  const int prompt = static_cast<int>(std::string_view(kStopBoxPrompt).size());
  // The 44-character prompt sets a minimum of 48, which puts the box in columns 16 to 65. The
  // limit of 76 keeps it within columns 2 to 79.
  const int inner = std::min(76, std::max(prompt, static_cast<int>(error_text.size())) + 4);
  const int left = (kCols - inner - 2) / 2 + 1;
  WindowSpec box;
  box.rect = {10, left, 14, left + inner + 1};
  box.attr = 0x4F;  // white on red
  box.border = Border::kDouble;
  box.title = kStopBoxTitle;
  box.shadow = true;
  const WindowId id = screen.OpenWindow(box);
  auto centred = [&](int row, std::string_view text) {
    // Text longer than the box is cut, which also keeps the centring offset from going negative.
    text = text.substr(0, static_cast<size_t>(inner));
    screen.WriteText(row, left + 1 + (inner - static_cast<int>(text.size())) / 2, text);
  };
  centred(11, error_text);
  centred(13, kStopBoxPrompt);
  // Closing the window does not bring the cursor back, so a caller that needs it must place it
  // again.
  screen.HideCursor();
  StopChoice choice;
  for (;;) {
    const KeyCode k = console.ReadKey();
    if (k == key::kEsc || k == key::kCtrlEsc || k == key::Ctrl('Q')) {
      choice = StopChoice::kQuit;
      break;
    }
    if (k == key::kEnter || k == key::kCtrlEnter) {
      choice = StopChoice::kContinue;
      break;
    }
  }
  screen.CloseWindow(id);
  return choice;
}

void StopBoxOrEnd(Console& console, std::string_view error_text) {
  if (StopBox(console, error_text) == StopChoice::kQuit) throw ProgramEndRequested();
}

}  // namespace qp::ui
