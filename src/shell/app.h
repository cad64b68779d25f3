#pragma once
// The real program: its command line, where its directories are, and the context of
// a run on the terminal (the ledger on the data directory, the terminal backend, the
// computer's clock, external programs) handed to RunSession.

#include <string>
#include <vector>

#include "app/program.h"
#include "cli/verbs.h"
#include "data/data_dir.h"
#include "data/status.h"

namespace qp::shell {

struct AppOptions {
  enum class Action { kRun, kHelp, kVersion, kVerb };
  Action action = Action::kRun;
  std::string data_dir;    // empty: the current directory
  std::string backup_dir;  // empty: $DI2000_BACKUP_DIR, else "backup" in the data directory
  std::string help_text;   // kHelp: the help of the program or of the verb asked about
  std::string help_hint = "di2000 --help";  // a refused line: the help that tells more
  cli::VerbOptions verbs;  // kVerb: the verb and its options
};

// Reads the arguments (without the program name) with the command-line library. False
// with *error set for an unknown option or verb, an option without its value or with a
// value it does not take, or a verb without what it needs.
bool ParseArguments(const std::vector<std::string>& args, AppOptions* out, std::string* error);

// The --help text of the program (its options and verbs).
std::string UsageText();

// Where things live: the data directory made absolute against `cwd`, the backup
// directory from the option, else from `backup_env` (when set and not empty), else
// "backup" inside the data directory; relative paths count from `cwd`.
app::Settings ResolveSettings(const AppOptions& options, const std::string& cwd,
                              const char* backup_env, const std::string& program_dir);

// The directory of the running executable ("" when it cannot be found out).
std::string ProgramDirectory(const char* argv0);

// Runs the program on the terminal of standard input and output, with the data files
// in settings.data_dir. Returns the process exit status; problems before the screen
// starts (no terminal, no data directory) are told on standard error, and so is, in one
// line, a run that did not end well (RunFailureLine), which also ends with status 1.
int RunProgram(const app::Settings& settings);

// What went wrong with the data files during a run, as the one line told at its end: a
// data file that could no longer be used, else a failed write, else a failed close
// (`closed`). Empty when nothing did.
std::string RunFailureLine(const data::DataDir& dir, const data::Status& closed);

}  // namespace qp::shell
