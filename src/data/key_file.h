#pragma once
// NAME.key: the derived key storage beside NAME.dat, written at a clean close so the
// next open does not have to sort. Per key it lists the record numbers in key order.
// It is trusted only when it carries the data file's id, change counter and the key
// and layout fingerprints, and the data file is not marked dirty; otherwise the keys are
// rebuilt from the records.
//
//   0  "QPKEYS01"          40 u64 key signature
//   8  u32 version (1)     48 u64 layout signature
//   12 u32 key count       56 u32 slot count
//   16 u8[16] file id      60 u32 zero
//   32 u64 change counter  64 per key: u32 n, n x u32 record number
//   end: u64 Checksum64(every byte before it, seed 0)

#include <cstdint>
#include <vector>

#include "data/data_file.h"
#include "data/status.h"

namespace qp::data {

struct KeyFileList {
  const uint8_t* recnos;  // count little-endian u32 values
  uint32_t count;
};

// Starts the bytes of a key file for `h`; add each key with AppendKeyList, then finish.
void BeginKeyFile(const DataHeader& h, uint64_t key_signature, uint32_t key_count,
                  std::vector<uint8_t>* out);
void AppendKeyList(const std::vector<uint32_t>& recnos, std::vector<uint8_t>* out);
void FinishKeyFile(std::vector<uint8_t>* out);

// Checks stamps and checksum and points into `bytes` for each key's list.
// kInvalidKeyFile when damaged or truncated, kKeyFileMustBeRebuilt when it belongs to
// another file, another state of this file, or other key declarations.
Status DecodeKeyFile(const std::vector<uint8_t>& bytes, const DataHeader& h, uint64_t key_signature,
                     uint32_t key_count, std::vector<KeyFileList>* lists);

}  // namespace qp::data
