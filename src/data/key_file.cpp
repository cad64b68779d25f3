/*
 * Reads, checks, reseals and writes the file that stores a data file's sorted key entries. It
 * consists of a head (stamps, one part per key, the free list), the entries in blocks, and a
 * directory with each block's checksum and first compare bytes. The head's checksum covers the
 * directory's checksum, which covers those of the blocks, so sums are computed from the blocks
 * upwards. Writing goes AddKey, then Add or AddIndex, for each key in the order of the widths, and
 * Finish once at the end. The decoders, ResealKeyFile and the writer each spell out the same
 * offsets, so a change of layout must reach them all.
 */
#include "data/key_file.h"

#include <algorithm>
#include <cstring>

#include "data/checksum.h"

namespace qp::data {

namespace {
constexpr char kMagic1[8] = {'Q', 'P', 'K', 'E', 'Y', 'S', '0', '1'};
constexpr char kMagic2[8] = {'Q', 'P', 'K', 'E', 'Y', 'S', '0', '2'};
constexpr size_t kHead1 = 64;
constexpr size_t kHeadFixed = 96;  // the version 2 head up to its per-key part
// Per key: u32 entry width, u32 entry count, u32 entries per block, u32 zero, u64 file offset of
// the entries.
constexpr size_t kPerKey = 24;
// A threshold rather than a limit: Add looks at it only between blocks, so the buffer can pass it
// by part of a block.
constexpr size_t kBufferBytes = 1u << 20;

// The stamps both versions keep at the same places.
Status CheckStamps(const uint8_t* p, const DataHeader& h, uint64_t key_signature,
                   uint32_t key_count) {
  // A mismatch here means an intact file that belongs to something else, hence a rebuild and not
  // kInvalidKeyFile. The caller must have made sure that the fixed head is readable.
  if (std::memcmp(p + 16, h.id.data(), 16) != 0)
    return Status(Code::kKeyFileMustBeRebuilt, "key file of another data file");
  if (GetU64(p + 32) != h.change_counter || GetU32(p + 56) != h.slot_count)
    return Status(Code::kKeyFileMustBeRebuilt, "key file of another state of the data file");
  if (GetU32(p + 12) != key_count || GetU64(p + 40) != key_signature ||
      GetU64(p + 48) != h.layout_signature)
    return Status(Code::kKeyFileMustBeRebuilt, "key file of other key declarations");
  return Status::Ok();
}

// The first version, checked whole.
Status DecodeVersion1(const uint8_t* p, size_t size, const DataHeader& h, uint64_t key_signature,
                      const std::vector<uint32_t>& widths, std::vector<KeyFileList>* lists) {
  const uint32_t key_count = static_cast<uint32_t>(widths.size());
  // The magic was matched by the caller. The smallest file is the 64-byte head and the 8-byte
  // checksum at the end.
  if (size < kHead1 + 8 || GetU32(p + 8) != 1) return Status(Code::kInvalidKeyFile, "not a key file");
  size_t body = size - 8;
  if (GetU64(p + body) != Checksum64(p, body, 0)) return Status(Code::kInvalidKeyFile, "checksum");
  if (Status s = CheckStamps(p, h, key_signature, key_count); !s.ok()) return s;
  lists->clear();
  size_t pos = kHead1;
  for (uint32_t k = 0; k < key_count; ++k) {
    if (body - pos < 8) return Status(Code::kInvalidKeyFile, "truncated");
    uint32_t w = GetU32(p + pos), n = GetU32(p + pos + 4);
    pos += 8;
    if (w != widths[k]) return Status(Code::kKeyFileMustBeRebuilt, "other key widths");
    // Dividing the room left avoids a product that might overflow: with 100 bytes left and width
    // 22, at most 4 entries are accepted.
    if ((body - pos) / w < n) return Status(Code::kInvalidKeyFile, "truncated");
    // Lists point into the caller's bytes, which must outlive them. This version has no block
    // checksums or first keys to hand on.
    lists->push_back({p + pos, w, n, {}, nullptr});
    pos += size_t{n} * w;
  }
  if (pos != body) return Status(Code::kInvalidKeyFile, "trailing bytes");
  // The last 4 bytes, the record number, stay out of the comparison. Equality fails too, so no two
  // entries may share their compare bytes.
  for (const KeyFileList& l : *lists)
    for (uint32_t i = 1; i < l.count; ++i)
      if (std::memcmp(l.entries + size_t{i - 1} * l.width, l.entries + size_t{i} * l.width,
                      l.width - 4) >= 0)
        return Status(Code::kInvalidKeyFile, "out of order");
  return Status::Ok();
}
}  // namespace

// Two keys and three free records take 96 + 48 + 12 + 8 = 164 bytes. The sizes are known before
// any entry is, so the entries can be placed behind a head that is written later.
uint64_t KeyFileWriter::HeadBytes(size_t keys, size_t free) {
  return kHeadFixed + kPerKey * keys + 4 * uint64_t{free} + 8;
}

// Checks the head and the directory without reading the entries; the block checksums are handed on
// in the lists for whoever loads the blocks. The order matters: sizes are bounded before a
// checksum runs over them, and counts are used only after the checksum holds.
Status DecodeKeyFileHead(const uint8_t* p, size_t size, const DataHeader& h,
                         uint64_t key_signature, const std::vector<uint32_t>& widths,
                         KeyFileHead* head, std::vector<KeyFileList>* lists) {
  const uint32_t key_count = static_cast<uint32_t>(widths.size());
  if (size >= 8 && std::memcmp(p, kMagic1, 8) == 0)
    return Status(Code::kKeyFileMustBeRebuilt, "key file of an earlier version");
  if (size < kHeadFixed || std::memcmp(p, kMagic2, 8) != 0 || GetU32(p + 8) != 2 ||
      GetU32(p + 68) != 0)
    return Status(Code::kInvalidKeyFile, "not a key file");
  const uint32_t keys = GetU32(p + 12), records = GetU32(p + 60), free = GetU32(p + 64);
  const uint64_t head_bytes = kHeadFixed + kPerKey * uint64_t{keys} + 4 * uint64_t{free} + 8;
  if (head_bytes > size) return Status(Code::kInvalidKeyFile, "truncated");
  if (GetU64(p + head_bytes - 8) != Checksum64(p, head_bytes - 8, 0))
    return Status(Code::kInvalidKeyFile, "checksum of the head");
  // This also proves that the key count in the file equals widths.size(), which keeps widths[k]
  // below within range.
  if (Status s = CheckStamps(p, h, key_signature, key_count); !s.ok()) return s;
  const uint64_t dir_at = GetU64(p + 72), dir_bytes = GetU64(p + 80);
  if (dir_at < head_bytes || dir_at > size || dir_bytes != size - dir_at)
    return Status(Code::kInvalidKeyFile, "the directory is not where it should be");
  if (GetU64(p + 88) != Checksum64(p + dir_at, dir_bytes, 0))
    return Status(Code::kInvalidKeyFile, "checksum of the directory");
  // Every slot is in use or free, each free one named once.
  if (uint64_t{records} + free != h.slot_count)
    return Status(Code::kInvalidKeyFile, "records and free records do not fill the file");
  head->records = records;
  head->free.resize(free);
  // Record numbers start at 1, hence the extra element; 0 is refused as a free record.
  std::vector<bool> seen(size_t{h.slot_count} + 1, false);
  const uint8_t* f = p + kHeadFixed + kPerKey * keys;
  for (uint32_t i = 0; i < free; ++i) {
    const uint32_t r = GetU32(f + 4 * size_t{i});
    if (r == 0 || r > h.slot_count || seen[r])
      return Status(Code::kInvalidKeyFile, "free list names no free record");
    seen[r] = true;
    head->free[i] = r;
  }
  lists->clear();
  std::vector<std::pair<uint64_t, uint64_t>> spans;  // of the entries, to see they are apart
  uint64_t dir_pos = dir_at;
  for (uint32_t k = 0; k < keys; ++k) {
    const uint8_t* e = p + kHeadFixed + kPerKey * size_t{k};
    const uint32_t w = GetU32(e), n = GetU32(e + 4), c = GetU32(e + 8);
    const uint64_t at = GetU64(e + 16);
    if (w != widths[k]) return Status(Code::kKeyFileMustBeRebuilt, "other key widths");
    if (c != KeyIndex::LeafCapacity(w) || GetU32(e + 12) != 0)
      return Status(Code::kInvalidKeyFile, "blocks of another size");
    // Fewer entries than records is accepted; more is not, as a record has at most one entry in a
    // key.
    if (n > records) return Status(Code::kInvalidKeyFile, "more entries than records");
    const uint64_t bytes = uint64_t{n} * w;
    if (at < head_bytes || at > dir_at || bytes > dir_at - at)
      return Status(Code::kInvalidKeyFile, "entries outside the file");
    spans.emplace_back(at, at + bytes);
    // Rounded up, as the last block may be short: 250 entries at 100 a block make 3 blocks. At
    // width 22 each takes 8 + 18 directory bytes, 78 in all.
    const uint64_t blocks = (uint64_t{n} + c - 1) / c;
    const uint64_t dir_need = blocks * (8 + (w - 4));
    if (dir_need > size - dir_pos) return Status(Code::kInvalidKeyFile, "directory truncated");
    // Within a key's part of the directory all checksums come first, then all the first compare
    // bytes.
    KeyFileList l{p + at, w, n, std::vector<uint64_t>(blocks), p + dir_pos + blocks * 8};
    for (uint64_t b = 0; b < blocks; ++b) l.sums[b] = GetU64(p + dir_pos + 8 * b);
    dir_pos += dir_need;
    lists->push_back(std::move(l));
  }
  if (dir_pos != size) return Status(Code::kInvalidKeyFile, "trailing bytes");
  // Once sorted by start, comparing neighbours is enough to show that no two ranges overlap. An
  // empty range may share its start with the next key's entries.
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i)
    if (spans[i].first < spans[i - 1].second)
      return Status(Code::kInvalidKeyFile, "entries of two keys overlap");
  return Status::Ok();
}

