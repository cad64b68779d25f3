// RecordFile: rebuilding every key from the records, with the duplicate listing NAME.BLD.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "data/key_file.h"
#include "data/key_sort.h"
#include "data/record_file_impl.h"

namespace qp::data {

namespace {

// One key's entries in key order (`n` of them at `entries`): for a unique key, the later
// records of a value the key already holds are taken out (the record met first stays)
// and listed in *listing; *n is then what is left. Equal compare bytes in a key with
// duplicates (which holds the insertion sequence) are two records with one sequence:
// damage.
Status SweepDuplicates(const KeyCodec& codec, const std::string& file_name, uint8_t* entries,
                       uint64_t* n, std::string* listing) {
  const uint32_t ew = codec.entry_width(), cw = codec.compare_width();
  uint64_t kept = 0;
  std::vector<uint32_t> group;
  auto end_group = [&] {
    if (group.empty()) return;
    if (listing->empty())
      *listing = "The Following record numbers are duplicates for:\n" + file_name + "\n";
    *listing += "\n";
    for (uint32_t r : group) *listing += "RECORD NUMBER: " + std::to_string(r) + "\n";
    group.clear();
  };
  for (uint64_t i = 0; i < *n; ++i) {
    const uint8_t* e = entries + i * ew;
    if (kept > 0 && CompareEntryBytes(entries + (kept - 1) * ew, e, cw) == 0) {
      if (!codec.unique())
        return Status(Code::kInvalidDataFile, file_name + ": repeated insertion sequence");
      if (group.empty()) group.push_back(codec.EntryRecno(entries + (kept - 1) * ew));
      group.push_back(codec.EntryRecno(e));  // equal entries come in record-number order
      continue;
    }
    end_group();
    if (kept != i) std::memcpy(entries + kept * ew, e, ew);
    ++kept;
  }
  end_group();
  *n = kept;
  return Status::Ok();
}

}  // namespace

Status RecordFile::Impl::VerifySlots() {
  for (uint32_t r = 1; r <= hdr_.slot_count; ++r)
    if (!SlotValid(Slot(r), slot_size(), r))
      return Status(Code::kInvalidDataFile,
                    dat_path_ + ": record " + std::to_string(r) + " damaged");
  return Status::Ok();
}

bool RecordFile::Impl::KeysDamaged() const {
  for (const KeyIndex& idx : indexes_)
    if (idx.damaged()) return true;
  return false;
}

Status RecordFile::Impl::RecoverKeys() {
  Status s = SortKeys(nullptr);
  if (s.ok()) key_file_current_ = false;
  return s;
}

Status RecordFile::Impl::PutKey(size_t k, ByteBuffer* sorted, KeyFileWriter* writer,
                                std::string* listing) {
  const uint32_t ew = codecs_[k].entry_width();
  uint64_t n = sorted->size() / ew;
  Status s = SweepDuplicates(codecs_[k], def_.name + ".dat", sorted->data(), &n, listing);
  if (s.ok() && writer != nullptr) {
    s = writer->AddKey();
    if (s.ok()) s = writer->Add(sorted->data(), n);
  } else if (s.ok()) {
    KeyIndex& idx = indexes_[k];
    idx.Clear();
    for (uint64_t i = 0; i < n; ++i) idx.Append(sorted->data() + i * ew);
  }
  ByteBuffer().swap(*sorted);
  return s;
}

Status RecordFile::Impl::SortKeys(File* key_file) {
  DropWaitingKeys();  // the records themselves give every entry
  const unsigned threads = KeySort::ThreadsFor(hdr_.slot_count);
  const KeySort::Slots slots{image_.data() + kSlotsStart, slot_size(), 1, hdr_.slot_count};
  KeySort::SlotCheck check;
  if (codecs_.empty()) {
    if (Status s = VerifySlots(); !s.ok()) return s;
    DeriveFreeList();
    check.live = live_;
    check.free = free_;
  }
  std::unique_ptr<KeyFileWriter> writer;
  std::vector<std::string> listings(codecs_.size());
  // One key at a time, sorted and merged by several threads; while one key's entries go
  // into the key file (or the index) on a thread of their own, the next key is sorted.
  ByteBuffer sorted[2];
  std::thread putter;
  Status put;
  for (size_t k = 0; k < codecs_.size(); ++k) {
    KeySort sort(codecs_[k], slots, threads);
    // The first key's sort checks every slot on the way: nothing is changed when one is
    // damaged.
    sort.Sort(k == 0 ? &check : nullptr);
    if (k == 0 && check.damaged != 0)
      return Status(Code::kInvalidDataFile,
                    dat_path_ + ": record " + std::to_string(check.damaged) + " damaged");
    ByteBuffer& mine = sorted[k % 2];
    sort.Merge(&mine);
    if (putter.joinable()) putter.join();
    if (!put.ok()) break;
    if (k == 0) {
      std::vector<uint32_t> widths;
      for (const KeyCodec& c : codecs_) widths.push_back(c.entry_width());
      if (key_file != nullptr)
        writer = std::make_unique<KeyFileWriter>(key_file, hdr_, def_.KeySignature(), widths,
                                                 check.live, check.free);
      else
        keys_valid_ = false;
    }
    putter = std::thread([this, k, &mine, &writer, &listings, &put] {
      put = PutKey(k, &mine, writer.get(), &listings[k]);
    });
  }
  if (putter.joinable()) putter.join();
  if (!put.ok()) return put;
  if (writer != nullptr) {
    if (Status s = writer->Finish(); !s.ok()) return s;
  }
  live_ = check.live;
  free_ = std::move(check.free);

  std::string listing;
  for (const std::string& l : listings) {
    if (l.empty()) continue;
    if (!listing.empty()) listing += "\n";  // an empty line between the keys' groups
    listing += l;
  }
  Env* env = dir_->env();
  Status listed;  // the listing written, or an earlier rebuild's listing removed
  if (listing.empty()) {
    if (env->Exists(bld_path_)) listed = env->Remove(bld_path_);
  } else {
    std::unique_ptr<File> f;
    Status s = env->Open(bld_path_, OpenMode::kCreateTruncate, &f);
    if (s.ok()) s = f->WriteAt(0, listing.data(), listing.size());
    if (!s.ok()) return s;
  }
  if (writer == nullptr) {
    key_map_owner_.reset();  // the keys no longer come from the key file
    key_map_ = nullptr;
    keys_valid_ = true;
  }
  ++stats_.key_rebuilds;
  return listed;  // a listing of duplicates that are gone must not stay behind unsaid
}

Status RecordFile::Impl::Rebuild() {
  Status s = Open();
  if (!s.ok() && s.code() != Code::kKeyFileMustBeRebuilt && s.code() != Code::kFileAlreadyOpen)
    return s;
  if (s = Intact(); !s.ok()) return s;
  cursor_ = Cursor{};
  if (in_step_) {
    // The records hold changes not yet committed: the keys stay in memory until the
    // file is closed.
    s = SortKeys(nullptr);
    if (s.ok()) key_file_current_ = false;
    return s;
  }
  // Each key goes into a new key file as its sort ends; the indexes then read it in
  // place, as after an open.
  Env* env = dir_->env();
  const std::string tmp = key_path_ + ".tmp";
  std::unique_ptr<File> f;
  s = env->Open(tmp, OpenMode::kCreateTruncate, &f);
  if (s.ok()) s = SortKeys(f.get());
  // The records are durable and the header clean before the key file takes its name.
  if (s.ok()) s = MakeClean();
  if (s.ok()) s = f->Sync();
  f.reset();
  if (s.ok()) s = env->Rename(tmp, key_path_);
  if (s.ok()) s = env->SyncDir(dir_->path());
  if (!s.ok()) {
    RemoveLeftover(*env, tmp);
    return s;
  }
  // The key file read before is gone from the directory now: letting go of it frees its
  // pages, which for a large one takes a while, so that is done on a thread of its own.
  std::shared_ptr<const void> old = std::move(key_map_owner_);
  ReleaseKeyFile();
  if (releasing_.joinable()) releasing_.join();
  releasing_ = std::thread([old = std::move(old)]() mutable { old.reset(); });
  keys_valid_ = false;
  s = LoadKeys();
  // A key file just written that does not load (it was changed under the program) is
  // made again in memory.
  if (!s.ok()) {
    ReleaseKeyFile();
    s = SortKeys(nullptr);
    if (s.ok()) key_file_current_ = false;
    return s;
  }
  keys_valid_ = key_file_current_ = true;
  return s;
}

}  // namespace qp::data
