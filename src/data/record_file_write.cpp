// RecordFile: adding, rewriting and deleting records inside the directory's steps.
#include <algorithm>
#include <cstring>
#include <thread>

#include "data/record_file_impl.h"

namespace qp::data {

bool RecordFile::Impl::UniqueClash(int k, const uint8_t* record, uint32_t self) {
  const KeyCodec& c = codecs_[k];
  if (!c.unique() || c.IsBlank(record)) return false;
  scratch_.resize(c.entry_width());
  c.EncodeKey(record, scratch_.data());
  const KeyIndex& idx = indexes_[k];
  KeyIndex::Pos p = idx.LowerBound(scratch_.data(), c.key_width());
  if (idx.AtEnd(p) || std::memcmp(idx.At(p), scratch_.data(), c.key_width()) != 0) return false;
  return c.EntryRecno(idx.At(p)) != self;
}

bool RecordFile::Impl::Duplicate(int key) {
  if (!EnsureOpen().ok() || !CheckKey(key, false).ok()) return false;
  return UniqueClash(key, buffer_.data(), current_);
}

bool RecordFile::Impl::DuplicateExcept(int key, uint32_t own_recno) {
  if (!EnsureOpen().ok() || !CheckKey(key, false).ok()) return false;
  return UniqueClash(key, buffer_.data(), own_recno);
}

bool RecordFile::Impl::DuplicateAny() {
  if (!EnsureOpen().ok() || !keys_valid_) return false;
  for (size_t k = 0; k < codecs_.size(); ++k)
    if (UniqueClash(static_cast<int>(k), buffer_.data(), current_)) return true;
  return false;
}

Status RecordFile::Impl::BeginChange(bool* implicit) {
  bool first = false;
  Status s = dir_->impl()->Join(this, implicit, &first);
  if (!s.ok() || !first) return s;
  in_step_ = true;
  step_adds_ = 0;
  hdr_before_ = hdr_;
  free_before_ = free_;
  live_before_ = live_;
  undo_.clear();
  dirty_pages_.clear();
  ++hdr_.change_counter;
  ++hdr_.header_seq;
  hdr_.dirty = true;
  return s;
}

Status RecordFile::Impl::EndChange(bool implicit) {
  Status s = dir_->impl()->EndChange(implicit);
  if (s.ok()) ++stats_.record_writes;
  return s;
}

void RecordFile::Impl::MarkDirty(uint64_t offset, uint64_t len) {
  for (uint64_t p = offset / kPageSize; p <= (offset + len - 1) / kPageSize; ++p)
    if (dirty_pages_.empty() || dirty_pages_.back() != p)
      dirty_pages_.push_back(static_cast<uint32_t>(p));
}

void RecordFile::Impl::IndexSlot(uint32_t recno, bool insert) {
  const uint8_t* slot = Slot(recno);
  if (SlotStatus(slot) != kSlotUsed) return;
  const bool wait = insert && Deferring();
  if (wait) waiting_.push_back(recno);
  for (size_t k = 0; k < codecs_.size(); ++k) {
    if (wait && !codecs_[k].unique()) continue;
    const uint8_t* e = EntryOf(static_cast<int>(k), SlotRecord(slot), SlotSeq(slot), recno);
    if (e == nullptr) continue;
    if (insert)
      indexes_[k].Insert(e);
    else
      indexes_[k].Erase(e);  // absent for a duplicate left out of a unique key
  }
}

void RecordFile::Impl::SettleKeys() {
  if (waiting_.empty()) return;
  // One thread per key: each makes the entries of the waiting records, sorts them (they
  // come in the order the records were added, so equal values keep it) and puts them in.
  auto settle = [this](size_t k) {
    const KeyCodec& c = codecs_[k];
    const uint32_t ew = c.entry_width();
    ByteBuffer entries;
    entries.resize(waiting_.size() * ew);
    uint64_t n = 0;
    for (uint32_t recno : waiting_) {
      const uint8_t* slot = Slot(recno);
      if (c.IsBlank(SlotRecord(slot))) continue;
      c.EncodeEntry(SlotRecord(slot), SlotSeq(slot), recno, entries.data() + n * ew);
      ++n;
    }
    entries.resize(n * ew);
    KeySort::SortEntries(c, &entries);
    indexes_[k].InsertSorted(entries.data(), n);
  };
  std::vector<size_t> keys;
  for (size_t k = 0; k < codecs_.size(); ++k)
    if (!codecs_[k].unique()) keys.push_back(k);
  // Threads only where they pay for themselves.
  const bool parallel = KeySort::ThreadsFor(waiting_.size()) > 1;
  std::vector<std::thread> threads;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (parallel)
      threads.emplace_back(settle, keys[i]);
    else
      settle(keys[i]);
  }
  if (!keys.empty()) settle(keys[0]);
  for (std::thread& t : threads) t.join();
  DropWaitingKeys();
}