// Unlike DecodeKeyFileHead, accepts both versions and goes through the entries as well, by loading
// every list into a temporary KeyIndex. `head` may be null, and for the first version it is not
// filled.
Status DecodeKeyFile(const uint8_t* p, size_t size, const DataHeader& h, uint64_t key_signature,
                     const std::vector<uint32_t>& widths, std::vector<KeyFileList>* lists,
                     KeyFileHead* head) {
  if (size >= 8 && std::memcmp(p, kMagic1, 8) == 0)
    return DecodeVersion1(p, size, h, key_signature, widths, lists);
  KeyFileHead ignored;
  Status s = DecodeKeyFileHead(p, size, h, key_signature, widths, head ? head : &ignored, lists);
  if (!s.ok()) return s;
  for (const KeyFileList& l : *lists) {
    KeyIndex index(l.width, l.width - 4);
    if (!index.LoadBlocks(l.entries, l.count, l.sums.data(), l.firsts, nullptr, nullptr) ||
        !index.VerifyAll())
      return Status(Code::kInvalidKeyFile, "damaged entries");
  }
  return Status::Ok();
}

// Recomputes the directory and all checksums in place from the entries as they now stand. Counts,
// widths and offsets are taken from the head and must be right already. False can come after the
// directory parts of earlier keys were rewritten.
bool ResealKeyFile(std::vector<uint8_t>* bytes) {
  uint8_t* p = bytes->data();
  const uint64_t size = bytes->size();
  if (size < kHeadFixed || std::memcmp(p, kMagic2, 8) != 0) return false;
  const uint32_t keys = GetU32(p + 12), free = GetU32(p + 64);
  const uint64_t head_bytes = kHeadFixed + kPerKey * uint64_t{keys} + 4 * uint64_t{free} + 8;
  const uint64_t dir_at = GetU64(p + 72);
  if (head_bytes > size || dir_at > size || dir_at < head_bytes) return false;
  uint64_t dir_pos = dir_at;
  for (uint32_t k = 0; k < keys; ++k) {
    const uint8_t* e = p + kHeadFixed + kPerKey * size_t{k};
    const uint32_t w = GetU32(e), n = GetU32(e + 4), c = GetU32(e + 8);
    const uint64_t at = GetU64(e + 16);
    // A width of at least 5 leaves one compare byte and keeps w - 4 from wrapping; a zero block
    // size would divide by zero below.
    if (w < 5 || c == 0 || at > dir_at || uint64_t{n} * w > dir_at - at) return false;
    const uint64_t blocks = (uint64_t{n} + c - 1) / c;
    if (blocks * (8 + (w - 4)) > size - dir_pos) return false;
    for (uint64_t b = 0; b < blocks; ++b) {
      const uint8_t* block = p + at + b * c * w;
      // The last block holds the rest: with 250 entries at 100 a block, block 2 has 50.
      const uint64_t in = std::min<uint64_t>(c, n - b * c);
      PutU64(p + dir_pos + 8 * b, Checksum64(block, in * w, 0));
      std::memcpy(p + dir_pos + 8 * blocks + b * (w - 4), block, w - 4);
    }
    dir_pos += blocks * (8 + (w - 4));
  }
  // This sum lies inside the head, so it must be stored before the head's own checksum is taken.
  PutU64(p + 88, Checksum64(p + dir_at, size - dir_at, 0));
  PutU64(p + head_bytes - 8, Checksum64(p, head_bytes - 8, 0));
  return true;
}

