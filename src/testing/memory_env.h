#pragma once
// A file system in memory for tests that need no disk: files and folders as the
// ledger, the journal and the report files use them, quick to make and to throw away.
// It behaves as PosixEnv does towards its callers (the same failure codes), with these
// differences: an exclusive lock excludes only the other files open in this Env (there
// is no other program), Sync and SyncDir do nothing (nothing is lost), and a file cannot
// be mapped (MapPrivate answers kReadFailed, so the engine reads it instead).
//
//   MemoryEnv env;
//   env.MakeDirectories("/books");
//   std::unique_ptr<data::Ledger> ledger;
//   data::Ledger::Open(&env, "/books", &ledger);
//
// Paths are taken lexically ("a/./b" is "a/b"); a relative path counts from "/". One
// thread at a time.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/env.h"

namespace qp::testing {

class MemoryEnv : public data::Env {
 public:
  MemoryEnv();
  ~MemoryEnv() override;

  // Makes `path` and every folder above it that is missing.
  void MakeDirectories(const std::string& path);

  data::Status Open(const std::string& path, data::OpenMode mode,
                    std::unique_ptr<data::File>* out) override;
  data::Status Rename(const std::string& from, const std::string& to) override;
  data::Status Remove(const std::string& path) override;
  bool Exists(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  data::Status MakeDirectory(const std::string& path) override;
  data::Status ListDir(const std::string& dir, std::vector<std::string>* names) override;
  data::Status SyncDir(const std::string& dir) override { return data::Status::Ok(); }

 private:
  friend class MemoryFile;
  // The bytes of one file, whatever its name is now; open files hold it as a file
  // descriptor holds its inode.
  struct Node {
    std::vector<uint8_t> bytes;
    const void* locked_by = nullptr;  // the open file holding the exclusive lock
  };

  static std::string Normal(const std::string& path);
  static std::string Parent(const std::string& normal);

  std::map<std::string, std::shared_ptr<Node>> files_;  // by normal path
  std::set<std::string> dirs_;                          // normal paths; "/" always
};

}  // namespace qp::testing
