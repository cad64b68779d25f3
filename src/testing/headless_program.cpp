#include "testing/headless_program.h"

#include <stdexcept>

#include "app/file_check_screen.h"
#include "ui/library.h"

namespace qp::testing {
namespace {

// The data directory of a program in memory.
// No real directory has this name, so that a test that reads it on the disk by mistake
// finds nothing there rather than something else.
constexpr char kMemoryDir[] = "/qp-in-memory/data";

// The ledger must exist before the Program that refers to it is built. A data directory
// in memory is made first.
data::Ledger& Opened(std::unique_ptr<data::Ledger>& ledger, data::Env* env, const std::string& dir,
                     MemoryEnv& memory) {
  if (env == &memory) memory.MakeDirectories(dir);
  data::Status s = data::Ledger::Open(env, dir, &ledger);
  if (!s.ok()) throw std::runtime_error("cannot open the ledger: " + s.ToString());
  return *ledger;
}

// The directory on disk for kOnDisk; none for kInMemory, which takes no Env of the
// caller's.
std::unique_ptr<TempDir> NewDirectory(Storage storage, data::Env* env) {
  if (storage == Storage::kOnDisk) return std::make_unique<TempDir>();
  if (env != nullptr) throw std::invalid_argument("an Env is given only with kOnDisk");
  return nullptr;
}

}  // namespace

HeadlessProgram::HeadlessProgram(Storage storage, data::Env* env)
    : HeadlessProgram(NewDirectory(storage, env), kMemoryDir, env) {}

HeadlessProgram::HeadlessProgram(const std::string& data_dir, data::Env* env)
    : HeadlessProgram(nullptr, data_dir, env != nullptr ? env : &posix_env_) {}

HeadlessProgram::HeadlessProgram(std::unique_ptr<TempDir> own_dir, const std::string& data_dir,
                                 data::Env* given_env)
    : own_dir_(std::move(own_dir)),
      dir(own_dir_ ? own_dir_->path() : data_dir),
      env(given_env != nullptr ? given_env
          : own_dir_           ? static_cast<data::Env*>(&posix_env_)
                               : &memory_env_),
      p{Opened(ledger, env, dir, memory_env_),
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
  if (data::Status closed = ledger->CloseAll(); !closed.ok())
    throw std::runtime_error("closing failed: " + closed.ToString());
  app::ConsoleFileCheckScreen screen(console);
  data::Status s = app::StartUpFileCheck(*ledger, screen);
  if (!s.ok()) throw std::runtime_error("reopen failed: " + s.ToString());
}

}  // namespace qp::testing
