#pragma once
// A whole program context on the headless backend, for screen tests: a fresh data
// directory (removed again at the end), the nine files checked as at start-up, a
// fake clock, a scripted terminal and a recording speaker.
//
//   HeadlessProgram hp;
//   hp.term.Type("3").Key(ui::key::kEnter);
//   hp.Run([](Program& p) { PICKACT1(p); });   // stops when the script is used up
//   EXPECT_EQ(hp.p.v.ActiveAccount, 3);

#include <functional>
#include <memory>
#include <string>

#include "data/env.h"
#include "data/ledger.h"
#include "ext/clocks.h"
#include "ext/fake_command_runner.h"
#include "ext/headless.h"
#include "ext/program.h"
#include "ext/program_clock.h"
#include "ui/console.h"
#include "ui/globals.h"

namespace qp::ext {

class HeadlessProgram {
  data::PosixEnv posix_env_;  // first: the members below are built on it

 public:
  // Makes a new empty data directory (or uses `data_dir` when given, which must exist
  // and is then left in place) and opens the ledger on the POSIX file system or `env`.
  explicit HeadlessProgram(const std::string& data_dir = {}, data::Env* env = nullptr);
  ~HeadlessProgram();

  // Runs `procedure`; returns false when the script ran out before it returned
  // (ScriptEnded), true when it returned by itself.
  bool Run(const std::function<void(Program&)>& procedure);

  // Closes every file and opens the ledger again on the same directory (what the
  // next start of the program would find).
  void Reopen();

  std::string dir;
  FakeClock clock;
  HeadlessTerminal term{&clock};
  RecordingSpeaker speaker;
  ui::Globals g;
  ui::Console con{term, speaker, clock, g};
  ProgramVariables v;
  ProgramClock program_clock{clock};
  FakeCommandRunner commands;
  Settings settings;
  Procedures procs;
  data::Env* env;
  std::unique_ptr<data::Ledger> ledger;
  Program p;

 private:
  bool own_dir_ = false;
};

}  // namespace qp::ext
