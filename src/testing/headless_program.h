#pragma once
// A whole program context on the headless backend, for screen tests: a fresh data
// directory (removed again at the end), the nine files checked as at start-up, a
// fake clock, a scripted terminal and a recording speaker. The fresh directory is in
// memory unless the test asks for the disk: a test that reads or damages the files
// itself, runs another program on them or starts the program again after a crash
// needs the disk.
//
//   HeadlessProgram hp;
//   hp.term.Type("3").Key(ui::key::kEnter);
//   hp.Run(accounts::PickAccount);   // stops when the script is used up
//   EXPECT_EQ(hp.p.variables.ActiveAccount, 3);

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/program_clock.h"
#include "data/env.h"
#include "data/ledger.h"
#include "testing/fake_clock.h"
#include "testing/fake_command_runner.h"
#include "testing/headless.h"
#include "testing/memory_env.h"
#include "testing/temp_dir.h"
#include "ui/console.h"
#include "ui/globals.h"

namespace qp::testing {

// Where a HeadlessProgram makes its fresh data directory.
enum class Storage { kInMemory, kOnDisk };

class HeadlessProgram {
  data::PosixEnv posix_env_;  // first: the members below are built on them
  MemoryEnv memory_env_;
  std::unique_ptr<TempDir> own_dir_;  // the directory made on disk for this program, if any

 public:
  // Makes a new empty data directory in memory or on disk and opens the ledger there,
  // through `env` when given (over the real file system, for instance a FaultEnv: only
  // with kOnDisk; std::invalid_argument otherwise).
  explicit HeadlessProgram(Storage storage = Storage::kInMemory, data::Env* env = nullptr);
  // Opens the ledger on `data_dir`, which must exist and is left in place, on the real
  // file system or through `env`.
  explicit HeadlessProgram(const std::string& data_dir, data::Env* env = nullptr);
  ~HeadlessProgram();

  // Runs `procedure`; returns false when the script ran out before it returned
  // (ScriptEnded), true when it returned by itself.
  bool Run(const std::function<void(app::Program&)>& procedure);

  // Closes every file and opens the ledger again on the same directory (what the
  // next start of the program would find).
  void Reopen();

  // The screens that took input, in order, by their screen names (help topics): one
  // entry each time input goes to a screen other than the one that took it last. A
  // list opened for a choice and left again shows as its name between its caller's.
  const std::vector<std::string>& screens_read() const { return screens_read_; }

  std::string dir;
  FakeClock clock;
  HeadlessTerminal term{&clock};
  RecordingSpeaker speaker;
  ui::Globals globals;
  ui::Console console{term, speaker, clock, globals};
  app::ProgramVariables variables;
  app::ProgramClock program_clock{clock};
  FakeCommandRunner commands;
  app::Settings settings;
  app::Procedures procedures;
  data::Env* env;
  std::unique_ptr<data::Ledger> ledger;
  app::Program p;

 private:
  HeadlessProgram(std::unique_ptr<TempDir> own_dir, const std::string& data_dir, data::Env* env);

  std::vector<std::string> screens_read_;
};

}  // namespace qp::testing
