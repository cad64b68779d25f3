#pragma once
// Delivering a finished report: a copy in a file the user names (Disk File), or the
// report on a printer port (Printer). The dialogs call these; on a failure they show
// the message in their message area and stay open. Nothing is reported as done that
// was not done.
//
//   DeliveryContext ctx = ContextFor(p);
//   DeliveryResult r = CopyReportToFile(ctx, report_path, p.variables.CopyFileName);
//   if (!r.done) ShowMessage(r.message);

#include <cstdint>
#include <string>

#include "app/program.h"
#include "data/env.h"
#include "platform/command_runner.h"
#include "platform/environment.h"
#include "print/print_ports.h"

namespace qp::print {

struct DeliveryContext {
  data::Env& fs;                       // the report and the copies are read and written here
  platform::CommandRunner& commands;   // lp runs here
  platform::EnvironmentLookup environment;  // the ports' DI2000_LPT1 ... DI2000_COM4
  std::string start_dir;               // the directory the program was started in: relative names
  std::string home_dir;                // what "~/" means; empty when not known
  std::string data_dir;                // the books' folder: no copy lands on their own files
  // How long lp may take to accept a job before it is stopped.
  int64_t lp_time_limit_ms = 30000;
  // How long a printer device may take nothing before the printing is given up.
  int64_t device_stall_limit_ms = 30000;
};

struct DeliveryResult {
  bool done = false;
  // Failed: what went wrong, in words the user can act on (the system's reason, lp's
  // own first line). Done: what was done ("Copied to /home/ann/june.txt"). In the PC
  // character set, as the screens draw it.
  std::string message;

  static DeliveryResult Done(std::string message) { return {true, std::move(message)}; }
  static DeliveryResult Failed(std::string message) { return {false, std::move(message)}; }
};

// The running program's context: its file system and command runner, the directory it
// was started in, and HOME and the ports' variables from its environment.
DeliveryContext ContextFor(app::Program& p);
// The report file the program's reports are written to (TempFileName in the data
// directory).
std::string ReportFileOf(const app::Program& p);

// Paths (`report`, start_dir, home_dir) are the system's own (UTF-8); what the user typed
// is in the PC character set, as the dialogs keep it.

// Disk File: a byte-exact copy of `report` in the file `typed_name` names (surrounding
// blanks ignored). A relative name is taken from start_dir; "~" and "~/..." from
// home_dir. The copy is written under a temporary name beside the target, synced and
// renamed over it, so a failed copy leaves the user's file as it was and no part of a
// copy behind. An existing file of that name is replaced. Failures: a blank name, a
// folder where the file should be, a folder that is not there, the report not readable,
// the target's folder refusing the file, a failed write or sync (a full disk), with
// the system's reason; a name in data_dir that the program keeps for its own files
// there (NAME.dat, NAME.key, NAME.BLD, the journal, a report TPMnnnn.TMP).
[[nodiscard]] DeliveryResult CopyReportToFile(const DeliveryContext& ctx, const std::string& report,
                                              const std::string& typed_name);

// The path (UTF-8) a typed copy name (PC character set) stands for; empty, and *error
// set, when the name is blank or cannot be placed ("~/" without a home directory).
[[nodiscard]] std::string ResolveCopyName(const std::string& typed_name,
                                          const std::string& start_dir, const std::string& home_dir,
                                          std::string* error);

// Printer: `copies` (1 to 999) of `report` on `port` (see print_ports.h for where
// each port prints). A device gets the report's bytes as they are, once per copy; a
// CUPS queue gets one lp job of all the copies, from a temporary copy of the report in
// UTF-8 beside it (removed again afterwards). Failures: a port with no printer ("LPT2
// has no printer: set DI2000_LPT2 to a CUPS queue or a device"), a setting that is
// neither a queue nor a device, lp missing, lp refusing the job (its first line of
// error output), lp not done within lp_time_limit_ms, a device that cannot be opened
// or takes nothing for device_stall_limit_ms, a copy count outside 1 to 999.
[[nodiscard]] DeliveryResult PrintReport(const DeliveryContext& ctx, const std::string& report,
                                         Port port, int copies);

}  // namespace qp::print
