#pragma once
// The physical form of NAME.dat (see docs/file-format.md): a 4096-byte header page
// holding two alternating header copies, then one fixed-size slot per record number.
//
// Slot (16 + record_size bytes) at kSlotsStart + (recno - 1) * slot_size:
//   u32 check     low 32 bits of Checksum64(bytes 4.., seed = recno)
//   u8  status    0 free, 1 in use
//   u8[3]         zero
//   u64 sequence  insertion sequence of the record (0 when free)
//   record bytes  (zero when free)

#include <array>
#include <cstdint>
#include <vector>

#include "data/status.h"

namespace qp::data {

inline constexpr uint32_t kPageSize = 4096;
inline constexpr uint32_t kSlotsStart = kPageSize;
inline constexpr uint32_t kHeaderCopyBytes = 128;
inline constexpr uint32_t kHeaderCopyOffset[2] = {0, 512};
inline constexpr uint32_t kSlotOverhead = 16;
inline constexpr uint8_t kSlotFree = 0;
inline constexpr uint8_t kSlotUsed = 1;

using FileId = std::array<uint8_t, 16>;

struct DataHeader {
  uint64_t header_seq = 0;      // which copy is newer; copy index = header_seq % 2
  FileId id{};                  // made at Create, never changed
  uint64_t change_counter = 0;  // +1 for every committed step that changed the file
  uint64_t layout_signature = 0;
  uint64_t key_signature = 0;  // informational
  uint32_t record_size = 0;
  uint32_t slot_size = 0;
  uint32_t slot_count = 0;
  bool dirty = false;     // changed since the key file was last written
  uint64_t next_seq = 1;  // insertion sequence for the next added record
};

// Writes header copy `h.header_seq % 2` into the header page `page` (kPageSize bytes).
void EncodeHeader(const DataHeader& h, uint8_t* page);
// Reads the newest valid copy from `page` (at least kPageSize bytes).
// kInvalidDataFile when neither copy is valid.
Status DecodeHeader(const uint8_t* page, size_t size, DataHeader* h);

inline uint64_t SlotOffset(uint32_t slot_size, uint32_t recno) {
  return kSlotsStart + uint64_t{recno - 1} * slot_size;
}
// Fills a slot (slot_size bytes) and its check value.
void EncodeSlot(uint8_t* slot, uint32_t slot_size, uint32_t recno, uint8_t status, uint64_t seq,
                const uint8_t* record);
bool SlotValid(const uint8_t* slot, uint32_t slot_size, uint32_t recno);
inline uint8_t SlotStatus(const uint8_t* slot) {
  return slot[4];
}
uint64_t SlotSeq(const uint8_t* slot);
inline const uint8_t* SlotRecord(const uint8_t* slot) {
  return slot + kSlotOverhead;
}

// A fresh random file id.
FileId NewFileId();

}  // namespace qp::data
