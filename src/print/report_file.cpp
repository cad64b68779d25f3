/*
 * Builds a report's file through Env and words its failures for the user. Reset has to succeed
 * before any bytes can reach the file; Write then collects them in pending_, Flush puts them at
 * offset size_, and Finish or Discard ends the work.
 */
#include "print/report_file.h"

#include <utility>

namespace qp::print {

namespace {
constexpr size_t kFlushBytes = 64 * 1024;
}  // namespace

ReportFile::ReportFile(data::Env* env, std::string path) : env_(env), path_(std::move(path)) {}

ReportFile::~ReportFile() = default;

data::Status ReportFile::Reset() {
  std::unique_ptr<data::File> f;
  data::Status s = env_->Open(path_, data::OpenMode::kCreateTruncate, &f);
  if (s.ok()) s = f->WriteAt(0, "\r", 1);
  // The handle is closed before the path is opened again, and also when the write failed.
  f.reset();
  if (s.ok()) s = env_->Open(path_, data::OpenMode::kReadWrite, &file_);
  // After a good reset size_ is 1, so the first flush lands just behind the carriage return.
  if (s.ok()) s = file_->Size(&size_);
  if (!s.ok()) {
    file_.reset();
    status_ = s;
  }
  return s;
}

void ReportFile::Write(std::string_view bytes) {
  if (!status_.ok()) return;
  pending_.append(bytes);
  if (pending_.size() >= kFlushBytes) Flush();
}

void ReportFile::Write(size_t count, char byte) {
  if (!status_.ok()) return;
  pending_.append(count, byte);
  if (pending_.size() >= kFlushBytes) Flush();
}

void ReportFile::Flush() {
  if (!status_.ok() || pending_.empty()) return;
  if (file_ == nullptr) {
    status_ = data::Status(data::Code::kWriteFailed, path_ + ": not open");
    return;
  }
  status_ = file_->WriteAt(size_, pending_.data(), pending_.size());
  if (status_.ok()) size_ += pending_.size();
  // Cleared after a failed write too; status_ then stops later writes, so nothing is appended
  // behind the lost bytes.
  pending_.clear();
}

data::Status ReportFile::Finish() {
  Flush();
  file_.reset();
  return status_;
}

data::Status ReportFile::Discard() {
  pending_.clear();
  file_.reset();
  if (!env_->Exists(path_)) return data::Status::Ok();
  data::Status s = env_->Remove(path_);
  // A file that went away between Exists and Remove counts as removed.
  return s.code() == data::Code::kFileNotFound ? data::Status::Ok() : s;
}

namespace {

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ReportFileMessage(const data::Status& status, const std::string& path) {
  const std::string name = BaseName(path);
  switch (status.code()) {
    case data::Code::kFileNotFound:
      return "The report file " + name + " cannot be created: its folder is missing.";
    case data::Code::kAccessDenied:
      return "The report file " + name +
             " cannot be written: access denied. Check the rights on the data folder.";
    case data::Code::kTooManyOpenFiles:
      return "The report file " + name +
             " cannot be opened: too many files are open. Close another program and try again.";
    default:
      return "The report file " + name +
             " cannot be written: the disk is full or failing. Make room and try again.";
  }
}

std::string DataFileMessage(const data::Status& status) {
  // The detail up to its first colon is taken as the path: "data/X: not open" gives "X". Without a
  // colon find returns npos and the whole detail is used; an empty name leaves the status text
  // alone.
  const std::string file = BaseName(status.detail().substr(0, status.detail().find(':')));
  std::string what = file.empty() ? std::string(status.text()) : file + ": " + status.text();
  return "The report stopped: a data file could not be read (" + what +
         "). Restart the program to have the data files checked.";
}

}  // namespace qp::print
