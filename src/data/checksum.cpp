#include "data/checksum.h"

#include <cstring>
#include <initializer_list>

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

uint64_t Checksum64(const void* data, size_t n, uint64_t seed) {
  const auto* p = static_cast<const uint8_t*>(data);
  const size_t total = n;
  uint64_t h;
  if (n >= 32) {
    uint64_t v0 = seed + kP1 + kP2, v1 = seed + kP2, v2 = seed, v3 = seed - kP1;
    while (n >= 32) {
      v0 = Round(v0, Word(p));
      v1 = Round(v1, Word(p + 8));
      v2 = Round(v2, Word(p + 16));
      v3 = Round(v3, Word(p + 24));
      p += 32;
      n -= 32;
    }
    h = Rotl(v0, 1) + Rotl(v1, 7) + Rotl(v2, 12) + Rotl(v3, 18);
    for (uint64_t v : {v0, v1, v2, v3}) h = (h ^ Round(0, v)) * kP1 + kP4;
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

}  // namespace qp::data