// --- writing -----------------------------------------------------------------------

KeyFileWriter::KeyFileWriter(File* file, const DataHeader& h, uint64_t key_signature,
                             const std::vector<uint32_t>& widths, uint32_t records,
                             const std::vector<uint32_t>& free)
    : file_(file),
      head_(HeadBytes(widths.size(), free.size()), 0),
      widths_(widths),
      offset_(head_.size()),
      sums_(widths.size()),
      firsts_(widths.size()) {
  // The head is only built in memory here, and fields left at zero are filled by EndKey and
  // Finish. The decoder accepts the result only if `records` and the free records add up to the
  // slot count.
  uint8_t* p = head_.data();
  std::memcpy(p, kMagic2, 8);
  PutU32(p + 8, 2);
  PutU32(p + 12, static_cast<uint32_t>(widths.size()));
  std::memcpy(p + 16, h.id.data(), 16);
  PutU64(p + 32, h.change_counter);
  PutU64(p + 40, key_signature);
  PutU64(p + 48, h.layout_signature);
  PutU32(p + 56, h.slot_count);
  PutU32(p + 60, records);
  PutU32(p + 64, static_cast<uint32_t>(free.size()));
  uint8_t* f = p + kHeadFixed + kPerKey * widths.size();
  for (size_t i = 0; i < free.size(); ++i) PutU32(f + 4 * i, free[i]);
  buffer_at_ = offset_;
}