void RecordFile::Impl::DropWaitingKeys() {
  std::vector<uint32_t>().swap(waiting_);
}

void RecordFile::Impl::SetSlot(uint32_t recno, uint8_t status, uint64_t seq,
                               const uint8_t* record) {
  if (recno > hdr_.slot_count) {
    hdr_.slot_count = recno;
    image_.Resize(kSlotsStart + uint64_t{hdr_.slot_count} * slot_size());
  } else {
    if (recno <= hdr_before_.slot_count && !undo_.count(recno)) {
      const uint8_t* s = Slot(recno);
      undo_.emplace(recno, std::vector<uint8_t>(s, s + slot_size()));
    }
    IndexSlot(recno, false);
  }
  EncodeSlot(Slot(recno), slot_size(), recno, status, seq, record);
  IndexSlot(recno, true);
  MarkDirty(SlotOffset(slot_size(), recno), slot_size());
}

Status RecordFile::Impl::PrepareKeys(uint32_t recno, const uint8_t* old, uint64_t old_seq,
                                     const uint8_t* now, uint64_t now_seq) {
  // A change moves entries exactly where a search for them lands: searching first checks
  // the leaves it will touch.
  for (size_t k = 0; k < codecs_.size(); ++k) {
    if (indexes_[k].unchecked() == 0) continue;  // every leaf checked or in memory already
    const uint32_t cw = codecs_[k].compare_width();
    if (old != nullptr) {
      if (const uint8_t* e = EntryOf(static_cast<int>(k), old, old_seq, recno))
        (void)indexes_[k].LowerBound(e, cw);
    }
    // A new entry that waits (Deferring) touches no leaf now.
    if (now != nullptr && !(old == nullptr && Deferring() && !codecs_[k].unique())) {
      if (const uint8_t* e = EntryOf(static_cast<int>(k), now, now_seq, recno))
        (void)indexes_[k].LowerBound(e, cw);
    }
  }
  return KeysDamaged() ? RecoverKeys() : Status::Ok();
}

Status RecordFile::Impl::Add() {
  Status s = CheckWritable(false);
  if (s.ok()) s = PrepareKeys(0, nullptr, 0, buffer_.data(), hdr_.next_seq);
  if (!s.ok()) return s;
  for (size_t k = 0; k < codecs_.size(); ++k)
    if (UniqueClash(static_cast<int>(k), buffer_.data(), 0))
      return Status(Code::kDuplicateKey, def_.name + ": " + def_.keys[k].name);
  // A free slot is reused only when it is whole: one whose status was damaged may still
  // hold a record that the keys point at.
  if (!free_.empty() && !SlotValid(Slot(free_.back()), slot_size(), free_.back()))
    return Status(Code::kInvalidDataFile,
                  def_.name + ": record " + std::to_string(free_.back()) + " damaged");
  bool implicit = false;
  s = BeginChange(&implicit);
  if (!s.ok()) return s;
  uint32_t recno = hdr_.slot_count + 1;
  if (!free_.empty()) {
    recno = free_.back();
    free_.pop_back();
  }
  SetSlot(recno, kSlotUsed, hdr_.next_seq++, buffer_.data());
  ++live_;
  ++step_adds_;
  current_ = recno;
  return EndChange(implicit);
}

Status RecordFile::Impl::CheckWritable(bool needs_current) {
  Status s = EnsureOpen();
  if (s.ok() && !keys_valid_) s = Status(Code::kKeyFileMustBeRebuilt, def_.name);
  if (s.ok() && needs_current && !Used(current_))
    s = Status(Code::kRecordNotAvailable, def_.name + ": no record read");
  return s;
}

Status RecordFile::Impl::Put() {
  SettleKeys();
  Status s = CheckWritable(true);
  if (s.ok()) {
    const uint8_t* slot = Slot(current_);
    s = PrepareKeys(current_, SlotRecord(slot), SlotSeq(slot), buffer_.data(), SlotSeq(slot));
  }
  if (!s.ok()) return s;
  for (size_t k = 0; k < codecs_.size(); ++k)
    if (UniqueClash(static_cast<int>(k), buffer_.data(), current_))
      return Status(Code::kDuplicateKey, def_.name + ": " + def_.keys[k].name);
  bool implicit = false;
  s = BeginChange(&implicit);
  if (!s.ok()) return s;
  SetSlot(current_, kSlotUsed, SlotSeq(Slot(current_)), buffer_.data());
  return EndChange(implicit);
}

