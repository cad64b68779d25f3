#pragma once
// A whole program context on the headless backend, for screen tests: a fresh data
// directory (removed again at the end), the nine files checked as at start-up, a
// fake clock, a scripted terminal and a recording speaker.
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
#include "testing/temp_dir.h"
#include "ui/console.h"
#include "ui/globals.h"

namespace qp::testing {

class HeadlessProgram {
  data::PosixEnv posix_env_;          // first: the members below are built on it
  std::unique_ptr<TempDir> own_dir_;  // the directory made for this program, if any

 public:
  // Makes a new empty data directory (or uses `data_dir` when given, which must exist
  // and is then left in place) and opens the ledger on the POSIX file system or `env`.
  explicit HeadlessProgram(const std::string& data_dir = {}, data::Env* env = nullptr);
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
  std::vector<std::string> screens_read_;
};

}  // namespace qp::testing
