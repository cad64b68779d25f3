/*
 * Keeps a whole file tree in two containers keyed by normalised path: a map from file names to
 * shared nodes, and a set of folder names. Path arguments are normalised before a lookup, so
 * different spellings of one path meet at the same key. Open hands out a handle that shares the
 * node, so its reads, writes and lock act on the node and not on the name. Rename and Remove
 * change only the map, and handles already open keep working on the same bytes.
 */
#include "testing/memory_env.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace qp::testing {

using data::Code;
using data::Status;

class MemoryFile : public data::File {
 public:
  MemoryFile(std::shared_ptr<MemoryEnv::Node> node, std::string path)
      : node_(std::move(node)), path_(std::move(path)) {}
  ~MemoryFile() override {
    // Only the holder gives the lock back: closing a handle that was refused the lock must not
    // free the one another handle holds.
    if (node_->locked_by == this) node_->locked_by = nullptr;
  }

  // Reading at or past the end is not an error but a short count: with 10 bytes stored, offset 8
  // and n 4 give *got = 2, and offset 10 gives 0.
  Status ReadAt(uint64_t offset, void* buf, size_t n, size_t* got) override {
    const std::vector<uint8_t>& b = node_->bytes;
    *got = offset >= b.size() ? 0 : std::min<uint64_t>(n, b.size() - offset);
    if (*got > 0) std::memcpy(buf, b.data() + offset, *got);
    return Status::Ok();
  }
  Status WriteAt(uint64_t offset, const void* buf, size_t n) override {
    std::vector<uint8_t>& b = node_->bytes;
    // A write past the end grows the file, and resize fills the gap with zeros: 2 bytes written at
    // offset 6 of a 4-byte file make it 8 long, with bytes 4 and 5 zero.
    if (offset + n > b.size()) b.resize(offset + n);
    if (n > 0) std::memcpy(b.data() + offset, buf, n);
    return Status::Ok();
  }
  Status Sync() override { return Status::Ok(); }
  Status Truncate(uint64_t size) override {
    node_->bytes.resize(size);
    return Status::Ok();
  }
  Status Size(uint64_t* size) override {
    *size = node_->bytes.size();
    return Status::Ok();
  }
  Status LockExclusive() override {
    // A second call through the same handle succeeds; another handle is refused at once instead of
    // waiting.
    if (node_->locked_by != nullptr && node_->locked_by != this)
      return Status(Code::kSharingViolation, path_ + ": locked by another open file");
    node_->locked_by = this;
    return Status::Ok();
  }

 private:
  std::shared_ptr<MemoryEnv::Node> node_;
  std::string path_;
};

MemoryEnv::MemoryEnv() {
  dirs_.insert("/");
}

MemoryEnv::~MemoryEnv() = default;

