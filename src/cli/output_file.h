#pragma once
// A file written by a verb: written under NAME.tmp beside it and renamed over NAME when
// finished, so that the file by its own name is never half written. Text is gathered in
// a buffer and written in large pieces.

#include <memory>
#include <string>

#include "data/env.h"
#include "data/status.h"

namespace qp::cli {

class OutputFile {
 public:
  OutputFile(data::Env& env, std::string path) : env_(env), path_(std::move(path)) {}
  ~OutputFile();  // an unfinished file is removed

  data::Status Open();
  // The buffer to append text to; Flush writes it when it has grown large.
  std::string& text() { return buf_; }
  data::Status Flush(bool force = false);
  // Writes the rest and renames the file to its name.
  data::Status Finish();

 private:
  data::Env& env_;
  std::string path_;
  std::unique_ptr<data::File> file_;
  std::string buf_;
  uint64_t written_ = 0;
  bool finished_ = false;
};

}  // namespace qp::cli
