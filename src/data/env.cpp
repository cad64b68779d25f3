/*
 * Carries out the Env and File interfaces with POSIX calls, turning their failures into Status
 * codes, and supplies the memory behind ByteBuffer. PosixEnv::Open hands out a PosixFile that owns
 * its descriptor until it is destroyed. A region from MapPrivate is entered in the mapping
 * registry and must go back through UnmapRegion with the same capacity. AllocateLarge and
 * FreeLarge are likewise a pair, tied by the byte count.
 */
#include "data/env.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "data/mapped_regions.h"

namespace qp::data {

namespace {

// Takes the error as a value because building the text may itself change errno. `fallback` names
// the kind of operation that failed and is used for errors without a code of their own, such as
// EIO.
Status FromErrno(int err, const std::string& path, Code fallback) {
  std::string detail = path + ": " + std::strerror(err);
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return Status(Code::kFileNotFound, detail);
    case EACCES:
    case EPERM:
    case EROFS:
      return Status(Code::kAccessDenied, detail);
    case EMFILE:
    case ENFILE:
      return Status(Code::kTooManyOpenFiles, detail);
    // This is how flock with LOCK_NB reports a lock held elsewhere.
    case EWOULDBLOCK:
      return Status(Code::kSharingViolation, detail);
    default:
      return Status(fallback, detail);
  }
}

class PosixFile : public File {
 public:
  PosixFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixFile() override { ::close(fd_); }

  Status ReadAt(uint64_t offset, void* buf, size_t n, size_t* got) override {
    size_t done = 0;
    auto* p = static_cast<char*>(buf);
    // pread may return fewer bytes than asked, so the loop goes on until n bytes or the end of the
    // file. Asking for 100 bytes at offset 4000 of a 4050-byte file returns Ok with *got = 50, so
    // callers must check *got.
    while (done < n) {
      ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        *got = done;
        return FromErrno(errno, path_, Code::kReadFailed);
      }
      if (r == 0) break;
      done += static_cast<size_t>(r);
    }
    *got = done;
    return Status::Ok();
  }

  Status WriteAt(uint64_t offset, const void* buf, size_t n) override {
    size_t done = 0;
    const auto* p = static_cast<const char*>(buf);
    // A partial write, as on a disk filling up, is continued, and the next pwrite then reports the
    // error. After a failure some of the bytes may already be in the file.
    while (done < n) {
      ssize_t r = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        return Status(Code::kWriteFailed, path_ + ": " + std::strerror(errno));
      }
      done += static_cast<size_t>(r);
    }
    return Status::Ok();
  }

  Status Sync() override {
    // Covers the file's data and size but not its name in the directory; a newly created file also
    // needs SyncDir.
    if (::fdatasync(fd_) != 0)
      return Status(Code::kWriteFailed, path_ + ": fdatasync: " + std::strerror(errno));
    return Status::Ok();
  }

  Status Truncate(uint64_t size) override {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
      return Status(Code::kWriteFailed, path_ + ": truncate: " + std::strerror(errno));
    return Status::Ok();
  }

  Status Size(uint64_t* size) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return FromErrno(errno, path_, Code::kReadFailed);
    *size = static_cast<uint64_t>(st.st_size);
    return Status::Ok();
  }

  Status LockExclusive() override {
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno, path_, Code::kSharingViolation);
    }
    return Status::Ok();
  }

  Status MapPrivate(uint64_t length, uint64_t capacity, uint8_t** out) override {
    const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, a length of 5000 gives 8192. The system fills the rest of the file's
    // last page with zeros.
    const uint64_t file_part = (length + page - 1) / page * page;  // ends in the last page
    if (length == 0 || capacity < length) return Status(Code::kReadFailed, path_ + ": map");
    // Reserves the whole capacity first, so that the file pages and the room to grow are one
    // contiguous range. MAP_NORESERVE avoids setting swap aside for room that may stay unused.
    void* region = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region == MAP_FAILED) return FromErrno(errno, path_, Code::kReadFailed);
    // Nothing is read here: a page is brought in (from the page cache, without a copy)
    // when it is first touched, and copied only when it is first written.
    const uint64_t mapped = std::min(file_part, capacity);
    // MAP_FIXED replaces whatever lies at the address, which is harmless only because the range
    // was just reserved above. MAP_PRIVATE keeps writes out of the file.
    void* m = ::mmap(region, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd_, 0);
    if (m == MAP_FAILED) {
      // Saved because munmap may overwrite errno.
      int err = errno;
      ::munmap(region, capacity);
      return FromErrno(err, path_, Code::kReadFailed);
    }
    // Known to the SIGBUS handling, so that a file shortened by another program under the
    // mapping reads as lost instead of ending the process.
    if (!RegisterMapping(static_cast<uint8_t*>(region), mapped)) {
      ::munmap(region, capacity);
      return Status(Code::kReadFailed, path_ + ": too many mapped files");
    }
    *out = static_cast<uint8_t*>(region);
    return Status::Ok();
  }

 private:
  int fd_;
  std::string path_;
};

}  // namespace