Status KeyFileWriter::AddKey() {
  if (key_ >= 0) {
    if (Status s = EndKey(); !s.ok()) return s;
  }
  ++key_;
  count_ = 0;
  in_block_ = 0;
  capacity_ = KeyIndex::LeafCapacity(widths_[key_]);
  // The offset this key's first entry will have in the file, counting bytes still waiting in the
  // buffer. A key can therefore start in the middle of a buffer.
  key_offset_ = buffer_at_ + buffer_.size();
  return Status::Ok();
}

// Takes entries in the order given, without sorting or checking them. A block may be filled over
// several calls: with room for 100 and 70 present, 50 more entries complete it with 30 and start
// the next with 20.
Status KeyFileWriter::Add(const uint8_t* entries, uint64_t n) {
  const uint32_t w = widths_[key_];
  while (n > 0) {
    if (in_block_ == 0) {
      // A new block: its first compare bytes go to the directory.
      firsts_[key_].insert(firsts_[key_].end(), entries, entries + (w - 4));
      // Only whole blocks are written, so that each block's bytes are together when
      // its checksum is taken.
      if (buffer_.size() >= kBufferBytes) {
        if (Status s = Flush(); !s.ok()) return s;
      }
    }
    const uint64_t take = std::min<uint64_t>(n, capacity_ - in_block_);
    buffer_.insert(buffer_.end(), entries, entries + take * w);
    entries += take * w;
    n -= take;
    count_ += take;
    in_block_ += static_cast<uint32_t>(take);
    if (in_block_ == capacity_) {
      // The finished block is the tail of the buffer, since no flush happens while a block is
      // partly filled.
      const uint8_t* block = buffer_.data() + buffer_.size() - size_t{capacity_} * w;
      sums_[key_].push_back(Checksum64(block, size_t{capacity_} * w, 0));
      in_block_ = 0;
    }
  }
  return Status::Ok();
}

