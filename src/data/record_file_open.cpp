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
  uint32_t bad = 0;
  if (s.ok() && (bad = DeriveFreeList()) != 0)
    s = Status(Code::kInvalidDataFile, dat_path_ + ": record " + std::to_string(bad) + " damaged");
  if (s.ok()) s = Intact();
  if (!s.ok()) {
    DropState();
    return s;
  }
  file_ = std::move(f);
  open_ = true;
  s = LoadKeys();
  if (!s.ok()) {
    ReleaseKeyFile();
    return Status(Code::kKeyFileMustBeRebuilt, def_.name + ": " + s.detail());
  }
  keys_valid_ = key_file_current_ = true;
  return s;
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
  // Each key holds at most one entry per record: a longer file is not this file's.
  uint64_t most = kKeyFileOverhead;
  for (const KeyCodec& c : codecs_) most += 8 + uint64_t{live_} * c.entry_width();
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
  std::vector<uint32_t> widths;
  for (const KeyCodec& c : codecs_) widths.push_back(c.entry_width());
  if (s.ok()) s = DecodeKeyFile(data, size, hdr_, def_.KeySignature(), widths, &lists);
  if (!s.ok()) return s;
  std::vector<Status> results(lists.size());
  RunPerKey(lists.size(), live_ >= kParallelRecords, [&](size_t k) {
    const KeyCodec& c = codecs_[k];
    const KeyFileList& l = lists[k];
    if (l.count > live_) {
      results[k] = Status(Code::kInvalidKeyFile, "more entries than records");
      return;
    }
    for (uint32_t i = 0; i < l.count; ++i) {
      uint32_t recno = c.EntryRecno(l.entries + size_t{i} * l.width);
      if (recno == 0 || recno > hdr_.slot_count) {
        results[k] = Status(Code::kInvalidKeyFile, "entry of no record");
        return;
      }
    }
    indexes_[k].Clear();
    if (!indexes_[k].LoadSorted(l.entries, l.count, owner))
      results[k] = Status(Code::kInvalidKeyFile, "out of order");
  });
  for (const Status& r : results)
    if (!r.ok()) return r;
  if (key_map_ != nullptr && MappingLost(key_map_))
    return Status(Code::kInvalidKeyFile, "shortened while it was read");
  key_map_owner_ = std::move(owner);
  return s;
}

Status RecordFile::Impl::WriteKeyFile() {
  std::vector<uint8_t> bytes;
  BeginKeyFile(hdr_, def_.KeySignature(), static_cast<uint32_t>(codecs_.size()), &bytes);
  for (const KeyIndex& idx : indexes_) AppendKeyList(idx, &bytes);
  FinishKeyFile(&bytes);
  Env* env = dir_->env();
  std::string tmp = key_path_ + ".tmp";
  std::unique_ptr<File> f;
  Status s = env->Open(tmp, OpenMode::kCreateTruncate, &f);
  if (s.ok()) s = f->WriteAt(0, bytes.data(), bytes.size());
  if (s.ok()) s = f->Sync();
  f.reset();
  if (s.ok()) s = env->Rename(tmp, key_path_);
  if (s.ok()) s = env->SyncDir(dir_->path());
  if (!s.ok()) env->Remove(tmp);
  return s;
}

Status RecordFile::Impl::SaveCleanState() {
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
    if (!s.ok()) {
      dir_->impl()->MarkBroken(s);
      return s;
    }
  }
  s = WriteKeyFile();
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
    env->Remove(tmp);
    DropState();
    return s;
  }
  file_ = std::move(f);
  open_ = keys_valid_ = true;
  key_file_current_ = false;
  for (KeyIndex& idx : indexes_) idx.Clear();
  DeriveFreeList();
  env->Remove(bld_path_);
  return s;
}

}  // namespace qp::data
