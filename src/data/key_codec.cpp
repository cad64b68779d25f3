/*
 * Turns a file's declaration into a list of key components and walks that list to test, encode and
 * locate them in raw record bytes. CheckDeclaration belongs before any codec is built, because the
 * encoders do not check again that a field lies inside the record. Components are written back to
 * back in declared order, so an earlier one outweighs the later ones in a comparison. EncodeEntry
 * and EntryRecno share one entry layout and must change together.
 */
#include "data/key_codec.h"

#include <cstring>

namespace qp::data {

Status CheckDeclaration(const FileDef& def) {
  for (const FieldDef& f : def.fields) {
    uint32_t need = f.type == FieldType::kShort  ? 2
                    : f.type == FieldType::kLong ? 4
                    : f.type == FieldType::kReal ? 8
                                                 : f.width;
    // Testing the offset first keeps the subtraction from wrapping. With a 20-byte record and
    // offset 18, 2 bytes remain: enough for a SHORT, too few for a LONG.
    if (f.width == 0 || f.width != need || f.offset > def.record_size ||
        f.width > def.record_size - f.offset)
      return Status(Code::kInvalidKeyDeclaration, def.name + ": field " + f.name);
  }
  for (const KeyDef& k : def.keys) {
    if (k.components.empty()) return Status(Code::kInvalidKeyDeclaration, def.name + ": " + k.name);
    for (int c : k.components)
      if (c < 0 || c >= static_cast<int>(def.fields.size()))
        return Status(Code::kInvalidKeyDeclaration, def.name + ": " + k.name);
  }
  if (def.record_size == 0) return Status(Code::kInvalidKeyDeclaration, def.name + ": no record");
  return Status::Ok();
}

KeyCodec::KeyCodec(const FileDef& def, int key) {
  const KeyDef& k = def.keys.at(key);
  unique_ = k.unique;
  for (int c : k.components) {
    const FieldDef& f = def.fields.at(c);
    parts_.push_back({f.type, f.offset, f.width});
    width_ += f.width;
  }
}

bool KeyCodec::PartBlank(const Part& p, const uint8_t* record) const {
  const uint8_t* s = record + p.offset;
  if (p.type == FieldType::kString) {
    for (uint32_t i = 0; i < p.width; ++i)
      if (s[i] != ' ') return false;
    return true;
  }
  // Compared as a number because -0.0 has its sign bit set and would fail the byte test below.
  if (p.type == FieldType::kReal) {
    double d;
    std::memcpy(&d, s, 8);
    return d == 0.0;
  }
  for (uint32_t i = 0; i < p.width; ++i)
    if (s[i] != 0) return false;
  return true;
}

bool KeyCodec::IsBlank(const uint8_t* record) const {
  for (const Part& p : parts_)
    if (!PartBlank(p, record)) return false;
  return true;
}

void KeyCodec::EncodePart(const Part& p, const uint8_t* record, uint8_t* out) const {
  const uint8_t* s = record + p.offset;
  switch (p.type) {
    case FieldType::kString:
      for (uint32_t i = 0; i < p.width; ++i) out[i] = FoldKeyChar(s[i]);
      return;
    case FieldType::kShort:
    case FieldType::kLong:
      // The record holds the low byte first. SHORT -1 (FF FF) becomes 7F FF, 0 becomes 80 00 and 1
      // becomes 80 01.
      for (uint32_t i = 0; i < p.width; ++i) out[i] = s[p.width - 1 - i];
      out[0] ^= 0x80;
      return;
    case FieldType::kReal: {
      double d;
      std::memcpy(&d, s, 8);
      if (d == 0.0) d = 0.0;  // -0.0 sorts with +0.0
      uint64_t bits;
      std::memcpy(&bits, &d, 8);
      // 1.0 (3FF0...) becomes BFF0..., -1.0 (BFF0...) becomes 400FFF... and -2.0 (C000...) becomes
      // 3FFFFF..., so larger negatives sort lower.
      bits = (bits >> 63) ? ~bits : bits ^ (1ull << 63);
      for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
      return;
    }
  }
}

bool KeyCodec::PartBytes(int part, uint32_t* offset, uint32_t* width) const {
  if (part < 0 || part >= static_cast<int>(parts_.size())) return false;
  uint32_t at = 0;
  for (int i = 0; i < part; ++i) at += parts_[static_cast<size_t>(i)].width;
  *offset = at;
  *width = parts_[static_cast<size_t>(part)].width;
  return true;
}

void KeyCodec::EncodeKey(const uint8_t* record, uint8_t* out) const {
  for (const Part& p : parts_) {
    EncodePart(p, record, out);
    out += p.width;
  }
}

void KeyCodec::EncodeLowerBound(const uint8_t* record, uint8_t* out) const {
  for (const Part& p : parts_) {
    // A zero SHORT would encode as 80 00, behind every negative value; 00 00 is the code of
    // -32768, where the range starts.
    if (PartBlank(p, record))
      std::memset(out, 0, p.width);
    else
      EncodePart(p, record, out);
    out += p.width;
  }
}

void KeyCodec::EncodeEntry(const uint8_t* record, uint64_t seq, uint32_t recno,
                           uint8_t* out) const {
  EncodeKey(record, out);
  out += width_;
  // A 10-byte key with duplicates gives a 22-byte entry: key at 0, sequence at 10, record number
  // at 18.
  if (!unique_) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(seq >> (56 - 8 * i));
    out += 8;
  }
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(recno >> (24 - 8 * i));
}

uint32_t KeyCodec::EntryRecno(const uint8_t* entry) const {
  const uint8_t* p = entry + compare_width();
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace qp::data
