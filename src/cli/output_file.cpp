/*
 * Open comes first, then appends to text() with a Flush after them, and Finish last. Open sets
 * file_ and Finish drops it, which is how the destructor knows whether a temporary file is still
 * pending.
 */
#include "cli/output_file.h"

namespace qp::cli {

namespace {
constexpr size_t kPiece = 4u << 20;
}

OutputFile::~OutputFile() {
  if (file_ != nullptr && !finished_) {
    file_.reset();
    data::RemoveLeftover(env_, path_ + ".tmp");  // an output never finished
  }
}

data::Status OutputFile::Open() {
  buf_.reserve(kPiece + 4096);
  return env_.Open(path_ + ".tmp", data::OpenMode::kCreateTruncate, &file_);
}

data::Status OutputFile::Flush(bool force) {
  if (buf_.empty() || (!force && buf_.size() < kPiece)) return data::Status::Ok();
  data::Status s = file_->WriteAt(written_, buf_.data(), buf_.size());
  written_ += buf_.size();
  buf_.clear();
  return s;
}

data::Status OutputFile::Finish() {
  data::Status s = Flush(true);
  // Lets go of the file before it is renamed or removed by name.
  file_.reset();
  if (s.ok()) s = env_.Rename(path_ + ".tmp", path_);
  if (s.ok())
    finished_ = true;
  else
    data::RemoveLeftover(env_, path_ + ".tmp");
  return s;
}

}  // namespace qp::cli
