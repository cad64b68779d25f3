#pragma once
// What a command-line verb works with, handed down by reference from main: the file
// system, the clock, where to write, and the data directory. There are no globals.

#include <cstdio>
#include <string>

#include "app/program_clock.h"
#include "data/env.h"

namespace qp::cli {

struct VerbContext {
  data::Env& env;
  app::ProgramClock& clock;
  std::FILE* out;        // results
  std::FILE* err;        // complaints and the progress bar
  std::string data_dir;  // absolute path of the data directory
  bool progress;         // draw progress bars on err (it is a terminal)
};

// Exit codes of the verbs.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // nothing done, or the check found faults

}  // namespace qp::cli
