#include "testing/headless_program.h"

#include <stdexcept>

#include "app/file_check_screen.h"
#include "ui/library.h"

namespace qp::testing {
namespace {

// The ledger must exist before the Program that refers to it is built.
data::Ledger& Opened(std::unique_ptr<data::Ledger>& ledger, data::Env* env,
                     const std::string& dir) {
  data::Status s = data::Ledger::Open(env, dir, &ledger);
  if (!s.ok()) throw std::runtime_error("cannot open the ledger: " + s.ToString());
  return *ledger;
}

}  // namespace

HeadlessProgram::HeadlessProgram(const std::string& data_dir, data::Env* given_env)
    : own_dir_(data_dir.empty() ? std::make_unique<TempDir>() : nullptr),
      dir(own_dir_ ? own_dir_->path() : data_dir),
      env(given_env ? given_env : &posix_env_),
      p{Opened(ledger, env, dir),
        console,
        globals,
        variables,
        program_clock,
        *env,
        commands,
        settings,
        procedures} {
  settings.data_dir = dir;
  settings.backup_dir = dir + "/backup";
  settings.start_dir = dir;
  term.set_on_poll([this] {
    if (screens_read_.empty() || screens_read_.back() != globals.CurrentProcedure)
      screens_read_.push_back(globals.CurrentProcedure);
  });
  ui::StartUpConsole(console);
  app::ConsoleFileCheckScreen screen(console);
  data::Status s = app::StartUpFileCheck(*ledger, screen);
  if (!s.ok()) throw std::runtime_error("start-up check failed: " + s.ToString());
}

HeadlessProgram::~HeadlessProgram() {
  ledger.reset();  // the files are closed before their directory goes
}

bool HeadlessProgram::Run(const std::function<void(app::Program&)>& procedure) {
  try {
    procedure(p);
    return true;
  } catch (const ScriptEnded&) {
    return false;
  }
}

void HeadlessProgram::Reopen() {
  // The Program refers to this ledger object, so its files are closed and checked
  // again in place, as at the next start.
  ledger->CloseAll();
  app::ConsoleFileCheckScreen screen(console);
  data::Status s = app::StartUpFileCheck(*ledger, screen);
  if (!s.ok()) throw std::runtime_error("reopen failed: " + s.ToString());
}

}  // namespace qp::testing
