#pragma once
// Running an external program (the print spooler's client, say): always with an
// argument vector, never through a shell, so nothing the user typed or set can change
// what runs.
//
// The program runs beside the full-screen terminal without taking it over: its standard
// input is /dev/null, its standard output is captured or thrown away, its standard error
// is captured (the first line is what a user is shown when it fails), and it runs in a
// session of its own with no controlling terminal, so it can neither read keys nor draw
// on the screen. The terminal stays in program mode throughout; nothing needs to be
// saved or redrawn around a run.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/environment.h"

namespace qp::platform {

struct CommandOptions {
  // What becomes of the program's standard output.
  enum class Output { kDiscard, kCapture };
  Output output = Output::kDiscard;
  // Milliseconds the program may run. Past it the program and everything it started
  // (its process group) are stopped, killed if they do not stop at once, and the
  // result says timed_out. 0: no limit.
  int64_t time_limit_ms = 0;
};

struct CommandResult {
  bool started = false;      // false: the program could not be run at all (see error)
  bool timed_out = false;    // ran past the time limit and was killed
  int exit_code = -1;        // its exit code; 128 + the signal when a signal ended it
  int signal = 0;            // the signal that ended it; 0 when it exited by itself
  std::string error;         // why it could not be started: the system's reason
  int error_number = 0;      // the same as an errno value (ENOENT: no such program)
  std::string output;        // standard output, when captured (the first 64 KiB)
  std::string error_output;  // standard error (the first 64 KiB)

  // Started, ended by itself with exit code 0.
  bool Succeeded() const { return started && !timed_out && signal == 0 && exit_code == 0; }
  // The first line of the error output that is not blank, without its line end and
  // trailing blanks; empty when there is none.
  std::string FirstErrorLine() const;
};

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // Runs argv[0] with the arguments argv and waits until it ends or its time runs out.
  // A name without a slash is looked up on the search path. Never throws; everything
  // that went wrong is in the result.
  virtual CommandResult Run(const std::vector<std::string>& argv,
                            const CommandOptions& options) = 0;
  CommandResult Run(const std::vector<std::string>& argv) { return Run(argv, CommandOptions{}); }
};

// fork and exec. The child gets the program's environment, default signal actions, an
// empty signal mask, no descriptors but 0, 1 and 2, and a session of its own.
class PosixCommandRunner : public CommandRunner {
 public:
  // Names without a slash are looked up in the directories of PATH as `environment`
  // gives it (empty entries meaning the current directory; "/bin:/usr/bin" when PATH is
  // not set), trying the next directory when one refuses, as execvp does. Unlike
  // execvp, a file that is not a program is never handed to a shell: it fails with the
  // system's "Exec format error".
  explicit PosixCommandRunner(EnvironmentLookup environment = ProcessEnvironment());

  using CommandRunner::Run;
  CommandResult Run(const std::vector<std::string>& argv, const CommandOptions& options) override;

 private:
  EnvironmentLookup environment_;
};

}  // namespace qp::platform
