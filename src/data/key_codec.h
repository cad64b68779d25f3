#pragma once
// Turns the key fields of a record into bytes that sort with memcmp in key order:
//  - STRING: each byte folded a..z -> A..Z (other bytes kept), so case does not matter;
//  - SHORT/LONG: big-endian with the sign bit flipped, so negatives sort first;
//  - REAL: big-endian IEEE bits, all bits inverted for negatives, sign bit set for
//    positives; -0.0 is stored as +0.0 so both compare equal.
// An index entry is the key bytes, then (keys with duplicates only) the record's
// insertion sequence big-endian, so equal values keep their order of entry, then the
// record number big-endian. Only key bytes (+ sequence) take part in comparisons.

#include <cstdint>
#include <vector>

#include "data/schema.h"
#include "data/status.h"

namespace qp::data {

class KeyCodec {
 public:
  KeyCodec(const FileDef& def, int key);

  uint32_t key_width() const { return width_; }
  bool unique() const { return unique_; }
  // Bytes compared between entries: key bytes, plus the sequence for duplicates keys.
  uint32_t compare_width() const { return width_ + (unique_ ? 0 : 8); }
  uint32_t entry_width() const { return compare_width() + 4; }

  // True when every component is blank (strings) or zero (numbers): not in this key.
  bool IsBlank(const uint8_t* record) const;
  // Key bytes of `record` (key_width bytes).
  void EncodeKey(const uint8_t* record, uint8_t* out) const;
  // Key bytes for positioning: a blank/zero component becomes its lowest value, so a
  // blank field positions at the start of that component's range.
  void EncodeLowerBound(const uint8_t* record, uint8_t* out) const;
  // A whole entry (entry_width bytes).
  void EncodeEntry(const uint8_t* record, uint64_t seq, uint32_t recno, uint8_t* out) const;
  // Record number stored in an entry.
  uint32_t EntryRecno(const uint8_t* entry) const;
  // Where component `part` lies in the key bytes; false when the key has no such part.
  bool PartBytes(int part, uint32_t* offset, uint32_t* width) const;

 private:
  struct Part {
    FieldType type;
    uint32_t offset;
    uint32_t width;
  };
  void EncodePart(const Part& p, const uint8_t* record, uint8_t* out) const;
  bool PartBlank(const Part& p, const uint8_t* record) const;

  std::vector<Part> parts_;
  uint32_t width_ = 0;
  bool unique_ = false;
};

// kInvalidKeyDeclaration when a field does not fit the record or has a width its type
// cannot have, or a key has no components or names a field that does not exist.
Status CheckDeclaration(const FileDef& def);

// Folds one character the way keys compare it.
inline uint8_t FoldKeyChar(uint8_t c) {
  return (c >= 'a' && c <= 'z') ? c - 32 : c;
}

}  // namespace qp::data
