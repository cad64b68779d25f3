// RecordFile: positioning in key or record-number order and moving from there.
#include <cstring>

#include "data/record_file_impl.h"

namespace qp::data {

// Places the cursor from the key fields now in the buffer without reading a record or searching
// the index. The bound is encoded here, so later buffer changes do not move it: Next then takes
// the first entry at or above it, Previous the last one below it. In record order the buffer plays
// no part and the cursor stays at kStart.
Status RecordFile::Impl::Set(int key) {
  Status s = EnsureOpen();
  if (s.ok()) s = CheckKey(key, true);
  if (!s.ok()) return s;
  cursor_ = Cursor{};
  cursor_.key = key;
  if (key == kRecordOrder) return s;
  const KeyCodec& c = codecs_[key];
  cursor_.mode = Cursor::kBefore;
  cursor_.bytes.resize(c.key_width());
  cursor_.len = c.key_width();
  c.EncodeLowerBound(buffer_.data(), cursor_.bytes.data());
  return s;
}

// Stands on one given record, which the next move then leaves behind. The cursor is replaced only
// once the record and its entry are found, so a failure keeps the old position.
Status RecordFile::Impl::SetAt(int key, uint32_t recno) {
  Status s = EnsureOpen();
  if (s.ok()) s = CheckKey(key, true);
  if (!s.ok()) return s;
  if (s = CheckSlot(recno); !s.ok()) return s;
  KeyIndex::Pos p;
  if (key != kRecordOrder) {
    const uint8_t* slot = Slot(recno);
    const uint8_t* e = EntryOf(key, SlotRecord(slot), SlotSeq(slot), recno);
    const KeyIndex& idx = indexes_[key];
    if (e == nullptr) return Status(Code::kRecordNotFound, def_.name);
    p = idx.LowerBound(e, codecs_[key].compare_width());
    // Tested before the comparison, since a search that met a damaged entry could otherwise pass
    // for a missing record and KeyRead's caller would get the wrong answer.
    if (idx.damaged()) return DamagedKeys();
    // The search uses only the compare bytes; the whole entry must match to prove that it belongs
    // to this record.
    if (idx.AtEnd(p) || std::memcmp(idx.At(p), e, codecs_[key].entry_width()) != 0)
      return Status(Code::kRecordNotFound, def_.name);
  }
  cursor_ = Cursor{};
  cursor_.key = key;
  StandAt(recno, p);
  return s;
}

Status RecordFile::Impl::SetEnd(int key) {
  Status s = EnsureOpen();
  if (s.ok()) s = CheckKey(key, true);
  if (!s.ok()) return s;
  cursor_ = Cursor{};
  cursor_.key = key;
  cursor_.mode = Cursor::kEnd;
  return s;
}

// Needs cursor_.key set first. The compare bytes are copied so that the place can be found again
// once the index has changed and `pos` is stale.
void RecordFile::Impl::StandAt(uint32_t recno, KeyIndex::Pos pos) {
  cursor_.mode = Cursor::kAt;
  cursor_.recno = recno;
  if (cursor_.key == kRecordOrder) return;
  const KeyIndex& idx = indexes_[cursor_.key];
  cursor_.len = codecs_[cursor_.key].compare_width();
  cursor_.bytes.assign(idx.At(pos), idx.At(pos) + cursor_.len);
  cursor_.pos = pos;
  cursor_.version = idx.version();
}

// Only looks: the cursor is left for the caller to move, so an operation can be run again after
// key recovery.
bool RecordFile::Impl::Step(bool forward, uint32_t* recno, KeyIndex::Pos* pos) {
  const Cursor& c = cursor_;
  if (c.key == kRecordOrder) {
    // Starts one outside the range at either end. With 5 slots, kEnd gives 6 and the first step
    // back tries 5; kStart gives 0 and the first step forward tries 1.
    uint32_t r = c.mode == Cursor::kStart ? 0
                 : c.mode == Cursor::kEnd ? hdr_.slot_count + 1
                                          : c.recno;
    if (forward) {
      if (c.mode == Cursor::kEnd) return false;
      for (++r; r <= hdr_.slot_count; ++r)
        if (Used(r)) return *recno = r, true;
    } else {
      if (c.mode == Cursor::kStart) return false;
      // Stops at 0, before the unsigned number could wrap.
      while (--r >= 1)
        if (Used(r)) return *recno = r, true;
    }
    return false;
  }
  const KeyIndex& idx = indexes_[c.key];
  KeyIndex::Pos p;
  switch (c.mode) {
    case Cursor::kStart:
      p = idx.Begin();
      break;
    case Cursor::kEnd:
      p = idx.End();
      break;
    case Cursor::kBefore:
      p = idx.LowerBound(c.bytes.data(), c.len);
      break;
    case Cursor::kAt:
      // An unchanged index lets the saved position serve directly. Otherwise the place is searched
      // anew, which works even if the entry itself is gone: forward starts past its bytes,
      // backward at them, for Prev to step before.
      if (c.version == idx.version()) {
        p = c.pos;
        if (forward) p = idx.Next(p);
      } else {
        p = forward ? idx.UpperBound(c.bytes.data(), c.len) : idx.LowerBound(c.bytes.data(), c.len);
      }
      break;
  }
  if (forward) {
    if (c.mode == Cursor::kEnd || idx.AtEnd(p)) return false;
  } else {
    // Going back, `p` is the place just after the wanted entry, so Prev is needed in every mode,
    // kBefore included.
    if (c.mode == Cursor::kStart || !idx.Prev(&p)) return false;
  }
  *pos = p;
  *recno = codecs_[c.key].EntryRecno(idx.At(p));
  return true;
}

Status RecordFile::Impl::Move(bool forward) {
  Status s = EnsureOpen();
  if (s.ok()) s = CheckKey(cursor_.key, true);
  if (!s.ok()) return s;
  uint32_t recno = 0;
  KeyIndex::Pos pos;
  const bool found = Step(forward, &recno, &pos);
  if (KeysDamaged()) return DamagedKeys();
  if (!found) {
    // Running off an end is remembered: after a failed Next, another Next fails too, while
    // Previous gives the last record.
    cursor_.mode = forward ? Cursor::kEnd : Cursor::kStart;
    return Status(Code::kRecordNotAvailable, def_.name);
  }
  s = ReadRecord(recno);
  // A record that cannot be read leaves the cursor where it was, so the same move meets it again.
  if (s.ok()) StandAt(recno, pos);
  return s;
}

Status RecordFile::Impl::Next() {
  return Move(true);
}
Status RecordFile::Impl::Previous() {
  return Move(false);
}

// Finds the next entry whose bytes for one key part equal those of the buffer. Matches need not be
// adjacent, so a mismatch does not end the scan, which can run to the end of the key.
Status RecordFile::Impl::NextEqual(int part) {
  Status s = EnsureOpen();
  if (s.ok()) s = CheckKey(cursor_.key, false);
  if (!s.ok()) return s;
  const KeyCodec& c = codecs_[cursor_.key];
  uint32_t from = 0, width = 0;
  if (!c.PartBytes(part, &from, &width))
    return Status(Code::kInvalidKeyDeclaration,
                  def_.name + ": no key part " + std::to_string(part));
  scratch_.resize(c.key_width());
  // Encoded before ReadRecord, while the buffer still holds the value sought.
  c.EncodeKey(buffer_.data(), scratch_.data());
  uint32_t recno = 0;
  KeyIndex::Pos pos;
  bool found = Step(true, &recno, &pos);
  const KeyIndex& idx = indexes_[cursor_.key];
  while (found && std::memcmp(idx.At(pos) + from, scratch_.data() + from, width) != 0) {
    pos = idx.Next(pos);
    found = !idx.AtEnd(pos);
  }
  if (idx.damaged()) return DamagedKeys();
  if (!found) {
    cursor_.mode = Cursor::kEnd;
    return Status(Code::kRecordNotAvailable, def_.name);
  }
  // The scan may have gone past the entry whose number Step gave.
  recno = c.EntryRecno(idx.At(pos));
  s = ReadRecord(recno);
  if (s.ok()) StandAt(recno, pos);
  return s;
}

// Moves the cursor without reading records, so the buffer is untouched; 0 leaves the position
// alone. Skip(3) with two records left passes both, then ends at kEnd with kRecordNotAvailable.
Status RecordFile::Impl::Skip(long n) {
  Status s = EnsureOpen();
  if (s.ok()) s = CheckKey(cursor_.key, true);
  if (!s.ok()) return s;
  bool forward = n >= 0;
  const Cursor from = cursor_;  // a damaged entry met on the way sends it back here
  for (long i = 0; i < (forward ? n : -n); ++i) {
    uint32_t recno = 0;
    KeyIndex::Pos pos;
    const bool found = Step(forward, &recno, &pos);
    if (KeysDamaged()) {
      cursor_ = from;
      return DamagedKeys();
    }
    if (!found) {
      cursor_.mode = forward ? Cursor::kEnd : Cursor::kStart;
      return Status(Code::kRecordNotAvailable, def_.name);
    }
    StandAt(recno, pos);
  }
  return s;
}

// Counts the entries ahead of a record's own, so the first has 0. The cursor does not move; a
// record with no entry in the key is not found.
Status RecordFile::Impl::Rank(int key, uint32_t recno, uint64_t* before, uint64_t* entries) {
  Status s = EnsureOpen();
  if (s.ok()) s = CheckKey(key, false);
  if (!s.ok()) return s;
  if (!Used(recno)) return Status(Code::kRecordNotFound, def_.name);
  const uint8_t* slot = Slot(recno);
  const uint8_t* e = EntryOf(key, SlotRecord(slot), SlotSeq(slot), recno);
  const KeyIndex& idx = indexes_[key];
  if (e == nullptr) return Status(Code::kRecordNotFound, def_.name);
  const KeyIndex::Pos p = idx.LowerBound(e, codecs_[key].compare_width());
  if (idx.AtEnd(p) || std::memcmp(idx.At(p), e, codecs_[key].entry_width()) != 0)
    return Status(Code::kRecordNotFound, def_.name);
  *before = idx.Rank(p);
  *entries = idx.size();
  return s;
}

// Ranks a value that need not exist, using a local bound so that the cursor stays put. For an
// ascending key holding 10, 20, 20, 30, a buffer with 20 gives 1 before out of 4 entries.
Status RecordFile::Impl::RankOfBuffer(int key, uint64_t* before, uint64_t* entries) {
  Status s = EnsureOpen();
  if (s.ok()) s = CheckKey(key, false);
  if (!s.ok()) return s;
  const KeyCodec& c = codecs_[key];
  std::vector<uint8_t> bound(c.key_width());
  c.EncodeLowerBound(buffer_.data(), bound.data());
  const KeyIndex& idx = indexes_[key];
  *before = idx.Rank(idx.LowerBound(bound.data(), c.key_width()));
  *entries = idx.size();
  return s;
}

}  // namespace qp::data
