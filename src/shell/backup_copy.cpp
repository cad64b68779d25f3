#include "shell/backup_copy.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "cli/imported_ids.h"

namespace qp::shell {
namespace {

namespace fsys = std::filesystem;

constexpr char kCopyingSuffix[] = ".copying";
constexpr size_t kChunk = 1 << 20;
constexpr char kNoFolder[] = "Backup folder cannot be made";

BackupResult Failed(data::Status status, const std::string& what) {
  BackupResult r;
  r.problem = what + ": " + status.text();
  r.status = std::move(status);
  return r;
}

// Copies `from` to the new file `to` and syncs the copy. Whatever stood at `to` (a copy
// left by an interrupted backup, a link) is removed first, never written through.
data::Status CopyFile(data::Env& fs, const std::string& from, const std::string& to) {
  std::unique_ptr<data::File> in, out;
  data::Status s = fs.Open(from, data::OpenMode::kReadOnly, &in);
  if (s.ok()) {
    const data::Status gone = fs.Remove(to);
    if (!gone.ok() && gone.code() != data::Code::kFileNotFound) s = gone;
  }
  if (s.ok()) s = fs.Open(to, data::OpenMode::kCreateNew, &out);
  std::vector<uint8_t> buf(kChunk);
  for (uint64_t offset = 0; s.ok();) {
    size_t got = 0;
    s = in->ReadAt(offset, buf.data(), buf.size(), &got);
    if (s.ok() && got > 0) s = out->WriteAt(offset, buf.data(), got);
    offset += got;
    if (got < buf.size()) break;
  }
  if (s.ok()) s = out->Sync();
  return s;
}

// Makes `target` and every folder above it that is missing (each readable by its
// owner only); refuses the data folder itself and a path through a plain file.
BackupResult PrepareTarget(data::Env& fs, const std::string& data_dir, const std::string& target) {
  if (target.empty()) return Failed(data::Status(data::Code::kFileNotFound), kNoFolder);
  fsys::path so_far;
  for (const fsys::path& part : fsys::path(target).lexically_normal()) {
    if (part.empty()) continue;  // after a trailing slash
    so_far /= part;
    const std::string folder = so_far.string();
    if (fs.IsDirectory(folder)) continue;
    if (fs.Exists(folder)) {
      BackupResult r;
      r.status = data::Status(data::Code::kFileNotFound, folder + ": not a folder");
      r.problem = folder + " is not a folder";
      return r;
    }
    const data::Status made = fs.MakeDirectory(folder);
    if (!made.ok() && !fs.IsDirectory(folder)) return Failed(made, kNoFolder);
  }
  std::error_code ec;
  const fsys::path a = fsys::canonical(target, ec);
  const fsys::path b = ec ? fsys::path() : fsys::canonical(data_dir, ec);
  if (ec)
    return Failed(data::Status(data::Code::kAccessDenied, target + ": " + ec.message()), kNoFolder);
  if (a == b) {
    BackupResult r;
    r.status = data::Status(data::Code::kAccessDenied, "the backup folder is the data folder");
    r.problem = "The backup folder is the data folder";
    return r;
  }
  return {};
}

// The partial copies of a backup that failed (whose failure is reported).
void RemoveCopies(data::Env& fs, const std::string& target, const std::vector<std::string>& names) {
  for (const std::string& n : names)
    data::RemoveLeftover(fs, data::JoinPath(target, n + kCopyingSuffix));
}

}  // namespace

BackupResult BackUpDataFiles(data::Ledger& ledger, data::Env& fs, const std::string& target) {
  const std::string& data_dir = ledger.dir().path();
  if (BackupResult r = PrepareTarget(fs, data_dir, target); !r.ok()) return r;
  if (data::Status s = ledger.dir().Checkpoint(); !s.ok()) return Failed(s, "Data files");

  // The ledger's own files, nothing else: whatever else either folder holds is not ours.
  // The ids of imported statement lines belong with the postings they stand for.
  std::vector<std::string> names;
  for (int n = 1; n <= data::Ledger::kFileCount; ++n)
    names.push_back(ledger.File(n).def().name + ".dat");
  const std::string imports = cli::ImportsRecord::Def().name + ".dat";
  if (fs.Exists(data::JoinPath(data_dir, imports))) names.push_back(imports);
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string copy = data::JoinPath(target, names[i] + kCopyingSuffix);
    data::Status s = CopyFile(fs, data::JoinPath(data_dir, names[i]), copy);
    if (!s.ok()) {
      RemoveCopies(fs, target, {names.begin(), names.begin() + i + 1});
      return Failed(s, names[i]);
    }
  }
  BackupResult r;
  for (const std::string& n : names) {
    data::Status s =
        fs.Rename(data::JoinPath(target, n + kCopyingSuffix), data::JoinPath(target, n));
    if (!s.ok()) {
      RemoveCopies(fs, target, names);
      return Failed(s, n);
    }
    r.copied.push_back(n);
  }
  if (data::Status s = fs.SyncDir(target); !s.ok()) return Failed(s, "Backup folder");
  return r;
}

}  // namespace qp::shell
