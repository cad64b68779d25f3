#pragma once
// Copying the data files into the backup folder, in-process (no shell, no external
// program).
//
//   1. The folder, and any folder above it, is made when missing (readable by its owner
//      only). It may not be the data folder itself (compared as canonical paths): the
//      copies would replace the originals.
//   2. The ledger is checkpointed, so the .dat files hold every committed step.
//   3. Each of the ledger's nine data files (POSTIT.dat ... XQP.dat) is copied to a new
//      file "<name>.copying" in the backup folder (whatever stood under that name, a
//      link included, is removed first, never written through) and synced to disk.
//   4. Only when all copies are complete, each is renamed over its final name. The
//      folder is then synced. Nothing else in either folder is read, replaced or
//      removed, whatever its name.
//
// A failure while copying leaves the earlier backup's files as they were (the
// temporary copies are removed); any failure is reported with the file and why.

#include <string>
#include <vector>

#include "data/env.h"
#include "data/ledger.h"
#include "data/status.h"

namespace qp::shell {

struct BackupResult {
  data::Status status;
  // On failure: the file or folder concerned and the text the user is shown, e.g.
  // "POSTIT.dat: DISK WRITE FAILED".
  std::string problem;
  // On success: the names copied, in the order copied.
  std::vector<std::string> copied;
  bool ok() const { return status.ok(); }
};

// Backs the data files of `ledger` (in ledger.dir().path()), and IMPORTS.dat when a
// statement was imported, up into `target` through `fs`. Failure codes: kAccessDenied (the target is the data folder, or a folder
// cannot be made there), kFileNotFound (no target given, or a plain file where a folder
// of the path should be: "... is not a folder"), and the codes of the file operations
// (kReadFailed, kWriteFailed, ...).
BackupResult BackUpDataFiles(data::Ledger& ledger, data::Env& fs, const std::string& target);

}  // namespace qp::shell
