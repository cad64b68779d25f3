#pragma once
// A data directory: the folder that holds the nine .dat files, their derived key
// files and the write-ahead journal that makes multi-file steps atomic.
//
// Contract:
//  - All file access goes through the Env given at Open, so tests can inject faults.
//  - A step (Begin ... Commit) groups writes to any files of this directory; after a
//    crash either all of its writes are present or none is. Commit costs one fdatasync
//    of the journal. Outside a step every single write is its own step.
//  - Abort() throws away everything written since Begin(), in memory and on disk:
//    the files read exactly as before Begin().
//  - Open replays committed steps of a leftover journal. A journal that does not belong
//    to the .dat files beside it (an older backup copied back) is set aside under another
//    name (JOURNAL-n.set-aside), never applied, and described in recovery_notes().
//  - The directory is used by one program at a time: Open locks JOURNAL.wal (flock) and
//    gives kSharingViolation when another program holds it.
//  - A failed journal write or sync fails the step (kWriteFailed, the step is undone in
//    memory); a failed write of a committed step to a data file is mended from the
//    journal at the next Open. Either way nothing is written any more (no retry after a
//    failed fsync): every later change, Begin and Checkpoint gives kWriteFailed until the
//    directory is opened again.
//  - The destructor aborts an open step and checkpoints. Record files of the directory
//    must be destroyed first.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/env.h"
#include "data/status.h"

namespace qp::data {

class RecordFile;

class DataDir {
 public:
  struct Options {
    // The frames that start a checkpoint when they pass this size. The journal file
    // grows to about an eighth more than this; a step that made it larger shrinks it
    // back at the checkpoint after it. (Small sizes are for tests.)
    uint64_t checkpoint_bytes = uint64_t{8} << 20;
  };
  // Opens (does not create) the directory `path`. `env` must outlive the DataDir.
  // kFileNotFound (no such directory), kSharingViolation (in use by another program),
  // kAccessDenied, kWriteFailed/kReadFailed (the journal could not be replayed).
  static Status Open(Env* env, const std::string& path, std::unique_ptr<DataDir>* out);
  static Status Open(Env* env, const std::string& path, const Options& options,
                     std::unique_ptr<DataDir>* out);
  ~DataDir();

  const std::string& path() const;
  Env* env() const;

  // Grouping of writes into one atomic step. Steps do not nest: Begin while a step is
  // open returns kOk and joins the open step (the outermost Commit commits). Commit
  // gives kWriteFailed when the step could not be made durable (it is then undone).
  // Abort gives up the whole step, however deeply Begin was called.
  Status Begin();
  Status Commit();
  void Abort();
  bool in_step() const;

  // Applies the journal to the data files, syncs them and empties the journal, so that a
  // plain copy of *.dat holds every committed step (the backup calls this first).
  Status Checkpoint();

  // Human-readable lines about what recovery found at Open (journal set aside, etc.).
  const std::vector<std::string>& recovery_notes() const;

  // What the program does when a read of a record file of this directory meets a file it
  // cannot use: a damaged record, a file that cannot be opened again on use, a failed
  // read (any code but kRecordNotFound and kRecordNotAvailable), and, from any operation,
  // a file shortened by another program. Called with the file's name ("BAL") after the
  // operation has finished, before its status is returned; it may throw to unwind the
  // caller (the file's state is that of the failed operation). None: the status is only
  // returned.
  using FailureHandler = std::function<void(const std::string& file, const Status& failure)>;
  void SetFailureHandler(FailureHandler handler);
  // The first failure that went to the handler (kOk while none) and its file's name.
  const Status& file_failure() const;
  const std::string& failed_file() const;
  // What stopped all writing: the first failed write or sync, or a file shortened under
  // the program (kOk while nothing did).
  const Status& write_failure() const;

  class Impl;
  Impl* impl() const { return impl_.get(); }

 private:
  DataDir();
  std::unique_ptr<Impl> impl_;
};

}  // namespace qp::data
