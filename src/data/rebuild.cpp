// RecordFile: rebuilding every key from the records, with the duplicate listing NAME.BLD.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>

#include "data/record_file_impl.h"

namespace qp::data {

Status RecordFile::Impl::VerifySlots() {
  for (uint32_t r = 1; r <= hdr_.slot_count; ++r)
    if (!SlotValid(Slot(r), slot_size(), r))
      return Status(Code::kInvalidDataFile,
                    dat_path_ + ": record " + std::to_string(r) + " damaged");
  return Status::Ok();
}

Status RecordFile::Impl::Rebuild() {
  Status s = Open();
  if (!s.ok() && s.code() != Code::kKeyFileMustBeRebuilt && s.code() != Code::kFileAlreadyOpen)
    return s;
  s = VerifySlots();
  if (!s.ok()) return s;
  keys_valid_ = false;

  std::string listing;
  std::vector<uint8_t> entries;
  std::vector<uint32_t> order;
  for (size_t k = 0; k < codecs_.size(); ++k) {
    const KeyCodec& c = codecs_[k];
    const uint32_t ew = c.entry_width();
    entries.clear();
    for (uint32_t r = 1; r <= hdr_.slot_count; ++r) {
      const uint8_t* slot = Slot(r);
      if (SlotStatus(slot) != kSlotUsed || c.IsBlank(SlotRecord(slot))) continue;
      entries.resize(entries.size() + ew);
      c.EncodeEntry(SlotRecord(slot), SlotSeq(slot), r, entries.data() + entries.size() - ew);
    }
    uint32_t n = static_cast<uint32_t>(entries.size() / ew);
    order.resize(n);
    std::iota(order.begin(), order.end(), 0);
    const uint8_t* base = entries.data();
    // Stable: among equal values of a unique key the record met first stays in the key.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      return std::memcmp(base + size_t{a} * ew, base + size_t{b} * ew, c.compare_width()) < 0;
    });
    KeyIndex& idx = indexes_[k];
    idx.Clear();
    bool key_listed = false;
    for (uint32_t i = 0; i < n;) {
      uint32_t j = i + 1;
      while (j < n && std::memcmp(base + size_t{order[i]} * ew, base + size_t{order[j]} * ew,
                                  c.compare_width()) == 0)
        ++j;
      if (j - i > 1 && !c.unique())  // two records with one insertion sequence
        return Status(Code::kInvalidDataFile, dat_path_ + ": repeated insertion sequence");
      idx.Append(base + size_t{order[i]} * ew);
      if (j - i > 1) {
        if (!key_listed) {
          if (!listing.empty()) listing += "\n";
          listing += "The Following record numbers are duplicates for:\n" + def_.name + ".dat\n";
          key_listed = true;
        }
        listing += "\n";
        std::vector<uint32_t> recnos;
        for (uint32_t m = i; m < j; ++m)
          recnos.push_back(c.EntryRecno(base + size_t{order[m]} * ew));
        std::sort(recnos.begin(), recnos.end());
        for (uint32_t r : recnos) listing += "RECORD NUMBER: " + std::to_string(r) + "\n";
      }
      i = j;
    }
  }

  Env* env = dir_->env();
  if (listing.empty()) {
    if (env->Exists(bld_path_)) env->Remove(bld_path_);
  } else {
    std::unique_ptr<File> f;
    s = env->Open(bld_path_, OpenMode::kCreateTruncate, &f);
    if (s.ok()) s = f->WriteAt(0, listing.data(), listing.size());
    if (!s.ok()) return s;
  }
  keys_valid_ = true;
  key_file_current_ = false;
  ++stats_.key_rebuilds;
  cursor_ = Cursor{};
  return in_step_ ? Status::Ok() : SaveCleanState();
}

}  // namespace qp::data
