// RecordFile: opening, creating and closing NAME.dat, and its key file NAME.key.
#include <cstring>

#include "data/key_file.h"
#include "data/mapped_regions.h"
#include "data/record_file_impl.h"

namespace qp::data {

Status RecordFile::Impl::EnsureOpen() {
  if (open_) {
    closing_ = false;
    return Status::Ok();
  }
  Status s = Open();
  // Keys that must be rebuilt are reported by the operation that needs them.
  return s.code() == Code::kKeyFileMustBeRebuilt ? Status::Ok() : s;
}

void RecordFile::Impl::ReleaseKeyFile() {
  for (KeyIndex& idx : indexes_) idx.Clear();
  key_map_owner_.reset();
  key_map_ = nullptr;
}

Status RecordFile::Impl::Intact() const {
  if (!AnyMappingLost()) return Status::Ok();
  if (image_.lost()) return Status(Code::kFileShortened, dat_path_);
  if (key_map_ != nullptr && MappingLost(key_map_)) return Status(Code::kFileShortened, key_path_);
  return Status::Ok();
}

void RecordFile::Impl::DropState() {
  file_.reset();
  open_ = closing_ = keys_valid_ = key_file_current_ = false;
  image_.Clear();
  ReleaseKeyFile();
  free_.clear();
  unwritten_.clear();
  DropWaitingKeys();
  current_ = 0;
  cursor_ = Cursor{};
}

Status RecordFile::Impl::Open() {
  if (open_) {
    if (!closing_) return Status(Code::kFileAlreadyOpen, def_.name);
    closing_ = false;
    return Status::Ok();
  }
  Status s = declaration_.ok() ? dir_->impl()->broken() : declaration_;
  if (!s.ok()) return s;
  Env* env = dir_->env();
  std::unique_ptr<File> f;
  s = env->Open(dat_path_, OpenMode::kReadWrite, &f);
  if (s.ok()) s = f->LockExclusive();
  // The header first: it says how many bytes the records take, and only those are
  // loaded, whatever the file's size claims.
  uint64_t size = 0;
  if (s.ok()) s = f->Size(&size);
  std::vector<uint8_t> page(kPageSize);
  size_t got = 0;
  if (s.ok()) s = f->ReadAt(0, page.data(), page.size(), &got);
  if (s.ok()) s = DecodeHeader(page.data(), got, &hdr_);
  if (s.ok() &&
      (hdr_.layout_signature != def_.LayoutSignature() || hdr_.record_size != def_.record_size))
    s = Status(Code::kDataFileMismatch, dat_path_);
  if (s.ok()) {
    const uint64_t need = kSlotsStart + uint64_t{hdr_.slot_count} * slot_size();
    if (size < need)
      s = Status(Code::kInvalidDataFile, dat_path_ + ": truncated");
    else if (size - need >= kPageSize)  // more than the rest of a page behind the slots
      s = Status(Code::kInvalidDataFile, dat_path_ + ": longer than its records");
    else
      s = image_.Load(f.get(), need);
  }
  if (s.ok()) s = Intact();
  if (!s.ok()) {
    DropState();
    return s;
  }
  file_ = std::move(f);
  open_ = true;
  // With a usable key file the slots are not visited: it says which records are in use,
  // and each slot is checked when it is read.
  s = LoadKeys();
  if (s.ok()) {
    keys_valid_ = key_file_current_ = true;
    return s;
  }
  ReleaseKeyFile();
  // The keys must be rebuilt from the records: the status bytes say which are in use.
  if (const uint32_t bad = DeriveFreeList(); bad != 0) {
    DropState();
    return Status(Code::kInvalidDataFile,
                  dat_path_ + ": record " + std::to_string(bad) + " damaged");
  }
  return Status(Code::kKeyFileMustBeRebuilt, def_.name + ": " + s.detail());
}

Status RecordFile::Impl::LoadKeys() {
  if (hdr_.dirty) return Status(Code::kKeyFileMustBeRebuilt, "not closed cleanly");
  std::unique_ptr<File> f;
  Status s = dir_->env()->Open(key_path_, OpenMode::kReadOnly, &f);
  // The indexes read their entries in place: from the key file mapped and locked for as
  // long as they need it (so that it is not shortened under them), or from a copy.
  struct Mapped {
    std::unique_ptr<File> file;
    uint8_t* region = nullptr;
    uint64_t size = 0;
    ~Mapped() {
      if (region) UnmapRegion(region, size);
    }
  };
  std::shared_ptr<const void> owner;
  const uint8_t* data = nullptr;
  uint64_t size = 0;
  if (s.ok()) s = f->Size(&size);
  // Each key holds at most one entry per slot, and the head names each free slot once:
  // a longer file is not this file's.
  uint64_t most = KeyFileWriter::HeadBytes(codecs_.size(), hdr_.slot_count);
  for (const KeyCodec& c : codecs_)
    most += uint64_t{hdr_.slot_count} * c.entry_width() +
            (uint64_t{hdr_.slot_count} / KeyIndex::LeafCapacity(c.entry_width()) + 1) *
                (8 + c.compare_width());
  if (s.ok() && size > most) s = Status(Code::kInvalidKeyFile, "longer than its keys");
  uint8_t* region = nullptr;
  if (s.ok() && size > 0 && f->LockExclusive().ok() && f->MapPrivate(size, size, &region).ok()) {
    data = region;
    auto m = std::make_shared<Mapped>();
    m->file = std::move(f);
    m->region = region;
    m->size = size;
    owner = std::move(m);
    key_map_ = region;
  } else if (s.ok()) {
    auto bytes = std::make_shared<ByteBuffer>();
    s = ReadAll(f.get(), bytes.get());
    data = bytes->data();
    size = bytes->size();
    owner = std::move(bytes);
  }
  std::vector<KeyFileList> lists;
  KeyFileHead head;
  std::vector<uint32_t> widths;
  for (const KeyCodec& c : codecs_) widths.push_back(c.entry_width());
  if (s.ok()) s = DecodeKeyFileHead(data, size, hdr_, def_.KeySignature(), widths, &head, &lists);
  if (!s.ok()) return s;
  for (size_t k = 0; k < lists.size(); ++k) {
    const KeyCodec& c = codecs_[k];
    const uint32_t slots = hdr_.slot_count;
    // Beyond their order and checksum, a block's entries must name records of the file.
    auto names_records = [&c, slots](const uint8_t* entries, uint32_t n) {
      for (uint32_t i = 0; i < n; ++i) {
        const uint32_t recno = c.EntryRecno(entries + size_t{i} * c.entry_width());
        if (recno == 0 || recno > slots) return false;
      }
      return true;
    };
    const KeyFileList& l = lists[k];
    if (!indexes_[k].LoadBlocks(l.entries, l.count, l.sums.data(), l.firsts, names_records, owner))
      return Status(Code::kInvalidKeyFile, "out of order");
  }
  if (key_map_ != nullptr && MappingLost(key_map_))
    return Status(Code::kInvalidKeyFile, "shortened while it was read");
  live_ = head.records;
  free_ = std::move(head.free);
  key_map_owner_ = std::move(owner);
  return s;
}

Status RecordFile::Impl::WriteKeyFile() {
  // A damaged entry must never go into a file with a fresh checksum.
  for (const KeyIndex& idx : indexes_)
    if (!idx.VerifyAll()) return Status(Code::kInvalidKeyFile, key_path_ + ": damaged entries");
  std::vector<uint32_t> widths;
  for (const KeyCodec& c : codecs_) widths.push_back(c.entry_width());
  Env* env = dir_->env();
  std::string tmp = key_path_ + ".tmp";
  std::unique_ptr<File> f;
  Status s = env->Open(tmp, OpenMode::kCreateTruncate, &f);
  if (s.ok()) {
    KeyFileWriter w(f.get(), hdr_, def_.KeySignature(), widths, live_, free_);
    for (size_t k = 0; s.ok() && k < indexes_.size(); ++k) {
      s = w.AddKey();
      if (s.ok()) s = w.AddIndex(indexes_[k]);
    }
    if (s.ok()) s = w.Finish();
  }
  if (s.ok()) s = f->Sync();
  f.reset();
  if (s.ok()) s = env->Rename(tmp, key_path_);
  if (s.ok()) s = env->SyncDir(dir_->path());
  if (!s.ok()) RemoveLeftover(*env, tmp);
  return s;
}

Status RecordFile::Impl::MakeClean() {
  // Nothing of a file shortened under the program is written anywhere.
  Status s = Intact();
  if (!s.ok()) {
    dir_->impl()->MarkBroken(s);
    return s;
  }
  if (hdr_.dirty) {
    // The records must be durable before the header says the key file matches them.
    s = SyncData();
    if (s.ok()) {
      hdr_.dirty = false;
      ++hdr_.header_seq;
      EncodeHeader(hdr_, image_.data());
      uint32_t at = kHeaderCopyOffset[hdr_.header_seq % 2];
      s = file_->WriteAt(at, image_.data() + at, kHeaderCopyBytes);
    }
    if (s.ok()) s = file_->Sync();
    if (!s.ok()) dir_->impl()->MarkBroken(s);
  }
  return s;
}

Status RecordFile::Impl::SaveCleanState() {
  SettleKeys();
  Status s = MakeClean();
  if (!s.ok()) return s;
  // Entries never read since the key file was loaded are checked before they go into a
  // new one with a fresh checksum; damaged ones are made again from the records.
  for (const KeyIndex& idx : indexes_) (void)idx.VerifyAll();
  if (KeysDamaged()) s = RecoverKeys();
  if (s.ok()) s = WriteKeyFile();
  if (s.ok()) key_file_current_ = true;
  return s;
}

Status RecordFile::Impl::DoClose() {
  Status s;
  if (dir_->impl()->broken().ok()) {
    if (keys_valid_ && !key_file_current_) {
      s = SaveCleanState();
    } else if (hdr_.dirty) {
      // Committed steps must be on disk before a checkpoint may drop them from the journal.
      s = SyncData();
      if (!s.ok()) dir_->impl()->MarkBroken(s);
    }
  }
  DropState();
  return s;
}

void RecordFile::Impl::FinishClose() {
  // Nobody is left to hear of a failure: a failed sync of the data has stopped all
  // writing (the directory is broken, the journal keeps the steps for the next open),
  // and a key file that could not be saved is built again at the next open.
  static_cast<void>(DoClose());
}

Status RecordFile::Impl::Close() {
  if (!open_) return Status::Ok();
  if (in_step_) {  // finished when the step commits or is given up
    closing_ = true;
    return Status::Ok();
  }
  return DoClose();
}

Status RecordFile::Impl::Create() {
  if (open_) return Status(Code::kFileAlreadyOpen, def_.name);
  if (!declaration_.ok()) return declaration_;
  Env* env = dir_->env();
  if (env->Exists(dat_path_)) return Status(Code::kWriteFailed, dat_path_ + ": exists");
  // Built under a temporary name and renamed, so a crash never leaves half a file.
  std::string tmp = JoinPath(dir_->path(), def_.name + ".new");
  std::unique_ptr<File> f;
  Status s = env->Open(tmp, OpenMode::kCreateTruncate, &f);
  if (s.ok()) s = f->LockExclusive();
  if (!s.ok()) return s;
  hdr_ = DataHeader{};
  hdr_.id = NewFileId();
  hdr_.layout_signature = def_.LayoutSignature();
  hdr_.key_signature = def_.KeySignature();
  hdr_.record_size = def_.record_size;
  hdr_.slot_size = slot_size();
  image_.AssignZero(kSlotsStart);
  // Both header copies from the start, so that damage to either one is survived.
  EncodeHeader(hdr_, image_.data());
  ++hdr_.header_seq;
  EncodeHeader(hdr_, image_.data());
  s = f->WriteAt(0, image_.data(), image_.size());
  if (s.ok()) s = f->Sync();
  if (s.ok()) s = env->Rename(tmp, dat_path_);
  if (s.ok()) s = env->SyncDir(dir_->path());
  if (!s.ok()) {
    f.reset();
    RemoveLeftover(*env, tmp);
    DropState();
    return s;
  }
  file_ = std::move(f);
  open_ = keys_valid_ = true;
  key_file_current_ = false;
  for (KeyIndex& idx : indexes_) idx.Clear();
  DeriveFreeList();
  // A listing of duplicates of an earlier file of this name is not about the new one;
  // one that cannot be removed is replaced or removed by the next rebuild, which says so.
  RemoveLeftover(*env, bld_path_);
  return s;
}

}  // namespace qp::data
