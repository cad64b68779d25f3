#pragma once
// The start-up check of the data files as the user sees it, before the sign-on: every
// ledger file must exist, open for single-user access and have usable keys
// (data/file_check.h makes each file ready). A white-on-cyan status line over row 25
// announces each file, "Opening File NAME for Single-user access"; a key rebuild shows
// "Rebuilding Key Files For NAME" on a yellow-on-red line over it until it ends. A file
// that cannot be made ready shows the stop box "File Error: NAME: TEXT" until the user
// quits with Esc: the program cannot go on without it.

#include <cstdint>
#include <string>
#include <vector>

#include "data/ledger.h"
#include "data/status.h"
#include "ui/console.h"

namespace qp::app {

// Screen attributes of the status lines (foreground in the low four bits).
inline constexpr uint8_t kWhiteOnCyan = 63;
inline constexpr uint8_t kYellowOnRed = 78;

// What the check shows. ConsoleFileCheckScreen draws it; tests record it.
class FileCheckScreen {
 public:
  enum class StopChoice { kQuit, kContinue };

  virtual ~FileCheckScreen() = default;
  // Opens a status line over row 25 (80 columns) in `attribute`; it covers what was
  // there, including an earlier status line, until closed.
  virtual void OpenStatusLine(uint8_t attribute) = 0;
  // Writes the 80-column `line` (already centred) into the newest status line.
  virtual void ShowStatusLine(const std::string& line) = 0;
  // Closes the newest status line and restores what it covered.
  virtual void CloseStatusLine() = 0;
  // Shows the "Program Stop" box with `message` and "Press Esc to quit program, Enter
  // to continue"; returns kQuit for Esc, Ctrl-Esc or Ctrl-Q, kContinue for Enter.
  virtual StopChoice ShowStopBox(const std::string& message) = 0;
};

// The check on the console: the status lines over row 25 and the stop box.
class ConsoleFileCheckScreen : public FileCheckScreen {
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

// Checks the nine data files in order, creating missing ones. Returns Status::Ok() when
// the program may go on; otherwise the failure that stopped it (the user quit in the
// stop box), and the files after it are not checked.
[[nodiscard]] data::Status StartUpFileCheck(data::Ledger& ledger, FileCheckScreen& screen);
// The same for data file `number` (1..9, Ledger::File) alone; another number checks none.
[[nodiscard]] data::Status StartUpFileCheck(data::Ledger& ledger, FileCheckScreen& screen,
                                            int number);

}  // namespace qp::app