Status RecordFile::Impl::Delete() {
  SettleKeys();
  Status s = CheckWritable(true);
  if (s.ok()) {
    const uint8_t* slot = Slot(current_);
    s = PrepareKeys(current_, SlotRecord(slot), SlotSeq(slot), nullptr, 0);
  }
  if (!s.ok()) return s;
  bool implicit = false;
  s = BeginChange(&implicit);
  if (!s.ok()) return s;
  SetSlot(current_, kSlotFree, 0, nullptr);
  free_.push_back(current_);
  --live_;
  current_ = 0;
  return EndChange(implicit);
}

// --- steps -------------------------------------------------------------------------

void RecordFile::Impl::PrepareStep(FileStep* out) {
  SettleKeys();
  EncodeHeader(hdr_, image_.data());
  dirty_pages_.push_back(0);
  std::sort(dirty_pages_.begin(), dirty_pages_.end());
  dirty_pages_.erase(std::unique(dirty_pages_.begin(), dirty_pages_.end()), dirty_pages_.end());
  out->name = def_.name + ".dat";
  out->id = hdr_.id;
  out->counter_before = hdr_before_.change_counter;
  out->counter_after = hdr_.change_counter;
  out->image = image_.data();
  out->length = image_.size();
  out->pages = dirty_pages_;
}

void RecordFile::Impl::ApplyStep() {
  // The pages are in the journal, which is synced: they reach the data file at the next
  // checkpoint or close, off the path of the step.
  unwritten_.insert(unwritten_.end(), dirty_pages_.begin(), dirty_pages_.end());
  in_step_ = false;
  step_adds_ = 0;
  undo_.clear();
  dirty_pages_.clear();
  key_file_current_ = false;
  if (closing_) FinishClose();
}

Status RecordFile::Impl::WriteBack() {
  std::sort(unwritten_.begin(), unwritten_.end());
  unwritten_.erase(std::unique(unwritten_.begin(), unwritten_.end()), unwritten_.end());
  // Runs of neighbouring pages in one write each; of the header page only the part that
  // holds the header copies.
  for (size_t i = 0; i < unwritten_.size();) {
    size_t j = i + 1;
    while (j < unwritten_.size() && unwritten_[j] == unwritten_[j - 1] + 1) ++j;
    uint64_t off = uint64_t{unwritten_[i]} * kPageSize;
    uint64_t end = std::min<uint64_t>(uint64_t{unwritten_[j - 1] + 1} * kPageSize, image_.size());
    if (j - i == 1 && off == 0)
      end = std::min<uint64_t>(end, kHeaderCopyOffset[1] + kHeaderCopyBytes);
    if (off < end) {
      Status s = file_->WriteAt(off, image_.data() + off, end - off);
      if (!s.ok()) return s;
    }
    i = j;
  }
  unwritten_.clear();
  return Status::Ok();
}

void RecordFile::Impl::AbortStep() {
  DropWaitingKeys();  // all of the records added in the step
  for (uint32_t r = hdr_before_.slot_count + 1; r <= hdr_.slot_count; ++r) IndexSlot(r, false);
  for (auto& [recno, old] : undo_) {
    IndexSlot(recno, false);
    std::memcpy(Slot(recno), old.data(), old.size());
    IndexSlot(recno, true);
  }
  hdr_ = hdr_before_;
  image_.Resize(kSlotsStart + uint64_t{hdr_.slot_count} * slot_size());
  EncodeHeader(hdr_, image_.data());
  free_.swap(free_before_);
  live_ = live_before_;
  if (!Used(current_)) current_ = 0;
  in_step_ = false;
  step_adds_ = 0;
  undo_.clear();
  dirty_pages_.clear();
  // The entries put back were read by the step's own changes; should one have failed
  // its check all the same, the keys are made again from the records now restored.
  if (KeysDamaged() && !RecoverKeys().ok()) keys_valid_ = false;
  if (closing_) FinishClose();
}

Status RecordFile::Impl::SyncData() {
  if (!file_) return Status::Ok();
  Status s = Intact();
  if (s.ok()) s = WriteBack();
  return s.ok() ? file_->Sync() : s;
}

uint32_t RecordFile::Impl::DeriveFreeList() {
  free_.clear();
  live_ = 0;
  uint32_t bad = 0;
  for (uint32_t r = hdr_.slot_count; r >= 1; --r) {
    uint8_t status = SlotStatus(Slot(r));
    if (status == kSlotUsed)
      ++live_;
    else
      free_.push_back(r);
    if (status > kSlotUsed) bad = r;
  }
  return bad;
}

}  // namespace qp::data
