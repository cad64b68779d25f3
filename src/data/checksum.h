#pragma once
// The checksum of every header, slot, key file and journal frame: a 64-bit hash over
// bytes, fast enough to check a million slots at a rebuild. Not cryptographic; it
// catches torn writes, flipped bytes and stray data. The exact algorithm is written
// down in docs/file-format.md so other programs can check the files too.

#include <cstddef>
#include <cstdint>

namespace qp::data {

uint64_t Checksum64(const void* data, size_t n, uint64_t seed);

// The same value over bytes that arrive in pieces (a journal frame read a piece at a
// time): Value() after Update(a), Update(b) equals Checksum64 of a followed by b.
class Checksum64Stream {
 public:
  explicit Checksum64Stream(uint64_t seed);
  void Update(const void* data, size_t n);
  uint64_t Value() const;

 private:
  uint64_t lanes_[4];  // the four lanes that take the bytes in stripes of 32
  uint64_t seed_;
  uint64_t total_ = 0;
  uint8_t held_[32];  // the start of a stripe not yet complete
  size_t held_n_ = 0;
};

// Little-endian helpers shared by the file formats.
inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutU64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint16_t GetU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t GetU32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
inline uint64_t GetU64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace qp::data
