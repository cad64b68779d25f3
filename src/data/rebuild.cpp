// RecordFile: rebuilding every key from the records, with the duplicate listing NAME.BLD.
#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

#include "data/record_file_impl.h"

namespace qp::data {

Status RecordFile::Impl::VerifySlots() {
  for (uint32_t r = 1; r <= hdr_.slot_count; ++r)
    if (!SlotValid(Slot(r), slot_size(), r))
      return Status(Code::kInvalidDataFile,
                    dat_path_ + ": record " + std::to_string(r) + " damaged");
  return Status::Ok();
}

void RunPerKey(size_t keys, bool parallel, const std::function<void(size_t)>& work) {
  if (!parallel || keys < 2) {
    for (size_t k = 0; k < keys; ++k) work(k);
    return;
  }
  std::vector<std::thread> threads;
  for (size_t k = 0; k < keys; ++k) threads.emplace_back(work, k);
  for (std::thread& t : threads) t.join();
}

namespace {
// Sorts the entries of one key (stable: equal values keep record-number order) and
// returns their indexes in key order.
std::vector<uint32_t> SortEntries(const uint8_t* base, uint32_t n, uint32_t ew, uint32_t cw) {
  struct Item {
    uint64_t prefix;  // the first 8 compare bytes, big-endian
    uint32_t idx;
  };
  std::vector<Item> items(n);
  for (uint32_t i = 0; i < n; ++i) {
    uint64_t p = 0;
    const uint8_t* e = base + size_t{i} * ew;
    for (uint32_t b = 0; b < 8; ++b) p = (p << 8) | (b < cw ? e[b] : 0);
    items[i] = {p, i};
  }
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (cw > 8) {
      int c = std::memcmp(base + size_t{a.idx} * ew + 8, base + size_t{b.idx} * ew + 8, cw - 8);
      if (c != 0) return c < 0;
    }
    return a.idx < b.idx;
  });
  std::vector<uint32_t> order(n);
  for (uint32_t i = 0; i < n; ++i) order[i] = items[i].idx;
  return order;
}
}  // namespace

Status RecordFile::Impl::RebuildKey(size_t k, std::string* listing) {
  const KeyCodec& c = codecs_[k];
  const uint32_t ew = c.entry_width(), cw = c.compare_width();
  std::vector<uint8_t> entries;
  for (uint32_t r = 1; r <= hdr_.slot_count; ++r) {
    const uint8_t* slot = Slot(r);
    if (SlotStatus(slot) != kSlotUsed || c.IsBlank(SlotRecord(slot))) continue;
    entries.resize(entries.size() + ew);
    c.EncodeEntry(SlotRecord(slot), SlotSeq(slot), r, entries.data() + entries.size() - ew);
  }
  const uint32_t n = static_cast<uint32_t>(entries.size() / ew);
  const uint8_t* base = entries.data();
  std::vector<uint32_t> order = SortEntries(base, n, ew, cw);
  auto entry = [&](uint32_t i) { return base + size_t{order[i]} * ew; };
  KeyIndex& idx = indexes_[k];
  idx.Clear();
  for (uint32_t i = 0; i < n;) {
    uint32_t j = i + 1;
    while (j < n && std::memcmp(entry(i), entry(j), cw) == 0) ++j;
    if (j - i > 1 && !c.unique())  // two records with one insertion sequence
      return Status(Code::kInvalidDataFile, dat_path_ + ": repeated insertion sequence");
    idx.Append(entry(i));
    if (j - i > 1) {
      if (listing->empty())
        *listing = "The Following record numbers are duplicates for:\n" + def_.name + ".dat\n";
      *listing += "\n";
      std::vector<uint32_t> recnos;
      for (uint32_t m = i; m < j; ++m) recnos.push_back(c.EntryRecno(entry(m)));
      std::sort(recnos.begin(), recnos.end());
      for (uint32_t r : recnos) *listing += "RECORD NUMBER: " + std::to_string(r) + "\n";
    }
    i = j;
  }
  return Status::Ok();
}

bool RecordFile::Impl::KeysDamaged() const {
  for (const KeyIndex& idx : indexes_)
    if (idx.damaged()) return true;
  return false;
}

Status RecordFile::Impl::RecoverKeys() {
  Status s = VerifySlots();
  if (s.ok()) s = RebuildIndexes();
  if (s.ok()) key_file_current_ = false;
  return s;
}

Status RecordFile::Impl::RebuildIndexes() {
  keys_valid_ = false;
  std::vector<std::string> listings(codecs_.size());
  std::vector<Status> results(codecs_.size());
  RunPerKey(codecs_.size(), live_ >= kParallelRecords,
            [&](size_t k) { results[k] = RebuildKey(k, &listings[k]); });
  key_map_owner_.reset();  // the keys no longer come from the key file
  key_map_ = nullptr;
  std::string listing;
  for (size_t k = 0; k < codecs_.size(); ++k) {
    if (!results[k].ok()) return results[k];
    if (listings[k].empty()) continue;
    if (!listing.empty()) listing += "\n";  // an empty line between the keys' groups
    listing += listings[k];
  }

  Env* env = dir_->env();
  if (listing.empty()) {
    if (env->Exists(bld_path_)) env->Remove(bld_path_);
  } else {
    std::unique_ptr<File> f;
    Status s = env->Open(bld_path_, OpenMode::kCreateTruncate, &f);
    if (s.ok()) s = f->WriteAt(0, listing.data(), listing.size());
    if (!s.ok()) return s;
  }
  keys_valid_ = true;
  ++stats_.key_rebuilds;
  return Status::Ok();
}

Status RecordFile::Impl::Rebuild() {
  Status s = Open();
  if (!s.ok() && s.code() != Code::kKeyFileMustBeRebuilt && s.code() != Code::kFileAlreadyOpen)
    return s;
  s = VerifySlots();
  if (s.ok()) s = Intact();
  if (!s.ok()) return s;
  // The status bytes say again which records are in use.
  DeriveFreeList();
  s = RebuildIndexes();
  if (!s.ok()) return s;
  cursor_ = Cursor{};
  key_file_current_ = false;
  return in_step_ ? Status::Ok() : SaveCleanState();
}

}  // namespace qp::data