std::string MemoryEnv::Normal(const std::string& path) {
  // The added "/" makes a relative path absolute, so "a//b/" becomes "/a/b" and an empty path
  // becomes "/". The size test below keeps the root from being stripped to nothing.
  std::string p = std::filesystem::path("/" + path).lexically_normal().string();
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// Needs a path from Normal, whose leading "/" means rfind finds a slash. "/a/b" gives "/a", "/a"
// gives "/", and "/" is its own parent.
std::string MemoryEnv::Parent(const std::string& normal) {
  const size_t slash = normal.rfind('/');
  return slash == 0 ? "/" : normal.substr(0, slash);
}

void MemoryEnv::MakeDirectories(const std::string& path) {
  // Climbs from the deepest folder and stops at the first one already present, since the folders
  // above that one are present too. With "/a" there, "/a/b/c" adds "/a/b/c" and "/a/b", then
  // stops.
  for (std::string p = Normal(path); dirs_.insert(p).second && p != "/";) p = Parent(p);
}

Status MemoryEnv::Open(const std::string& path, data::OpenMode mode,
                       std::unique_ptr<data::File>* out) {
  const std::string p = Normal(path);
  if (dirs_.count(Parent(p)) == 0) return Status(Code::kFileNotFound, path + ": no such folder");
  auto it = files_.find(p);
  // A case either returns or leaves `it` on a real entry, which the dereference after the switch
  // relies on.
  switch (mode) {
    case data::OpenMode::kReadOnly:
    case data::OpenMode::kReadWrite:
      if (it == files_.end()) return Status(Code::kFileNotFound, path + ": no such file");
      break;
    case data::OpenMode::kCreateNew:
      if (it != files_.end() || dirs_.count(p) != 0)
        return Status(Code::kWriteFailed, path + ": exists");
      it = files_.emplace(p, std::make_shared<Node>()).first;
      break;
    // An existing node is emptied in place, not replaced, so handles already open on it see the
    // file shrink to nothing and a lock on it stays held.
    case data::OpenMode::kCreateTruncate:
      if (dirs_.count(p) != 0) return Status(Code::kWriteFailed, path + ": is a folder");
      if (it == files_.end())
        it = files_.emplace(p, std::make_shared<Node>()).first;
      else
        it->second->bytes.clear();
      break;
  }
  *out = std::make_unique<MemoryFile>(it->second, path);
  return Status::Ok();
}

Status MemoryEnv::Rename(const std::string& from, const std::string& to) {
  const std::string f = Normal(from), t = Normal(to);
  auto it = files_.find(f);
  if (it == files_.end()) return Status(Code::kFileNotFound, from + ": no such file");
  if (dirs_.count(Parent(t)) == 0) return Status(Code::kFileNotFound, to + ": no such folder");
  // Tested after the lookups, so renaming a missing file to itself still fails.
  if (f == t) return Status::Ok();
  // Erasing invalidates `it` and drops the map's reference, so the node is held here first. A file
  // already at the target name loses its entry, but its bytes last while a handle holds them.
  std::shared_ptr<Node> node = it->second;
  files_.erase(it);
  files_[t] = std::move(node);
  return Status::Ok();
}

Status MemoryEnv::Remove(const std::string& path) {
  // Only files are searched, so a folder's name also answers kFileNotFound.
  if (files_.erase(Normal(path)) == 0) return Status(Code::kFileNotFound, path + ": no such file");
  return Status::Ok();
}

bool MemoryEnv::Exists(const std::string& path) {
  const std::string p = Normal(path);
  return files_.count(p) != 0 || dirs_.count(p) != 0;
}

bool MemoryEnv::IsDirectory(const std::string& path) {
  return dirs_.count(Normal(path)) != 0;
}

Status MemoryEnv::MakeDirectory(const std::string& path) {
  const std::string p = Normal(path);
  if (Exists(p)) return Status(Code::kWriteFailed, path + ": exists");
  if (dirs_.count(Parent(p)) == 0) return Status(Code::kFileNotFound, path + ": no such folder");
  dirs_.insert(p);
  return Status::Ok();
}

Status MemoryEnv::ListDir(const std::string& dir, std::vector<std::string>* names) {
  // Cleared before the check, so a failed call leaves an empty list and not old names.
  names->clear();
  const std::string d = Normal(dir);
  if (dirs_.count(d) == 0) return Status(Code::kFileNotFound, dir + ": no such folder");
  const std::string prefix = d == "/" ? "/" : d + "/";
  // Accepts direct children only. For "/a" the prefix is "/a/": "/a/x" passes, "/a/x/y" fails on
  // its second slash, and "/ab" fails on the prefix.
  const auto child = [&prefix](const std::string& p) {
    return p.size() > prefix.size() && p.compare(0, prefix.size(), prefix) == 0 &&
           p.find('/', prefix.size()) == std::string::npos;
  };
  // Files come first and then folders, each group in sorted order, so the list as a whole need not
  // be sorted.
  for (const auto& [p, node] : files_)
    if (child(p)) names->push_back(p.substr(prefix.size()));
  for (const std::string& p : dirs_)
    if (child(p)) names->push_back(p.substr(prefix.size()));
  return Status::Ok();
}

}  // namespace qp::testing
