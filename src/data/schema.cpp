/*
 * Adds up key widths and reduces a file declaration to two 64-bit fingerprints, one of the record
 * layout and one of the keys.
 */
#include "data/schema.h"

namespace qp::data {

uint32_t FileDef::KeyWidth(int key) const {
  uint32_t w = 0;
  // at() throws std::out_of_range for a key or component index outside its list.
  for (int f : keys.at(key).components) w += fields.at(f).width;
  return w;
}

namespace {
// FNV-1a, 64 bit: enough to tell one declaration from another.
void Mix(uint64_t& h, const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) {
    h ^= b[i];
    h *= 1099511628211ull;
  }
}
void MixU32(uint64_t& h, uint32_t v) {
  // Low byte first whatever the machine's byte order, so a stored signature compares equal
  // elsewhere.
  unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  Mix(h, b, 4);
}
}  // namespace

uint64_t FileDef::LayoutSignature() const {
  uint64_t h = 1469598103934665603ull;
  MixU32(h, record_size);
  MixU32(h, static_cast<uint32_t>(fields.size()));
  // Names are not mixed in, so renaming a field keeps the signature.
  for (const FieldDef& f : fields) {
    MixU32(h, static_cast<uint32_t>(f.type));
    MixU32(h, f.offset);
    MixU32(h, f.width);
  }
  return h;
}

uint64_t FileDef::KeySignature() const {
  uint64_t h = 1469598103934665603ull;
  MixU32(h, static_cast<uint32_t>(keys.size()));
  for (const KeyDef& k : keys) {
    MixU32(h, k.unique ? 1 : 0);
    // The count separates neighbouring keys: {1,2},{3} and {1},{2,3} mix different values.
    MixU32(h, static_cast<uint32_t>(k.components.size()));
    for (int c : k.components) MixU32(h, static_cast<uint32_t>(c));
  }
  return h;
}

}  // namespace qp::data
