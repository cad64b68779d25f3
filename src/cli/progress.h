#pragma once
// A progress bar on a terminal, for work on large files:
//     Importing  [##########..........]  50%
// drawn on one line with carriage returns and cleared when done. Silent when not
// enabled (standard error is no terminal) or when the work is small.

#include <cstdint>
#include <cstdio>
#include <string>

namespace qp::cli {

class Progress {
 public:
  // Units of work below which nothing is drawn.
  static constexpr uint64_t kSmallWork = 20000;

  // `out` may be null (silent). Draws nothing until the first Update.
  Progress(std::FILE* out, bool enabled, std::string label, uint64_t total);
  ~Progress();  // clears the line when something was drawn
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // `done` units of `total` are finished; redraws when the shown percentage changes.
  void Update(uint64_t done);
  bool drawing() const { return out_ != nullptr; }

 private:
  std::FILE* out_;
  std::string label_;
  uint64_t total_;
  int shown_ = -1;
};

}  // namespace qp::cli
