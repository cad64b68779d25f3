#include "shell/app.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/program_clock.h"
#include "data/env.h"
#include "data/ledger.h"
#include "platform/command_runner.h"
#include "platform/system_clock.h"
#include "platform/terminal_backend.h"
#include "shell/key_guide.h"
#include "shell/register.h"
#include "shell/start_up.h"
#include "ui/stop_box.h"

namespace qp::shell {

namespace fs = std::filesystem;

namespace {

// The program's command line: its own options, then the verbs (cli/verbs.h).
void DescribeCommandLine(CLI::App& app, AppOptions* out, bool* version, std::string* topic) {
  app.description(
      "Quillpurse 2000: checkbook and budget program. Without a verb the full-screen\n"
      "program starts on the terminal.");
  app.set_help_flag("--help", "show this help (or a verb's) and exit");
  const CLI::Validator not_empty(
      [](std::string& v) { return v.empty() ? std::string("needs a directory") : std::string(); },
      "");
  app.add_option("--data-dir", out->data_dir,
                 "keep the data files in DIR (default: the current\ndirectory)")
      ->check(not_empty)
      ->type_name("DIR");
  app.add_option("--backup-dir", out->backup_dir,
                 "copy the data files to DIR when backing up (default:\n"
                 "$DI2000_BACKUP_DIR, else the folder \"backup\" inside the\n"
                 "data directory)")
      ->check(not_empty)
      ->type_name("DIR");
  app.add_flag("--version", *version, "show the version and exit");
  app.fallthrough();  // --data-dir may also follow a verb
  cli::AddVerbs(app, &out->verbs);
  // The verbs have taken their own --help flag from the one above; the program's own
  // takes an optional topic.
  app.set_help_flag();
  app.add_option("--help", *topic,
                 "show this help (or a verb's) and exit; with 'keys':\n"
                 "every key and mouse action of the main posting\nscreen and the lists")
      ->expected(0, 1)
      ->type_name("[keys]");
  app.footer(
      "Run 'di2000 VERB --help' for the options of a verb.\n"
      "The help texts are read from DI2000.HLP in the data directory, else in\n"
      "$DI2000_HELP_DIR, else in ../share/quillpurse beside the program.");
}

}  // namespace

bool ParseArguments(const std::vector<std::string>& args, AppOptions* out, std::string* error) {
  CLI::App app("", "di2000");
  bool version = false;
  std::string topic;
  DescribeCommandLine(app, out, &version, &topic);
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // as CLI11 takes them
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {  // a verb's --help
    out->action = AppOptions::Action::kHelp;
    out->help_text = app.help();
    return true;
  } catch (const CLI::ParseError& e) {
    *error = e.what();
    for (const CLI::App* verb : app.get_subcommands())
      out->help_hint = "di2000 " + verb->get_name() + " --help";
    return false;
  }
  if (app.count("--help") > 0) {
    if (!topic.empty() && topic != "keys") {
      *error = "--help knows no topic '" + topic + "' (only 'keys')";
      return false;
    }
    out->action = AppOptions::Action::kHelp;
    out->help_text = topic.empty() ? app.help() : KeyGuideText();
    return true;
  }
  if (version)
    out->action = AppOptions::Action::kVersion;
  else if (out->verbs.verb != cli::VerbOptions::Verb::kNone)
    out->action = AppOptions::Action::kVerb;
  return true;
}

std::string UsageText() {
  CLI::App app("", "di2000");
  AppOptions options;
  bool version = false;
  std::string topic;
  DescribeCommandLine(app, &options, &version, &topic);
  return app.help();
}

app::Settings ResolveSettings(const AppOptions& options, const std::string& cwd,
                              const char* backup_env, const std::string& program_dir) {
  const fs::path base(cwd);
  auto absolute = [&base](const std::string& p) {
    return (fs::path(p).is_absolute() ? fs::path(p) : base / p).lexically_normal().string();
  };
  app::Settings s;
  s.data_dir = absolute(options.data_dir.empty() ? "." : options.data_dir);
  if (s.data_dir.size() > 1 && s.data_dir.back() == '/') s.data_dir.pop_back();
  if (!options.backup_dir.empty())
    s.backup_dir = absolute(options.backup_dir);
  else if (backup_env != nullptr && *backup_env != '\0')
    s.backup_dir = absolute(backup_env);
  else
    s.backup_dir = data::JoinPath(s.data_dir, "backup");
  s.program_dir = program_dir;
  s.start_dir = base.lexically_normal().string();
  return s;
}

std::string ProgramDirectory(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0 != nullptr) exe = fs::absolute(argv0, ec);
  return ec ? std::string() : exe.parent_path().string();
}

