#pragma once
// Running an external program (the print viewer, the port copier): always with an
// argument vector, never through a shell, so nothing the user typed can change what
// runs. The console hands the terminal over for the time the program runs.

#include <string>
#include <vector>

namespace qp::ext {

struct CommandResult {
  bool started = false;  // false: the program could not be run at all
  int exit_code = -1;    // its exit code when it ended normally
  std::string error;     // why it could not be started
};

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // Runs argv[0] (looked up on PATH when it has no slash) with argv, waits for it.
  virtual CommandResult Run(const std::vector<std::string>& argv) = 0;
};

// fork + execvp + waitpid.
class PosixCommandRunner : public CommandRunner {
 public:
  CommandResult Run(const std::vector<std::string>& argv) override;
};

// For tests: records each command and answers with a set result.
class RecordingCommandRunner : public CommandRunner {
 public:
  CommandResult Run(const std::vector<std::string>& argv) override {
    runs.push_back(argv);
    return result;
  }
  std::vector<std::vector<std::string>> runs;
  CommandResult result{true, 0, {}};
};

}  // namespace qp::ext
