#pragma once
// The program context: everything a screen procedure works with, passed by reference
// from the start-up procedure down every call chain. There are no other globals.
//
//   p.ledger       the ledger files, with their record buffers (p.ledger.PO.AMTPOST)
//   p.console      the console: screen, keyboard, mouse, speaker, clock
//   p.globals      the screen framework's shared state (StatusMessage, button actions, ...)
//   p.variables    the program's named memory variables (ActiveAccount, FamilyName, ...)
//   p.clock        today's date and the time of day as the program keeps them
//   p.file_system  the file system (the same Env the ledger files use)
//   p.commands     external programs
//   p.settings     where things live outside the data directory
//   p.procedures   the procedures reached from a folder below their own (see Procedures)

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/posting_tags.h"
#include "app/program_clock.h"
#include "data/env.h"
#include "data/ledger.h"
#include "data/status.h"
#include "platform/command_runner.h"
#include "platform/environment.h"
#include "ui/console.h"
#include "ui/globals.h"
#include "ui/record_action.h"

namespace qp::app {

// What the date screen keeps: month, day and year as typed ("" for none).
struct DateEntry {
  std::string month, day, year;
};

// The program's memory variables. Texts are kept without their blank padding; the
// screens' pictures hold them to their widths. Amounts are whole cents.
struct ProgramVariables {
  // Sign-on and exit.
  std::string FamilyName;      // 20
  std::string AlertSwitch;     // 1: "1" = due-date alert on
  std::string StoredPassword;  // the stored form of the master password ("" = none)
  std::string BackupAnswer;    // 1: "Y" once a backup was made; the exit's question
  // The date screen's fields as typed last, shown again when it opens.
  DateEntry DateTyped;
  // The account worked with.
  int16_t ActiveAccount = 0;
  // The payee and expense category chosen for a report.
  std::string PayTo;
  std::string ExpenseCategory;
  // Reconciliation: the tagged postings, and the statement's ending balance (cents) of
  // each account it was given for, for the whole run.
  PostingTags TagList;
  std::map<int16_t, int64_t> StatementBalance;
  // Check printing, kept from one run of its screen to the next.
  int32_t CheckDate = 0;          // day number: the posting date of the checks printed
  std::string CheckPrinterReady;  // 1: "Printer Ready? Y=Yes"
  // Printing: the report output file, picked at start-up ("TPM" + 4 digits + ".TMP"),
  // and the print destination's choices.
  std::string TempFileName;
  std::string CopyFileName;
  int32_t PrintCopies = 0;
  std::string PrintPortFlags;
};

struct Program;
using Procedure = std::function<void(Program&)>;
// A procedure that acts in the mode its caller asks for (ui/record_action.h).
using ModeProcedure = std::function<void(Program&, ui::RecordAction)>;

// The procedures a folder calls in a folder above it, which it may not depend on.
// Every other call between procedures is a direct one. The start-up wiring
// (shell/register.h) fills them in; an empty one says it is not there.
struct Procedures {
  // The main posting screen (shell), opened again by the change of account (accounts).
  Procedure main_screen;
};

// Where things live outside the data directory.
struct Settings {
  std::string data_dir;     // absolute path of the data directory
  std::string backup_dir;   // where the backup copies the data files
  std::string program_dir;  // the directory of the executable (help file lookup)
  std::string start_dir;    // the current directory the program was started in: a file
                            // name the user types without a folder is taken from here
  std::string config_dir;   // the program's configuration folder (the check shifts file):
                            // $XDG_CONFIG_HOME/quillpurse or ~/.config/quillpurse; "" when
                            // neither variable holds an absolute path
  // The environment variables the program reads (HOME, DI2000_HELP_DIR, the printer
  // ports' DI2000_LPT1 ... DI2000_COM4): the process's own, filled in by main; a table
  // of a test's own in tests. Empty: no variable is set.
  platform::EnvironmentLookup environment;

  // The value of `name`; nullopt when it is not set (or there is no environment).
  std::optional<std::string> Variable(const std::string& name) const {
    return environment ? environment(name) : std::nullopt;
  }
};

struct Program {
  data::Ledger& ledger;
  ui::Console& console;
  ui::Globals& globals;
  ProgramVariables& variables;
  ProgramClock& clock;
  data::Env& file_system;
  platform::CommandRunner& commands;
  Settings& settings;
  Procedures& procedures;
};

// Runs `proc` (in `mode`) when it is there; otherwise SayNotAvailable.
void Call(Program& p, const Procedure& proc);
void Call(Program& p, const ModeProcedure& proc, ui::RecordAction mode);
// A beep, and kNotAvailable in the message window: a procedure that is not there yet.
void SayNotAvailable(Program& p);

// A file failure a screen meets on its own (a read or a close outside a form's save):
// true when `s` is ok; otherwise the stop box shows its text, as the forms show a failed
// write, and false once the user goes on. Throws ui::ProgramEndRequested when the user
// ends the program there.
bool OkOrStopBox(Program& p, const data::Status& s);
inline constexpr char kNotAvailable[] = "This command is not available yet";

// The family or business name as the forms show it: in its 20 positions, padded with
// blanks.
std::string FamilyNameText(const Program& p);

}  // namespace qp::app
