/*
 * Opens a record file and turns the result into an outcome, rebuilding the keys or creating the
 * file where the open result calls for it.
 */
#include "data/file_check.h"

namespace qp::data {

FileCheckResult CheckFile(RecordFile& file, WhenMissing missing,
                          const std::function<void(FileCheckEvent)>& progress) {
  // Calling an empty std::function throws, so a missing callback is skipped here.
  const auto tell = [&progress](FileCheckEvent e) {
    if (progress) progress(e);
  };
  const auto failed = [](Status s) { return FileCheckResult{FileCheckOutcome::kFailed, s}; };

  tell(FileCheckEvent::kOpening);
  Status s = file.Open();
  switch (s.code()) {
    case Code::kOk:
      return {FileCheckOutcome::kOpened, Status::Ok()};
    case Code::kFileAlreadyOpen:
      return {FileCheckOutcome::kAlreadyOpen, Status::Ok()};
    case Code::kKeyFileMustBeRebuilt: {
      tell(FileCheckEvent::kRebuilding);
      Status r = file.Rebuild();
      // Told before the result is looked at, so that the caller can take down its rebuild display
      // after a failure too.
      tell(FileCheckEvent::kRebuildEnded);
      return r.ok() ? FileCheckResult{FileCheckOutcome::kRebuilt, r} : failed(r);
    }
    case Code::kFileNotFound: {
      if (missing == WhenMissing::kLeave) return {FileCheckOutcome::kMissing, Status::Ok()};
      Status c = file.Create();
      return c.ok() ? FileCheckResult{FileCheckOutcome::kCreated, c} : failed(c);
    }
    default:
      return failed(s);
  }
}

}  // namespace qp::data