Status KeyFileWriter::AddIndex(const KeyIndex& index) {
  // Leaves may be partly full, while blocks in the file are full except the last; Add regroups the
  // entries as they pass.
  for (uint32_t leaf = 0; leaf < index.leaf_count(); ++leaf) {
    Status s = Add(index.At(KeyIndex::Pos{leaf, 0}), index.leaf_size(leaf));
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

Status KeyFileWriter::Flush() {
  if (buffer_.empty()) return Status::Ok();
  Status s = file_->WriteAt(buffer_at_, buffer_.data(), buffer_.size());
  // The position moves on and the buffer is emptied even when the write failed, so a failed writer
  // cannot be retried and must be given up.
  buffer_at_ += buffer_.size();
  buffer_.clear();
  return s;
}

Status KeyFileWriter::EndKey() {
  const uint32_t w = widths_[key_];
  // Only a key's last block can be short; it gets its checksum over the entries it has. An empty
  // key adds nothing to the directory.
  if (in_block_ > 0) {
    const uint8_t* block = buffer_.data() + buffer_.size() - size_t{in_block_} * w;
    sums_[key_].push_back(Checksum64(block, size_t{in_block_} * w, 0));
    in_block_ = 0;
  }
  uint8_t* e = head_.data() + kHeadFixed + kPerKey * static_cast<size_t>(key_);
  PutU32(e, w);
  PutU32(e + 4, static_cast<uint32_t>(count_));
  PutU32(e + 8, capacity_);
  PutU64(e + 16, key_offset_);
  return Status::Ok();
}

Status KeyFileWriter::Finish() {
  if (key_ >= 0) {
    if (Status s = EndKey(); !s.ok()) return s;
  }
  // A file that fits in the buffer is written in one piece: head, entries, directory.
  const bool whole = buffer_at_ == head_.size();
  // Taken before the flush, but the same after it, because Flush moves buffer_at_ by exactly the
  // bytes it removes.
  const uint64_t entries_end = buffer_at_ + buffer_.size();
  if (!whole) {
    if (Status s = Flush(); !s.ok()) return s;
  }
  // Keys never added (a file without keys has none) are empty.
  for (size_t k = static_cast<size_t>(key_ + 1); k < widths_.size(); ++k) {
    uint8_t* e = head_.data() + kHeadFixed + kPerKey * k;
    PutU32(e, widths_[k]);
    PutU32(e + 8, KeyIndex::LeafCapacity(widths_[k]));
    // The count stays zero. The offset equals the start of the directory, the highest one the
    // decoder accepts.
    PutU64(e + 16, entries_end);
  }
  std::vector<uint8_t> dir;
  for (size_t k = 0; k < widths_.size(); ++k) {
    for (uint64_t sum : sums_[k]) {
      uint8_t b[8];
      PutU64(b, sum);
      dir.insert(dir.end(), b, b + 8);
    }
    dir.insert(dir.end(), firsts_[k].begin(), firsts_[k].end());
  }
  uint8_t* p = head_.data();
  PutU64(p + 72, entries_end);
  PutU64(p + 80, dir.size());
  PutU64(p + 88, Checksum64(dir.data(), dir.size(), 0));
  // Must follow every other change to the head, including the directory's place and checksum just
  // above.
  PutU64(p + head_.size() - 8, Checksum64(p, head_.size() - 8, 0));
  if (whole) {
    head_.insert(head_.end(), buffer_.begin(), buffer_.end());
    head_.insert(head_.end(), dir.begin(), dir.end());
    buffer_.clear();
    return file_->WriteAt(0, head_.data(), head_.size());
  }
  // The head last: until it is written the file is no key file.
  Status s = file_->WriteAt(entries_end, dir.data(), dir.size());
  if (s.ok()) s = file_->WriteAt(0, head_.data(), head_.size());
  return s;
}

}  // namespace qp::data
