#pragma once
// Declarations of a ledger file: its fields (type, offset, width) and its keys.
// The record layouts of the nine files are declared with these (layouts.h); the
// record file engine works from a FileDef alone and knows nothing of postings.

#include <cstdint>
#include <string>
#include <vector>

namespace qp::data {

enum class FieldType : uint8_t {
  kShort,   // signed 16-bit, little-endian
  kLong,    // signed 32-bit, little-endian
  kReal,    // IEEE 754 double, little-endian
  kString,  // n bytes of PC-character-set text, blank padded, no terminator
};

struct FieldDef {
  std::string name;  // "PO:AMTPOST"
  FieldType type;
  uint32_t offset;   // from the start of the record
  uint32_t width;    // 2, 4, 8 or n
};

struct KeyDef {
  std::string name;               // "PO:BY_POSTDATE"
  bool unique;                    // false: duplicates allowed, kept in order of entry
  std::vector<int> components;    // indexes into FileDef::fields, most significant first
};

struct FileDef {
  std::string name;       // "POSTIT": base name of POSTIT.dat, shown in messages
  std::string prefix;     // "PO"
  uint32_t record_size;   // bytes of one record
  std::vector<FieldDef> fields;
  std::vector<KeyDef> keys;

  // Width in bytes of a key: the sum of its component widths.
  uint32_t KeyWidth(int key) const;
  // A stable fingerprint of the record layout (size, field types, offsets, widths);
  // a data file written with another layout is refused (DATA FILE DOES NOT MATCH PROGRAM).
  uint64_t LayoutSignature() const;
  // A stable fingerprint of the key declarations; key storage made for other
  // declarations is unusable and rebuilt from the records.
  uint64_t KeySignature() const;
};

}  // namespace qp::data
