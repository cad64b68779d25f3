#pragma once
// The start-up file check drawn on the console: the status line over row 25 and the
// stop box.

#include <vector>

#include "data/file_check.h"
#include "ui/console.h"

namespace qp::app {

class ConsoleFileCheckScreen : public data::FileCheckScreen {
 public:
  explicit ConsoleFileCheckScreen(ui::Console& console) : console_(console) {}
  ~ConsoleFileCheckScreen() override;

  void OpenStatusLine(uint8_t attribute) override;
  void ShowStatusLine(const std::string& line) override;
  void CloseStatusLine() override;
  StopChoice ShowStopBox(const std::string& message) override;

 private:
  struct Line {
    ui::WindowId window;
    uint8_t attr;
  };
  ui::Console& console_;
  std::vector<Line> lines_;
};

}  // namespace qp::app
