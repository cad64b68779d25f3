#pragma once
// The file-system interface of the ledger files. Every byte the record files, key files
// and the journal read or write goes through an Env, so tests can put a FaultEnv in
// between (failed writes, a full disk, lost unsynced bytes after a simulated crash).
//
// Failure results (Status codes): kFileNotFound (no such file or directory),
// kAccessDenied (permission refused), kTooManyOpenFiles (EMFILE/ENFILE),
// kSharingViolation (the exclusive lock is held by another open file description),
// kWriteFailed (write, truncate, sync, rename or remove failed: disk full, I/O error),
// kReadFailed (read failed). detail() carries the path and the system's message.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/status.h"

namespace qp::data {

// An open file. Not thread-safe; one owner.
class File {
 public:
  virtual ~File() = default;
  // Reads up to `n` bytes at `offset`; *got is less than `n` only at the end of the file.
  virtual Status ReadAt(uint64_t offset, void* buf, size_t n, size_t* got) = 0;
  // Writes all `n` bytes at `offset` (the file grows as needed); kWriteFailed otherwise.
  virtual Status WriteAt(uint64_t offset, const void* buf, size_t n) = 0;
  // Makes the bytes written so far durable (fdatasync). After a failed Sync the written
  // bytes may be lost even if a later Sync succeeds: callers must not retry.
  virtual Status Sync() = 0;
  virtual Status Truncate(uint64_t size) = 0;
  virtual Status Size(uint64_t* size) = 0;
  // Takes an exclusive, non-blocking lock on the whole file (flock, not fcntl: closing
  // any other descriptor of the same file does not drop it). kSharingViolation when
  // someone else holds it. Released when the File is destroyed.
  virtual Status LockExclusive() = 0;
  // Maps the first `length` bytes of the file (1 <= length <= the size Size() gave)
  // privately at the start of a writable region of `capacity` bytes (capacity >=
  // length); past the file's last page the region is zero. Nothing is read at the call:
  // a page is read (or taken from the pages the system already holds for the file, with
  // no copy) when it is first touched, and copied on its first write; writes to the
  // region never reach the file. *out is the region; free it with
  // UnmapRegion(*out, capacity). Should another program shorten the file while it is
  // mapped (the lock is only advisory), the pages lost read as zeros and
  // MappingLost(*out) tells so (mapped_regions.h). kReadFailed when the file cannot be
  // mapped (the default): read it instead.
  virtual Status MapPrivate(uint64_t length, uint64_t capacity, uint8_t** out);
};

void UnmapRegion(uint8_t* region, uint64_t capacity);

enum class OpenMode {
  kReadOnly,        // existing file
  kReadWrite,       // existing file
  kCreateNew,       // fails (kWriteFailed, detail "exists") if the file exists
  kCreateTruncate,  // creates or empties
};

// Files and folders made through an Env are readable by their owner only (files 0600,
// folders 0700, whatever the umask): the books and the password hash are nobody else's.
class Env {
 public:
  virtual ~Env() = default;
  virtual Status Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) = 0;
  // Replaces `to` atomically if it exists.
  virtual Status Rename(const std::string& from, const std::string& to) = 0;
  // kFileNotFound when there is nothing to remove.
  virtual Status Remove(const std::string& path) = 0;
  virtual bool Exists(const std::string& path) = 0;
  virtual bool IsDirectory(const std::string& path) = 0;
  // Makes the folder `path`, whose parent must exist, readable by its owner only.
  // kWriteFailed (detail "exists") when something is there already; kFileNotFound when
  // the parent is missing or no folder; kAccessDenied.
  virtual Status MakeDirectory(const std::string& path) = 0;
  // Names (not paths) of the entries of `dir`, without "." and "..", in no set order.
  virtual Status ListDir(const std::string& dir, std::vector<std::string>* names) = 0;
  // Makes renames, creations and removals in `dir` durable (fsync of the directory).
  virtual Status SyncDir(const std::string& dir) = 0;
};

// The real file system (POSIX calls). Stateless; create one per program and pass it on.
// Removes what a failed operation left behind (its temporary file) and says nothing of
// a failure to do so: the caller hears of the operation's own failure, and the next
// attempt makes the file anew.
void RemoveLeftover(Env& env, const std::string& path);

class PosixEnv : public Env {
 public:
  Status Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status Remove(const std::string& path) override;
  bool Exists(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  Status MakeDirectory(const std::string& path) override;
  Status ListDir(const std::string& dir, std::vector<std::string>* names) override;
  Status SyncDir(const std::string& dir) override;
};

// "dir/name", without doubling a trailing slash.
std::string JoinPath(const std::string& dir, const std::string& name);

// A byte vector that does not zero the bytes it grows by (a file read overwrites them at
// once), and that asks for huge pages for large sizes; for files of hundreds of
// megabytes, where page faults would otherwise cost more than the reading.
void* AllocateLarge(size_t bytes);
void FreeLarge(void* p, size_t bytes);

template <typename T>
struct UninitAllocator {
  using value_type = T;
  UninitAllocator() = default;
  template <typename U>
  UninitAllocator(const UninitAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(AllocateLarge(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { FreeLarge(p, n * sizeof(T)); }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (sizeof...(Args) == 0)
      ::new (static_cast<void*>(p)) U;
    else
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <typename U>
  bool operator==(const UninitAllocator<U>&) const {
    return true;
  }
};
using ByteBuffer = std::vector<uint8_t, UninitAllocator<uint8_t>>;

// Reads the whole file into *out (kReadFailed on a short read).
Status ReadAll(File* file, ByteBuffer* out);

}  // namespace qp::data
