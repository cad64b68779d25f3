#pragma once
// The byte encoding of one record field: SHORT and LONG as signed little-endian
// integers, REAL as a little-endian IEEE 754 double, STRING(n) as n blank-padded bytes.
// Written out byte by byte, so the layout never depends on the compiler's struct
// layout or on the machine's byte order.

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "data/fixed_string.h"
#include "data/schema.h"

namespace qp::data {

template <class T>
struct FieldCodec;

namespace internal {
template <class U>
void PutLittle(uint8_t* p, U v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
template <class U>
U GetLittle(const uint8_t* p, int bytes) {
  U v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<U>(p[i]) << (8 * i);
  return v;
}
}  // namespace internal

// SHORT and LONG: signed integers, little-endian.
template <class I, FieldType T>
struct IntegerCodec {
  using U = std::make_unsigned_t<I>;
  static constexpr FieldType kType = T;
  static constexpr uint32_t kWidth = sizeof(I);
  static void Put(uint8_t* p, I v) { internal::PutLittle(p, static_cast<U>(v), sizeof(I)); }
  static void Get(const uint8_t* p, I* v) {
    *v = static_cast<I>(internal::GetLittle<U>(p, sizeof(I)));
  }
};

template <>
struct FieldCodec<int16_t> : IntegerCodec<int16_t, FieldType::kShort> {};
template <>
struct FieldCodec<int32_t> : IntegerCodec<int32_t, FieldType::kLong> {};

template <>
struct FieldCodec<double> {
  static constexpr FieldType kType = FieldType::kReal;
  static constexpr uint32_t kWidth = 8;
  static void Put(uint8_t* p, double v) { internal::PutLittle(p, std::bit_cast<uint64_t>(v), 8); }
  static void Get(const uint8_t* p, double* v) {
    *v = std::bit_cast<double>(internal::GetLittle<uint64_t>(p, 8));
  }
};

template <std::size_t N>
struct FieldCodec<FixedString<N>> {
  static constexpr FieldType kType = FieldType::kString;
  static constexpr uint32_t kWidth = N;
  static void Put(uint8_t* p, const FixedString<N>& v) { std::memcpy(p, v.data(), N); }
  static void Get(const uint8_t* p, FixedString<N>* v) { std::memcpy(v->data(), p, N); }
};

// Encode/Decode of a whole record: Rec::Fields(rec, visitor) names every field in
// record order; each field starts where the previous one ends.
template <class Rec>
void Encode(const Rec& rec, uint8_t* out) {
  uint32_t at = 0;
  Rec::Fields(rec, [&](const char*, const auto& field) {
    using Codec = FieldCodec<std::remove_cvref_t<decltype(field)>>;
    Codec::Put(out + at, field);
    at += Codec::kWidth;
  });
}

template <class Rec>
void Decode(const uint8_t* in, Rec* rec) {
  uint32_t at = 0;
  Rec::Fields(*rec, [&](const char*, auto& field) {
    using Codec = FieldCodec<std::remove_cvref_t<decltype(field)>>;
    Codec::Get(in + at, &field);
    at += Codec::kWidth;
  });
}

}  // namespace qp::data
