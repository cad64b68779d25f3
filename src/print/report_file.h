#pragma once
// The file a report is written into while it is built, through the program's Env.
//
// The file is first reset (created empty or emptied, one carriage return written, and
// closed), then opened again and appended to, as the printed output of this program
// always starts. Writes are buffered; the first failure sticks: later writes are
// dropped, ok() turns false and Finish() returns that failure.

#include <memory>
#include <string>
#include <string_view>

#include "data/env.h"
#include "data/status.h"

namespace qp::print {

class ReportFile {
 public:
  // `env` must outlive the ReportFile. Nothing is touched until Reset().
  ReportFile(data::Env* env, std::string path);
  ~ReportFile();  // closes; never removes
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Creates or empties the file, writes one carriage return, closes it and opens it
  // again for appending. Failure: the Env's status (kFileNotFound for a missing
  // folder, kAccessDenied, kTooManyOpenFiles, kWriteFailed).
  [[nodiscard]] data::Status Reset();
  // Appends `bytes` (buffered).
  void Write(std::string_view bytes);
  void Write(size_t count, char byte);
  bool ok() const { return status_.ok(); }
  const data::Status& status() const { return status_; }
  // Writes what is buffered and closes the file; the first failure of the whole file.
  [[nodiscard]] data::Status Finish();
  // Closes without writing what is buffered and removes the file. kOk when the file
  // is gone, also when it was never created.
  data::Status Discard();

  const std::string& path() const { return path_; }

 private:
  void Flush();

  data::Env* env_;
  std::string path_;
  std::unique_ptr<data::File> file_;
  uint64_t size_ = 0;  // bytes on file
  std::string pending_;
  data::Status status_;
};

// A sentence for the user about a report file that could not be created or written,
// naming the file and what to do.
std::string ReportFileMessage(const data::Status& status, const std::string& path);
// A sentence for the user about a data file that could not be read during a run.
std::string DataFileMessage(const data::Status& status);

}  // namespace qp::print
