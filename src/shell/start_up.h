#pragma once
// The program from its start to its end: RunSession (the start-up, DI2000) prepares the
// run, opens the data files and asks whether the user really wants to exit; SignOn
// (sign_on.h, PASSWORD) signs the user on; EndOfProgram (program_exit.h, PROGEXIT)
// asks about the backup.
//
//   RunSession -> SignOn -> MainScreen -> ...
//   leaving SignOn -> the exit confirmation: "Yes." -> EndOfProgram; "No." -> SignOn

#include <functional>
#include <memory>
#include <string>

#include "app/file_check_screen.h"
#include "app/program.h"
#include "data/status.h"

namespace qp::shell {

// Runs the whole program on `p`, whose ledger is open on the data directory but whose
// files need not be. The data files are checked on `files` (the console's status line
// and stop box when not given), and the sign-on leads to `signed_on` (the main posting
// screen when not given). Returns the process exit status: 0 after a normal
// end, 1 when a data file could not be opened or created (the user quit in the stop
// box; the sign-on was never reached and EndOfProgram does not run) or when a data file
// could no longer be used during the run (a damaged record, a file shortened under the
// program: the stop box names the file and lets the user only quit; EndOfProgram does not
// run; p.ledger.dir().file_failure() tells what happened).
int RunSession(app::Program& p);
int RunSession(app::Program& p, app::FileCheckScreen& files, const app::Procedure& signed_on);

// Picks the temporary file of printed output: "TPM" + a number from `draw` (expected
// in 1000..9999) + ".TMP", created empty in `dir` with exclusive creation, so a name
// that exists (or is taken at the same moment by another program) is never reused;
// such a name draws again. Returns the name (without the directory) in *name and the
// file, locked (flock) for as long as *held is kept, so that no later start takes it for
// a file left by a crash; fails with the file system's status when a file cannot be
// created for another reason, or kWriteFailed after 100 000 names were all taken.
data::Status PickTempFileName(data::Env& fs, const std::string& dir,
                              const std::function<int()>& draw, std::string* name,
                              std::unique_ptr<data::File>* held);

// Removes the report files ("TPM" + four digits + ".TMP") that runs ended by a crash
// left in `dir`: those whose lock nobody holds. Files of a running program stay.
void RemoveStaleReportFiles(data::Env& fs, const std::string& dir);

// A draw of 1000..9999 from a generator seeded from the system's random source.
std::function<int()> TempNumberSource();

}  // namespace qp::shell
