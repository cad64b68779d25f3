// Trying the print destination by hand on a real terminal, until the report menus
// hand their reports to it: opens the ledger of DATA_DIR (making its files when they
// are not there) and asks where REPORT_FILE should go, as a finished report would.
//
//   build/asan/tests/print_destination_try /tmp/data /tmp/report.txt
//
// For trying only: the program never builds or installs it.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/file_check_screen.h"
#include "app/program.h"
#include "app/program_clock.h"
#include "data/env.h"
#include "data/ledger.h"
#include "platform/command_runner.h"
#include "platform/environment.h"
#include "platform/system_clock.h"
#include "platform/terminal_backend.h"
#include "print/print_destination.h"
#include "ui/help.h"
#include "ui/library.h"

int main(int argc, char** argv) {
  using namespace qp;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DATA_DIR REPORT_FILE\n", argv[0]);
    return 2;
  }
  app::Settings settings;
  settings.data_dir = std::filesystem::absolute(argv[1]).lexically_normal().string();
  settings.start_dir = std::filesystem::current_path().string();
  settings.program_dir = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  settings.environment = platform::ProcessEnvironment();
  const std::string report = std::filesystem::absolute(argv[2]).string();

  data::PosixEnv env;
  std::unique_ptr<data::Ledger> ledger;
  if (data::Status s = data::Ledger::Open(&env, settings.data_dir, &ledger); !s.ok()) {
    std::fprintf(stderr, "cannot open the ledger in %s: %s\n", argv[1], s.text());
    return 1;
  }
  std::string error;
  std::unique_ptr<platform::TerminalBackend> terminal =
      platform::TerminalBackend::Open(platform::TerminalOptions{}, &error);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  {
    platform::SystemClock clock;
    ui::Globals globals;
    ui::Console console(*terminal, *terminal, clock, globals);
    app::ProgramVariables variables;
    app::ProgramClock program_clock(clock);
    platform::PosixCommandRunner commands(settings.environment);
    app::Procedures procedures;
    app::Program p{*ledger, console, globals, variables, program_clock,
                   env,     commands, settings, procedures};
    const std::optional<std::string> help_dir = settings.Variable("DI2000_HELP_DIR");
    std::optional<ui::HelpFile> help;
    if (auto path = ui::FindHelpFile(settings.program_dir, help_dir ? help_dir->c_str() : nullptr))
      help = ui::HelpFile::Load(*path);
    console.SetHelpFile(help ? &*help : nullptr);
    ui::StartUpConsole(console);
    app::ConsoleFileCheckScreen files(console);
    if (app::StartUpFileCheck(*ledger, files).ok()) print::PrintDestination(p, report);
  }
  (void)ledger->CloseAll();
  return 0;
}