Status PosixEnv::Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) {
  // Close-on-exec keeps a program started from this one from inheriting the descriptor, and with
  // it the flock, which would outlive the File.
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::kReadOnly:
      flags |= O_RDONLY;
      break;
    case OpenMode::kReadWrite:
      flags |= O_RDWR;
      break;
    case OpenMode::kCreateNew:
      // O_EXCL makes the existence test and the creation one step, so two programs cannot both
      // create the file.
      flags |= O_RDWR | O_CREAT | O_EXCL;
      break;
    case OpenMode::kCreateTruncate:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
  }
  int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return Status(Code::kWriteFailed, path + ": exists");
    return FromErrno(errno, path, Code::kReadFailed);
  }
  *out = std::make_unique<PosixFile>(fd, path);
  return Status::Ok();
}

Status PosixEnv::Rename(const std::string& from, const std::string& to) {
  // The detail names `from` even when `to` caused the failure. The new name survives a crash for
  // certain only after SyncDir on the folder.
  if (::rename(from.c_str(), to.c_str()) != 0) return FromErrno(errno, from, Code::kWriteFailed);
  return Status::Ok();
}

Status PosixEnv::Remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return FromErrno(errno, path, Code::kWriteFailed);
  return Status::Ok();
}

bool PosixEnv::Exists(const std::string& path) {
  struct stat st;
  // False means that stat failed for whatever reason, including a folder that may not be searched
  // or a link whose target is gone.
  return ::stat(path.c_str(), &st) == 0;
}

bool PosixEnv::IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Status PosixEnv::MakeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0) {
    if (errno == EEXIST) return Status(Code::kWriteFailed, path + ": exists");
    return FromErrno(errno, path, Code::kWriteFailed);
  }
  return Status::Ok();
}

Status PosixEnv::ListDir(const std::string& dir, std::vector<std::string>* names) {
  names->clear();
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return FromErrno(errno, dir, Code::kReadFailed);
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names->push_back(std::move(n));
  }
  ::closedir(d);
  return Status::Ok();
}

Status PosixEnv::SyncDir(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FromErrno(errno, dir, Code::kWriteFailed);
  int rc = ::fsync(fd);
  // Kept before close, which may change errno.
  int err = errno;
  ::close(fd);
  if (rc != 0) return Status(Code::kWriteFailed, dir + ": fsync: " + std::strerror(err));
  return Status::Ok();
}

namespace {
constexpr size_t kLargeBytes = 8u << 20;  // from here on memory comes straight from mmap
constexpr size_t kHugePage = 2u << 20;
}  // namespace

void* AllocateLarge(size_t bytes) {
  // The size alone decides where the memory comes from, and nothing is recorded in the block, so
  // FreeLarge must be given the same `bytes` to choose the same route.
  if (bytes < kLargeBytes) {
    void* p = ::operator new(bytes);
    return p;
  }
  // Rounds up to whole huge pages: 9 MB becomes 10 MB. FreeLarge repeats this sum to unmap the
  // full length.
  size_t len = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // Standard containers expect an allocator to report failure by throwing, not by a null pointer.
  if (p == MAP_FAILED) throw std::bad_alloc();
  ::madvise(p, len, MADV_HUGEPAGE);
  return p;
}

void FreeLarge(void* p, size_t bytes) {
  if (bytes < kLargeBytes) {
    ::operator delete(p);
    return;
  }
  ::munmap(p, (bytes + kHugePage - 1) / kHugePage * kHugePage);
}

Status File::MapPrivate(uint64_t, uint64_t, uint8_t**) {
  return Status(Code::kReadFailed, "this file cannot be mapped");
}

void UnmapRegion(uint8_t* region, uint64_t capacity) {
  // Unregistered first: once unmapped, the addresses may be given to another mapping while the
  // registry still lists them.
  UnregisterMapping(region);
  ::munmap(region, capacity);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

Status ReadAll(File* file, ByteBuffer* out) {
  uint64_t size = 0;
  Status s = file->Size(&size);
  if (!s.ok()) return s;
  out->resize(size);
  size_t got = 0;
  s = file->ReadAt(0, out->data(), size, &got);
  if (!s.ok()) return s;
  // The buffer's new bytes are not zeroed, so a file that shrank after Size would leave undefined
  // bytes at the end.
  if (got != size) return Status(Code::kReadFailed, "short read");
  return Status::Ok();
}

void RemoveLeftover(Env& env, const std::string& path) {
  static_cast<void>(env.Remove(path));  // see the contract: the operation's failure counts
}

}  // namespace qp::data
