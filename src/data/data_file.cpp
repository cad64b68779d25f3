/*
 * Converts the headers and slots of a data file to and from their checksummed byte layouts, in
 * memory the caller supplies, and makes new file ids. The header page has room for two copies; a
 * header goes to the one picked by its sequence number modulo 2, so raising the number by one for
 * each write leaves the previous header intact. Reading takes the valid copy with the higher
 * number.
 */
#include "data/data_file.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>

#include "data/checksum.h"

namespace qp::data {

namespace {
constexpr char kMagic[8] = {'Q', 'P', 'L', 'E', 'D', 'G', 'R', '1'};
constexpr uint32_t kVersion = 1;

// May return false with *h already filled, so the caller must look at the result first. The
// checksum at byte 120 covers the 120 bytes before it.
bool DecodeCopy(const uint8_t* p, DataHeader* h) {
  if (std::memcmp(p, kMagic, 8) != 0) return false;
  if (GetU64(p + 120) != Checksum64(p, 120, 0)) return false;
  if (GetU32(p + 8) != kVersion || GetU32(p + 12) != kHeaderCopyBytes) return false;
  h->header_seq = GetU64(p + 16);
  std::memcpy(h->id.data(), p + 24, 16);
  h->change_counter = GetU64(p + 40);
  h->layout_signature = GetU64(p + 48);
  h->record_size = GetU32(p + 56);
  h->slot_size = GetU32(p + 60);
  h->slot_count = GetU32(p + 64);
  h->dirty = (GetU32(p + 68) & 1) != 0;
  h->next_seq = GetU64(p + 72);
  h->key_signature = GetU64(p + 80);
  return h->slot_size == h->record_size + kSlotOverhead;
}
}  // namespace

// Touches one copy only. Bytes 88 to 119 stay zero but are covered by the checksum.
void EncodeHeader(const DataHeader& h, uint8_t* page) {
  uint8_t* p = page + kHeaderCopyOffset[h.header_seq % 2];
  std::memset(p, 0, kHeaderCopyBytes);
  std::memcpy(p, kMagic, 8);
  PutU32(p + 8, kVersion);
  PutU32(p + 12, kHeaderCopyBytes);
  PutU64(p + 16, h.header_seq);
  std::memcpy(p + 24, h.id.data(), 16);
  PutU64(p + 40, h.change_counter);
  PutU64(p + 48, h.layout_signature);
  PutU32(p + 56, h.record_size);
  PutU32(p + 60, h.slot_size);
  PutU32(p + 64, h.slot_count);
  PutU32(p + 68, h.dirty ? 1 : 0);
  PutU64(p + 72, h.next_seq);
  PutU64(p + 80, h.key_signature);
  PutU64(p + 120, Checksum64(p, 120, 0));
}

Status DecodeHeader(const uint8_t* page, size_t size, DataHeader* h) {
  if (size < kPageSize) return Status(Code::kInvalidDataFile, "shorter than its header");
  DataHeader a, b;
  bool va = DecodeCopy(page + kHeaderCopyOffset[0], &a);
  bool vb = DecodeCopy(page + kHeaderCopyOffset[1], &b);
  // If writing header 7 (copy 1) was torn, header 6 in copy 0 still decodes and is used.
  if (va && (!vb || a.header_seq > b.header_seq)) {
    *h = a;
  } else if (vb) {
    *h = b;
  } else {
    return Status(Code::kInvalidDataFile, "no valid header");
  }
  return Status::Ok();
}

// A null record gives a zeroed body.
void EncodeSlot(uint8_t* slot, uint32_t slot_size, uint32_t recno, uint8_t status, uint64_t seq,
                const uint8_t* record) {
  slot[4] = status;
  slot[5] = slot[6] = slot[7] = 0;
  PutU64(slot + 8, seq);
  if (record != nullptr)
    std::memcpy(slot + kSlotOverhead, record, slot_size - kSlotOverhead);
  else
    std::memset(slot + kSlotOverhead, 0, slot_size - kSlotOverhead);
  // Comes last because it covers everything after itself. The record number is the seed, so a slot
  // copied to another position fails SlotValid.
  PutU32(slot, static_cast<uint32_t>(Checksum64(slot + 4, slot_size - 4, recno)));
}

bool SlotValid(const uint8_t* slot, uint32_t slot_size, uint32_t recno) {
  return GetU32(slot) == static_cast<uint32_t>(Checksum64(slot + 4, slot_size - 4, recno)) &&
         slot[4] <= kSlotUsed;
}

uint64_t SlotSeq(const uint8_t* slot) {
  return GetU64(slot + 8);
}

FileId NewFileId() {
  std::random_device rd;
  std::seed_seq seq{
      rd(),
      rd(),
      rd(),
      rd(),
      static_cast<unsigned>(::getpid()),
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
  std::mt19937_64 gen(seq);
  FileId id;
  // Each pass fills 8 bytes, so the id's size must be a multiple of 8.
  for (size_t i = 0; i < id.size(); i += 8) {
    uint64_t v = gen();
    std::memcpy(id.data() + i, &v, 8);
  }
  return id;
}

}  // namespace qp::data
