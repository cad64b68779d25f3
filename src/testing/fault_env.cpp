/*
 * Wraps another Env and its files so that a write or truncation is first admitted or refused, then
 * carried out on the base file, then recorded as an Undo. Handles open on the same file share a
 * Node, which keeps these records in the order the changes were made until a Sync succeeds.
 * LoseUnsynced walks the nodes by current name and plays the records back straight on the base
 * Env, so the injected failures do not apply to it.
 */
#include "testing/fault_env.h"

#include <algorithm>

namespace qp::testing {

class FaultFile : public data::File {
 public:
  FaultFile(FaultEnv* env, const std::string& path, std::unique_ptr<data::File> base)
      : env_(env), path_(path), node_(env->NodeFor(path)), base_(std::move(base)) {}

  data::Status ReadAt(uint64_t offset, void* buf, size_t n, size_t* got) override {
    return base_->ReadAt(offset, buf, n, got);
  }

  data::Status WriteAt(uint64_t offset, const void* buf, size_t n) override {
    size_t fits = 0;
    data::Status admitted = env_->AdmitWrite(n, &fits);
    // A refused write stops here with nothing changed. On a full disk some bytes may still fit:
    // with room for 10, a write of 16 puts 10 in the file, records those 10 and then returns the
    // "disk full" status.
    if (fits == 0) return admitted;
    FaultEnv::Undo u{offset, fits, {}, 0, {}};
    const auto* b = static_cast<const uint8_t*>(buf);
    u.data.assign(b, b + fits);
    // The old bytes must be read before the base write replaces them.
    data::Status s = Remember(offset, fits, &u);
    if (s.ok()) s = base_->WriteAt(offset, buf, fits);
    if (s.ok()) node_->pending.push_back(std::move(u));
    return s.ok() ? admitted : s;
  }

  data::Status Truncate(uint64_t size) override {
    size_t fits = 0;
    // A truncation counts as a write but asks for 0 bytes, so a full disk never refuses it.
    data::Status s = env_->AdmitWrite(0, &fits);
    if (!s.ok()) return s;
    // For a truncation, offset holds the new size and length 0 marks the kind; LoseUnsynced relies
    // on both to repeat it.
    FaultEnv::Undo u{size, 0, {}, 0, {}};
    uint64_t old_size = 0;
    s = base_->Size(&old_size);
    // Growing a file destroys no bytes, so only a cut saves the tail; old_size is needed either
    // way and is set below.
    if (s.ok() && old_size > size) s = Remember(size, old_size - size, &u);
    u.old_size = old_size;
    if (s.ok()) s = base_->Truncate(size);
    if (s.ok()) node_->pending.push_back(std::move(u));
    return s;
  }

  data::Status Sync() override {
    data::Status s = env_->AdmitOther();
    if (s.ok() && env_->fail_syncs_)
      s = data::Status(data::Code::kWriteFailed, path_ + ": sync refused");
    if (s.ok()) s = base_->Sync();
    // Changes stay losable when the sync fails. Because the node is shared, one handle's sync also
    // settles writes made through another.
    if (s.ok()) node_->pending.clear();
    return s;
  }

  data::Status Size(uint64_t* size) override { return base_->Size(size); }
  data::Status LockExclusive() override { return base_->LockExclusive(); }

 private:
  data::Status Remember(uint64_t offset, uint64_t n, FaultEnv::Undo* u) {
    data::Status s = base_->Size(&u->old_size);
    if (!s.ok()) return s;
    if (offset < u->old_size) {
      // Only bytes that existed can be saved: in a 100-byte file, a write of 20 at 90 saves 10,
      // and cutting back to old_size removes the other 10.
      u->old.resize(std::min<uint64_t>(n, u->old_size - offset));
      size_t got = 0;
      s = base_->ReadAt(offset, u->old.data(), u->old.size(), &got);
      u->old.resize(got);
    }
    return s;
  }

