#pragma once
// A command runner for tests: records every argument vector (and its options) and
// answers with the results it is given, in turn, then with `result`.
//
//   FakeCommandRunner run;
//   run.answers.push_back(FakeCommandRunner::Exited(1, "lp: Error - no such queue\n"));
//   ... code under test ...
//   EXPECT_EQ(run.runs[0], (std::vector<std::string>{"lp", "-d", "office", ...}));

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/command_runner.h"

namespace qp::testing {

class FakeCommandRunner : public platform::CommandRunner {
 public:
  using platform::CommandRunner::Run;
  platform::CommandResult Run(const std::vector<std::string>& argv,
                              const platform::CommandOptions& options) override {
    runs.push_back(argv);
    run_options.push_back(options);
    if (on_run) on_run(argv);
    if (answers.empty()) return result;
    platform::CommandResult r = std::move(answers.front());
    answers.pop_front();
    return r;
  }

  static platform::CommandResult Exited(int code, std::string error_output = {},
                                        std::string output = {}) {
    platform::CommandResult r;
    r.started = true;
    r.exit_code = code;
    r.error_output = std::move(error_output);
    r.output = std::move(output);
    return r;
  }
  // `error_number` is the errno value, `reason` its text.
  static platform::CommandResult NotStarted(int error_number, std::string reason) {
    platform::CommandResult r;
    r.error_number = error_number;
    r.error = std::move(reason);
    return r;
  }
  static platform::CommandResult TimedOut() {
    platform::CommandResult r = Exited(128 + 9);
    r.signal = 9;
    r.timed_out = true;
    return r;
  }

  std::vector<std::vector<std::string>> runs;
  std::vector<platform::CommandOptions> run_options;
  // Called during each run, while the files named in argv still exist.
  std::function<void(const std::vector<std::string>&)> on_run;
  std::deque<platform::CommandResult> answers;
  platform::CommandResult result = Exited(0);
};

}  // namespace qp::testing
