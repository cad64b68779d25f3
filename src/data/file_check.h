#pragma once
// Making one data file ready for use, as the start-up does for each file before the
// sign-on: the file is opened for single-user access, created when it is missing (if
// asked to), and its keys are rebuilt when they cannot be used (unique-key duplicates
// are listed in NAME.BLD beside it). A file already open counts as ready. What the user
// sees meanwhile (status lines, the stop box) is the caller's.
//
//   FileCheckResult r = CheckFile(ledger.File(n), WhenMissing::kCreate,
//                                 [&](FileCheckEvent e) { ... show it ... });
//   if (!r.ready()) ... r.status says why ...

#include <functional>

#include "data/record_file.h"
#include "data/status.h"

namespace qp::data {

enum class WhenMissing {
  kCreate,  // a missing file is created empty
  kLeave,   // a missing file stays missing (and counts as ready)
};

// What the check is about to do, told as it happens: the opening of the file, and the
// start and end of a key rebuild (which may take a while on a large file).
enum class FileCheckEvent { kOpening, kRebuilding, kRebuildEnded };

enum class FileCheckOutcome {
  kOpened,       // opened as it was
  kAlreadyOpen,  // was open already
  kCreated,      // was missing and is now created empty
  kMissing,      // was missing and stays so (WhenMissing::kLeave)
  kRebuilt,      // its keys could not be used and were built again
  kFailed,       // could not be made ready: `status` says why
};

struct FileCheckResult {
  FileCheckOutcome outcome = FileCheckOutcome::kFailed;
  // Ok, except for kFailed: the failure of the open (kAccessDenied, kSharingViolation,
  // a damaged file, ...), of the creation or of the rebuild. After a failed rebuild the
  // file has no usable keys.
  Status status;
  bool ready() const { return outcome != FileCheckOutcome::kFailed; }
};

// Checks `file` as described above; `progress` may be empty.
FileCheckResult CheckFile(RecordFile& file, WhenMissing missing,
                          const std::function<void(FileCheckEvent)>& progress = {});

}  // namespace qp::data
