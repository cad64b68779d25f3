#include "ext/headless_program.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "data/file_check.h"
#include "ext/file_check_screen.h"
#include "ui/library.h"

namespace qp::ext {
namespace {

std::string MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qp_program_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// The ledger must exist before the Program that refers to it is built.
data::Ledger& Opened(std::unique_ptr<data::Ledger>& ledger, data::Env* env,
                     const std::string& dir) {
  data::Status s = data::Ledger::Open(env, dir, &ledger);
  if (!s.ok()) throw std::runtime_error("cannot open the ledger: " + s.ToString());
  return *ledger;
}

}  // namespace

HeadlessProgram::HeadlessProgram(const std::string& data_dir, data::Env* given_env)
    : dir(data_dir.empty() ? MakeTempDir() : data_dir),
      env(given_env ? given_env : &posix_env_),
      p{Opened(ledger, env, dir), con, g, v, program_clock, *env, commands, settings, procs} {
  own_dir_ = data_dir.empty();
  settings.data_dir = dir;
  settings.backup_dir = dir + "/backup";
  settings.start_dir = dir;
  ui::StartUpConsole(con);
  ConsoleFileCheckScreen screen(con);
  data::Status s = data::C_FILMGR(*ledger, screen, 0);
  if (!s.ok()) throw std::runtime_error("start-up check failed: " + s.ToString());
}

HeadlessProgram::~HeadlessProgram() {
  ledger.reset();
  if (own_dir_) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}

bool HeadlessProgram::Run(const std::function<void(Program&)>& procedure) {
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
  ConsoleFileCheckScreen screen(con);
  data::Status s = data::C_FILMGR(*ledger, screen, 0);
  if (!s.ok()) throw std::runtime_error("reopen failed: " + s.ToString());
}

}  // namespace qp::ext
