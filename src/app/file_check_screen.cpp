/*
 * Makes the ledger files ready one after another while reporting progress through an abstract
 * screen. The check itself calls back with events, which become status lines; a failure goes to
 * the stop box and ends the run. The console version keeps its open lines as a stack, so a rebuild
 * line lies over the opening line and uncovers it when closed. Each line opened must therefore be
 * closed in reverse order.
 */
#include "app/file_check_screen.h"

#include <cctype>

#include "data/file_check.h"
#include "ui/globals.h"
#include "ui/stop_box.h"

namespace qp::app {
namespace {

std::string StatusLine(const std::string& text) {
  return ui::CentreIn(text, ui::kCols);
}

// Makes one file ready with the screen showing what happens; a failure stays in the
// stop box until the user quits, since the program cannot go on past it.
data::Status CheckOne(data::RecordFile& file, FileCheckScreen& screen) {
  std::string name = file.def().name;
  // toupper is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const data::FileCheckResult r =
      data::CheckFile(file, data::WhenMissing::kCreate, [&](data::FileCheckEvent e) {
        switch (e) {
          case data::FileCheckEvent::kOpening:
            screen.ShowStatusLine(StatusLine("Opening File " + name + " for Single-user access"));
            break;
          case data::FileCheckEvent::kRebuilding:
            // This second line stays on top until kRebuildEnded closes it.
            screen.OpenStatusLine(kYellowOnRed);
            screen.ShowStatusLine(StatusLine("Rebuilding Key Files For " + name));
            break;
          case data::FileCheckEvent::kRebuildEnded:
            screen.CloseStatusLine();
            break;
        }
      });
  if (r.ready()) return data::Status::Ok();
  const std::string message = "File Error: " + name + ": " + r.status.text();
  // Enter only shows the box again; the loop ends on kQuit, and the failure is then returned.
  while (screen.ShowStopBox(message) == FileCheckScreen::StopChoice::kContinue) {
  }
  return r.status;
}

data::Status CheckFiles(data::Ledger& ledger, FileCheckScreen& screen, int first, int last) {
  data::Status result;
  screen.OpenStatusLine(kWhiteOnCyan);
  // The bounds on n are tested before File(n) is called, so a number such as 0 or 10 runs no check
  // and returns the initial status.
  for (int n = first; n <= last && n >= 1 && n <= data::Ledger::kFileCount; ++n) {
    result = CheckOne(ledger.File(n), screen);
    if (!result.ok()) break;
  }
  screen.CloseStatusLine();
  return result;
}

}  // namespace

// Closes lines still open, newest first, so no window outlives this object.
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
  // Written in the newest line's own attribute, then presented at once so that it shows while the
  // file work goes on.
  console_.screen().Write(25, 1, line, lines_.back().attr);
  console_.Present();
}

void ConsoleFileCheckScreen::CloseStatusLine() {
  if (lines_.empty()) return;
  console_.screen().CloseWindow(lines_.back().window);
  lines_.pop_back();
}

FileCheckScreen::StopChoice ConsoleFileCheckScreen::ShowStopBox(const std::string& message) {
  return ui::StopBox(console_, message) == ui::StopChoice::kQuit ? StopChoice::kQuit
                                                                 : StopChoice::kContinue;
}

data::Status StartUpFileCheck(data::Ledger& ledger, FileCheckScreen& screen) {
  return CheckFiles(ledger, screen, 1, data::Ledger::kFileCount);
}

data::Status StartUpFileCheck(data::Ledger& ledger, FileCheckScreen& screen, int number) {
  return CheckFiles(ledger, screen, number, number);
}

}  // namespace qp::app