namespace {

// Which file of the data folder another program holds, when the journal's lock stops
// the start: "POSTIT" when the data files are held too (another copy of the program, as
// the check of the first file would say), otherwise "JOURNAL".
std::string HeldFileName(data::Env& env, const std::string& data_dir) {
  std::unique_ptr<data::File> postit;
  const data::Status s =
      env.Open(data::JoinPath(data_dir, "POSTIT.dat"), data::OpenMode::kReadOnly, &postit);
  if (s.ok() && postit->LockExclusive().code() == data::Code::kSharingViolation) return "POSTIT";
  return "JOURNAL";
}

// The data folder is held by another program: the start stops in the stop box with the
// file error of the file held, which Enter cannot get past.
int StopOnHeldData(const std::string& name, const data::Status& held) {
  std::string error;
  std::unique_ptr<platform::TerminalBackend> terminal =
      platform::TerminalBackend::Open(platform::TerminalOptions{}, &error);
  if (!terminal) {
    std::fprintf(stderr, "di2000: %s\n", held.text());
    return 1;
  }
  platform::SystemClock clock;
  ui::Globals g;
  ui::Console con(*terminal, *terminal, clock, g);
  const std::string message = "File Error: " + name + ": " + held.text();
  while (ui::StopBox(con, message) != ui::StopChoice::kQuit) {
  }
  return 1;
}

}  // namespace

int RunProgram(const app::Settings& given) {
  app::Settings settings = given;
  data::PosixEnv env;
  std::unique_ptr<data::Ledger> ledger;
  data::Status s = data::Ledger::Open(&env, settings.data_dir, &ledger);
  if (s.code() == data::Code::kSharingViolation)
    return StopOnHeldData(HeldFileName(env, settings.data_dir), s);
  if (!s.ok()) {
    std::fprintf(stderr, "di2000: cannot use the data directory '%s': %s\n",
                 settings.data_dir.c_str(), s.text());
    return 1;
  }

  // A run ended by a signal still leaves every data file closed cleanly. Nobody is left
  // to hear of a failure there: what could not be closed is mended at the next open.
  const auto close_on_signal = [&ledger] { static_cast<void>(ledger->CloseAll()); };
  platform::TerminalOptions options;
  options.shutdown_hook = close_on_signal;
  std::string error;
  std::unique_ptr<platform::TerminalBackend> terminal =
      platform::TerminalBackend::Open(std::move(options), &error);
  if (!terminal) {
    std::fprintf(stderr, "di2000: %s\n", error.c_str());
    return 1;
  }

  int status = 0;
  data::Status closed;
  {
    platform::SystemClock clock;
    ui::Globals globals;
    ui::Console console(*terminal, *terminal, clock, globals);
    app::ProgramVariables variables;
    // A run ended by a signal also takes its report file away, as a normal end does.
    terminal->set_shutdown_hook([&close_on_signal, &env, &variables, &settings] {
      if (!variables.TempFileName.empty())
        data::RemoveLeftover(env, data::JoinPath(settings.data_dir, variables.TempFileName));
      close_on_signal();
    });
    app::ProgramClock program_clock(clock);
    platform::PosixCommandRunner commands(settings.environment);
    app::Procedures procedures;
    Register(procedures);
    app::Program p{*ledger, console,  globals,  variables, program_clock,
                   env,     commands, settings, procedures};
    status = RunSession(p);
    terminal->set_shutdown_hook(close_on_signal);
    closed = ledger->CloseAll();
  }
  terminal.reset();  // the terminal is itself again before anything is printed
  const std::string failure = RunFailureLine(ledger->dir(), closed);
  if (failure.empty()) return status;
  std::fprintf(stderr, "di2000: %s\n", failure.c_str());
  return status != 0 ? status : 1;
}

std::string RunFailureLine(const data::DataDir& dir, const data::Status& closed) {
  auto told = [](const data::Status& s) {
    return std::string(s.text()) + (s.detail().empty() ? "" : " (" + s.detail() + ")");
  };
  if (!dir.file_failure().ok())
    return "stopped at File Error: " + dir.failed_file() + ": " + told(dir.file_failure());
  if (!dir.write_failure().ok())
    return "a write to the data files failed during this run: " + told(dir.write_failure()) +
           "; what was refused from then on is not on file";
  if (!closed.ok()) return "closing the data files: " + told(closed);
  return {};
}

}  // namespace qp::shell
