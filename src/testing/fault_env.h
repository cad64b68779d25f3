#pragma once
// An Env for tests that passes everything on to another Env but can make writes fail
// and can simulate the power going off: it remembers, per file, every write and
// truncation not yet made durable by a Sync, and LoseUnsynced() undoes them (or garbles
// them) on the real files, as a disk would after a power loss.
//
// Counting: "writes" are WriteAt and Truncate calls on files opened through this Env. Renames,
// removals and directory syncs are treated as durable at once (the engine syncs file contents
// before it renames).

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/env.h"

namespace qp::testing {

class FaultEnv : public data::Env {
 public:
  explicit FaultEnv(data::Env* base, uint64_t seed = 1);
  ~FaultEnv() override;

  // The n-th write from now fails (kWriteFailed) and changes nothing; 0 turns it off.
  void FailWrite(uint64_t n) { fail_write_ = n == 0 ? 0 : writes_ + n; }
  // Room for `bytes` more bytes: a write that does not fit writes the part that does (as a
  // full disk takes the start of a write) and fails (kWriteFailed, "disk full"). -1: no limit.
  void SetSpaceLeft(int64_t bytes) { space_left_ = bytes; }
  // Every Sync fails from now on.
  void FailSyncs(bool on) { fail_syncs_ = on; }
  // After the n-th write from now the machine is off: every later write, sync, rename
  // and removal fails with kWriteFailed and changes nothing. 0 turns it off.
  void CrashAfterWrite(uint64_t n) { crash_after_ = n == 0 ? 0 : writes_ + n; }
  bool crashed() const { return crashed_; }
  uint64_t writes() const { return writes_; }

  enum class Loss {
    kDrop,      // unsynced writes never reached the disk
    kGarble,    // unsynced writes reached the disk as garbage (torn, misdirected)
    kKeepSome,  // a random choice of the unsynced writes reached the disk, in any order
  };
  // Applies the power loss to the files of the base Env and forgets the pending writes.
  // Call after every File opened through this Env has been destroyed.
  data::Status LoseUnsynced(Loss loss);

  data::Status Open(const std::string& path, data::OpenMode mode,
                    std::unique_ptr<data::File>* out) override;
  data::Status Rename(const std::string& from, const std::string& to) override;
  data::Status Remove(const std::string& path) override;
  bool Exists(const std::string& path) override { return base_->Exists(path); }
  bool IsDirectory(const std::string& path) override { return base_->IsDirectory(path); }
  data::Status MakeDirectory(const std::string& path) override;
  data::Status ListDir(const std::string& dir, std::vector<std::string>* names) override {
    return base_->ListDir(dir, names);
  }
  data::Status SyncDir(const std::string& dir) override;

 private:
  friend class FaultFile;
  struct Undo {
    uint64_t offset;            // where the change started
    uint64_t length;            // bytes written there (0 for a truncation)
    std::vector<uint8_t> old;   // the bytes that were at [offset, offset + old.size())
    uint64_t old_size;          // the file's size before the change
    std::vector<uint8_t> data;  // the bytes written (empty for a truncation)
  };
  // One file, whatever its name is now: its changes not yet synced.
  struct Node {
    std::vector<Undo> pending;
  };
  std::shared_ptr<Node> NodeFor(const std::string& path);
  // Decides whether a write of `n` bytes may happen (counts it); *fits is how many of them
  // reach the file (all of them, unless the disk fills up).
  data::Status AdmitWrite(size_t n, size_t* fits);
  data::Status AdmitOther();

  data::Env* base_;
  std::mt19937_64 rng_;
  std::map<std::string, std::shared_ptr<Node>> nodes_;  // by current name
  uint64_t writes_ = 0;
  uint64_t fail_write_ = 0;
  uint64_t crash_after_ = 0;
  int64_t space_left_ = -1;
  bool fail_syncs_ = false;
  bool crashed_ = false;
};

}  // namespace qp::testing
