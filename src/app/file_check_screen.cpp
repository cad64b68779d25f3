#include "app/file_check_screen.h"

#include "ui/stop_box.h"

namespace qp::app {

ConsoleFileCheckScreen::~ConsoleFileCheckScreen() {
  while (!lines_.empty()) CloseStatusLine();
}

void ConsoleFileCheckScreen::OpenStatusLine(uint8_t attribute) {
  ui::WindowSpec spec;
  spec.rect = ui::Area{25, 1, 25, 80};
  spec.attr = attribute;
  spec.border = ui::Border::kNone;
  lines_.push_back({console_.screen().OpenWindow(spec), attribute});
}

void ConsoleFileCheckScreen::ShowStatusLine(const std::string& line) {
  if (lines_.empty()) return;
  console_.screen().Write(25, 1, line, lines_.back().attr);
  console_.Present();
}

void ConsoleFileCheckScreen::CloseStatusLine() {
  if (lines_.empty()) return;
  console_.screen().CloseWindow(lines_.back().window);
  lines_.pop_back();
}

data::FileCheckScreen::StopChoice ConsoleFileCheckScreen::ShowStopBox(const std::string& message) {
  return ui::StopBox(console_, message) == ui::StopChoice::kQuit ? StopChoice::kQuit
                                                                 : StopChoice::kContinue;
}

}  // namespace qp::app
