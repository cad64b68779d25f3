#include "data/checksum.h"

#include <algorithm>
#include <cstring>

namespace qp::data {

namespace {
constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kP3 = 0x165667B19E3779F9ull;
constexpr uint64_t kP4 = 0x85EBCA77C2B2AE63ull;

inline uint64_t Rotl(uint64_t x, int r) {
  return (x << r) | (x >> (64 - r));
}
inline uint64_t Word(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);  // the platform is little-endian
  return v;
}
inline uint64_t Round(uint64_t acc, uint64_t w) {
  return Rotl(acc + w * kP2, 31) * kP1;
}
}  // namespace

namespace {
// The four lanes that take the input in stripes of 32 bytes, as they start.
void StartLanes(uint64_t seed, uint64_t* v) {
  v[0] = seed + kP1 + kP2, v[1] = seed + kP2, v[2] = seed, v[3] = seed - kP1;
}

// Takes the whole stripes at *p into the lanes, leaving the rest (fewer than 32 bytes).
inline void TakeStripes(uint64_t* v, const uint8_t** p, size_t* n) {
  while (*n >= 32) {
    for (int i = 0; i < 4; ++i) v[i] = Round(v[i], Word(*p + 8 * i));
    *p += 32;
    *n -= 32;
  }
}

// The value of `total` bytes whose stripes went into the lanes and whose last n < 32
// bytes are at p.
uint64_t Finish(const uint64_t* v, uint64_t seed, uint64_t total, const uint8_t* p, size_t n) {
  uint64_t h;
  if (total >= 32) {
    h = Rotl(v[0], 1) + Rotl(v[1], 7) + Rotl(v[2], 12) + Rotl(v[3], 18);
    for (int i = 0; i < 4; ++i) h = (h ^ Round(0, v[i])) * kP1 + kP4;
  } else {
    h = seed + kP3;
  }
  h += total;
  while (n >= 8) {
    h = Rotl(h ^ Round(0, Word(p)), 27) * kP1 + kP4;
    p += 8;
    n -= 8;
  }
  while (n > 0) {
    h = Rotl(h ^ (*p * kP3), 11) * kP1;
    ++p;
    --n;
  }
  h ^= h >> 33;
  h *= kP2;
  h ^= h >> 29;
  h *= kP3;
  h ^= h >> 32;
  return h;
}
}  // namespace

uint64_t Checksum64(const void* data, size_t n, uint64_t seed) {
  const auto* p = static_cast<const uint8_t*>(data);
  const size_t total = n;
  uint64_t lanes[4];
  StartLanes(seed, lanes);
  TakeStripes(lanes, &p, &n);
  return Finish(lanes, seed, total, p, n);
}

Checksum64Stream::Checksum64Stream(uint64_t seed) : seed_(seed) {
  StartLanes(seed, lanes_);
}

void Checksum64Stream::Update(const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  total_ += n;
  if (held_n_ > 0) {
    const size_t take = std::min(n, sizeof held_ - held_n_);
    std::memcpy(held_ + held_n_, p, take);
    held_n_ += take;
    p += take;
    n -= take;
    if (held_n_ < sizeof held_) return;
    const uint8_t* h = held_;
    TakeStripes(lanes_, &h, &held_n_);
  }
  TakeStripes(lanes_, &p, &n);
  std::memcpy(held_, p, n);
  held_n_ = n;
}

uint64_t Checksum64Stream::Value() const {
  return Finish(lanes_, seed_, total_, held_, held_n_);
}

}  // namespace qp::data
