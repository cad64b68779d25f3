#pragma once
// A report or check run on the screen: the progress window while the report file is
// built, cancel from the keyboard, failures told in a message box, and the finished
// file handed to the print destination. Every report and both check runs go through
// RunReportScreen.
//
//   RunOutcome o = RunReportScreen(p, [&](const RunTarget& t) {
//     return RunChecks(p.ledger, selection, t);
//   }, deliver);
//
// While the run goes:
//   - the progress window (6 rows by 33 columns at row 9, column 25) shows "Building
//     report", the page and the line being built and "(Press ESC to Cancel)". It is
//     drawn when the run begins and then at most once every kProgressDrawMs of the
//     program's clock, so that a long report is not held up by the terminal;
//   - the keyboard is read between records (at least every kKeyPollRecords records and
//     every kKeyPollMs): every waiting key is taken; Esc or F7, or a left click on "ESC"
//     or "Cancel" in the progress window, cancels the run; every other key is ignored;
//   - the run's report file is TempFileName in the data directory (ReportFileOf).
// Afterwards:
//   - kCompleted: `deliver` got the finished file (and returned) before it was removed;
//   - kCancelled: nothing was delivered;
//   - kFailed: the report file could not be created or written, or a data file could not
//     be read; outcome.message was shown in the message window (the user presses a key)
//     and nothing was delivered.
// The report file is gone after every run. A signal that ends the program during a run
// removes it too (the program's shutdown path, shell/app.cpp).

#include <cstdint>
#include <functional>
#include <string>

#include "app/program.h"
#include "print/report_run.h"
#include "ui/screen.h"

namespace qp::print {

// Where a finished report goes: the print destination, given the report file (the user
// may print it, copy it and look at it, as often as wanted, before it returns).
using Delivery = std::function<void(app::Program& p, const std::string& report_file)>;

// One report or check run with the hooks and the report file it is given.
using ReportRunner = std::function<RunOutcome(const RunTarget& target)>;

RunOutcome RunReportScreen(app::Program& p, const ReportRunner& run, const Delivery& deliver);

// The progress window.
inline constexpr ui::Area kProgressWindow{9, 25, 14, 57};
inline constexpr int kProgressDrawMs = 40;  // at most 25 draws a second
inline constexpr int kKeyPollRecords = 32;
inline constexpr int kKeyPollMs = 20;

}  // namespace qp::print
