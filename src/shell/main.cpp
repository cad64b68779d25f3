// di2000: Quillpurse 2000, a checkbook and budget program for the terminal.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program_clock.h"
#include "cli/verbs.h"
#include "data/env.h"
#include "platform/environment.h"
#include "platform/system_clock.h"
#include "print/check_shifts.h"
#include "shell/app.h"

int main(int argc, char** argv) {
  using qp::shell::AppOptions;
  AppOptions options;
  std::string error;
  if (!qp::shell::ParseArguments(std::vector<std::string>(argv + 1, argv + argc), &options,
                                 &error)) {
    std::fprintf(stderr, "di2000: %s\nTry '%s'.\n", error.c_str(), options.help_hint.c_str());
    return 2;
  }
  if (options.action == AppOptions::Action::kHelp) {
    std::fputs(options.help_text.c_str(), stdout);
    return 0;
  }
  if (options.action == AppOptions::Action::kVersion) {
    std::printf("di2000 (Quillpurse 2000) %s\n", QP_VERSION);
    return 0;
  }

  std::error_code ec;
  const std::string cwd = std::filesystem::current_path(ec).string();
  qp::app::Settings settings = qp::shell::ResolveSettings(
      options, cwd, std::getenv("DI2000_BACKUP_DIR"), qp::shell::ProgramDirectory(argv[0]));
  settings.config_dir = qp::print::ConfigurationDirectory(qp::platform::ProcessEnvironment());
  settings.environment = qp::platform::ProcessEnvironment();
  if (options.action == AppOptions::Action::kVerb) {
    // The verbs name the data directory by its path and take other paths as given.
    qp::data::PosixEnv env;
    qp::platform::SystemClock clock;
    qp::app::ProgramClock program_clock(clock);
    qp::cli::VerbContext context{env,   program_clock,     stdout,
                                 stderr, settings.data_dir, isatty(STDERR_FILENO) == 1};
    return qp::cli::RunVerb(context, options.verbs);
  }
  // The data directory is the program's current directory: the files it names are
  // found there.
  if (chdir(settings.data_dir.c_str()) != 0) {
    std::fprintf(stderr, "di2000: cannot use data directory '%s': %s\n", settings.data_dir.c_str(),
                 std::strerror(errno));
    return 1;
  }
  return qp::shell::RunProgram(settings);
}