  FaultEnv* env_;
  std::string path_;
  std::shared_ptr<FaultEnv::Node> node_;
  std::unique_ptr<data::File> base_;
};

FaultEnv::FaultEnv(data::Env* base, uint64_t seed) : base_(base), rng_(seed) {}
FaultEnv::~FaultEnv() = default;

std::shared_ptr<FaultEnv::Node> FaultEnv::NodeFor(const std::string& path) {
  std::shared_ptr<Node>& n = nodes_[path];
  if (!n) n = std::make_shared<Node>();
  return n;
}

data::Status FaultEnv::AdmitWrite(size_t n, size_t* fits) {
  *fits = 0;
  data::Status s = AdmitOther();
  if (!s.ok()) return s;
  ++writes_;
  // Only this one count matches, so the next write can succeed. The test comes before the space
  // check, so the failed write uses up no room.
  if (writes_ == fail_write_)
    return data::Status(data::Code::kWriteFailed, "injected write failure");
  if (space_left_ >= 0 && static_cast<int64_t>(n) > space_left_) {
    *fits = static_cast<size_t>(space_left_);
    space_left_ = 0;
    return data::Status(data::Code::kWriteFailed, "disk full");
  }
  if (space_left_ >= 0) space_left_ -= static_cast<int64_t>(n);
  // With 5 writes done, CrashAfterWrite(2) sets the limit to 7: write 7 goes through, write 8
  // fails and turns the machine off.
  if (crash_after_ != 0 && writes_ > crash_after_) {
    crashed_ = true;
    return data::Status(data::Code::kWriteFailed, "machine off");
  }
  *fits = n;
  return data::Status::Ok();
}

data::Status FaultEnv::AdmitOther() {
  if (crashed_) return data::Status(data::Code::kWriteFailed, "machine off");
  return data::Status::Ok();
}

data::Status FaultEnv::Open(const std::string& path, data::OpenMode mode,
                            std::unique_ptr<data::File>* out) {
  bool writes = mode != data::OpenMode::kReadOnly && mode != data::OpenMode::kReadWrite;
  if (writes) {
    data::Status s = AdmitOther();
    if (!s.ok()) return s;
  }
  bool existed = base_->Exists(path);
  std::unique_ptr<data::File> base;
  if (existed && mode == data::OpenMode::kCreateTruncate) {
    // Emptying a file is an unsynced change like any other.
    data::Status s = base_->Open(path, data::OpenMode::kReadWrite, &base);
    if (!s.ok()) return s;
    *out = std::make_unique<FaultFile>(this, path, std::move(base));
    // Going through FaultFile makes this a counted write that can fail and be undone; on failure
    // the caller gets no file.
    s = (*out)->Truncate(0);
    if (!s.ok()) out->reset();
    return s;
  }
  data::Status s = base_->Open(path, mode, &base);
  if (!s.ok()) return s;
  *out = std::make_unique<FaultFile>(this, path, std::move(base));
  return s;
}

data::Status FaultEnv::Rename(const std::string& from, const std::string& to) {
  data::Status s = AdmitOther();
  if (s.ok()) s = base_->Rename(from, to);
  if (!s.ok()) return s;
  auto it = nodes_.find(from);
  if (it != nodes_.end()) {
    // The unsynced changes follow the file to its new name and replace those of the file it
    // overwrote.
    nodes_[to] = it->second;
    nodes_.erase(it);
  } else {
    // The moved file has no node, but the overwritten one may; left in place, its old changes
    // would be played back on the wrong file.
    nodes_.erase(to);
  }
  return s;
}

data::Status FaultEnv::Remove(const std::string& path) {
  data::Status s = AdmitOther();
  if (s.ok()) s = base_->Remove(path);
  if (s.ok()) nodes_.erase(path);
  return s;
}

data::Status FaultEnv::MakeDirectory(const std::string& path) {
  data::Status s = AdmitOther();
  return s.ok() ? base_->MakeDirectory(path) : s;
}

data::Status FaultEnv::SyncDir(const std::string& dir) {
  data::Status s = AdmitOther();
  if (s.ok()) s = base_->SyncDir(dir);
  return s;
}

data::Status FaultEnv::LoseUnsynced(Loss loss) {
  for (auto& [path, node] : nodes_) {
    std::vector<Undo>& undos = node->pending;
    std::unique_ptr<data::File> f;
    data::Status s = base_->Open(path, data::OpenMode::kReadWrite, &f);
    if (s.code() == data::Code::kFileNotFound) continue;
    if (!s.ok()) return s;
    // Newest first, since each record describes the file just before its own change: if B
    // overwrote A and A overwrote X, undoing B brings back A, and undoing A brings back X.
    for (auto u = undos.rbegin(); u != undos.rend(); ++u) {
      if (loss == Loss::kGarble && u->length > 0) {
        std::vector<uint8_t> junk(u->length);
        for (uint8_t& b : junk) b = static_cast<uint8_t>(rng_());
        s = f->WriteAt(u->offset, junk.data(), junk.size());
      } else {
        if (!u->old.empty()) s = f->WriteAt(u->offset, u->old.data(), u->old.size());
        if (s.ok()) s = f->Truncate(u->old_size);
      }
      if (!s.ok()) return s;
    }
    // Back at the synced state: now some of the changes reach the disk after all, each
    // one whole or not at all, in any combination.
    for (const Undo& u : undos) {
      // Each change has an even chance. Those kept are applied oldest first, so where two overlap
      // the later one wins.
      if (loss != Loss::kKeepSome || rng_() % 2 == 0) continue;
      s = u.length > 0 ? f->WriteAt(u.offset, u.data.data(), u.data.size()) : f->Truncate(u.offset);
      if (!s.ok()) return s;
    }
  }
  // Cleared only once every file is done. The other settings, such as the space left and failing
  // syncs, stay in force.
  for (auto& [path, node] : nodes_) node->pending.clear();
  crashed_ = false;
  crash_after_ = 0;
  return data::Status::Ok();
}

}  // namespace qp::testing
