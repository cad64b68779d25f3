#pragma once
// The start-up check of the data files: before the sign-on, every ledger file must
// exist, open for single-user access and have usable keys.
//
//   C_FILMGR(which)      which = 0 checks the nine files in order, 1..9 only that one.
//   CFM_SETFILE(n, ...)  passes file |n| on; a negative n asks for a missing file to
//                        be created (C_FILMGR always passes one).
//   CFM_CHECK(create,..) opens one file: a missing file is created when `create` is
//                        set, unusable keys are rebuilt (listing unique-key duplicates
//                        in NAME.BLD), a file already open counts as usable, and any
//                        other failure shows the stop box "File Error: NAME: TEXT"
//                        until the user quits with Esc.
//
// Each returns Status::Ok() when the program may go on, otherwise the failure that
// stopped it (the user chose to quit in the stop box).

#include <cstdint>
#include <string>

#include "data/ledger.h"
#include "data/record_file.h"
#include "data/status.h"

namespace qp::data {

// Screen attributes of the status line (foreground in the low four bits).
inline constexpr uint8_t kWhiteOnCyan = 63;
inline constexpr uint8_t kYellowOnRed = 78;

// What the check shows. The screen layer implements it; tests use a fake.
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

// `text` centred in 80 columns, blank-padded to exactly 80 (longer text is cut).
std::string CentreIn80(const std::string& text);

Status C_FILMGR(Ledger& ledger, FileCheckScreen& screen, uint8_t which);
Status CFM_SETFILE(int16_t number, const std::string& name, RecordFile& file,
                   FileCheckScreen& screen);
Status CFM_CHECK(bool create, const std::string& name, RecordFile& file, FileCheckScreen& screen);

}  // namespace qp::data
