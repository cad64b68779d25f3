#pragma once
// NAME.key: the derived key storage beside NAME.dat, written at a clean close so the
// next open neither sorts nor visits the records: per key it holds the index entries
// (key bytes, insertion sequence, record number; see key_codec.h) in key order.
// It is trusted only when it carries the data file's id, change counter and the key
// and layout fingerprints, and the data file is not marked dirty; otherwise the keys are
// rebuilt from the records.
//
//   0  "QPKEYS01"          40 u64 key signature
//   8  u32 version (1)     48 u64 layout signature
//   12 u32 key count       56 u32 slot count
//   16 u8[16] file id      60 u32 zero
//   32 u64 change counter  64 per key: u32 entry width w, u32 n, n x w entry bytes
//   end: u64 Checksum64(every byte before it, seed 0)

#include <cstdint>
#include <vector>

#include "data/data_file.h"
#include "data/env.h"
#include "data/key_index.h"
#include "data/status.h"

namespace qp::data {

// Bytes of a key file besides its entries and per-key counts: the head and the checksum.
inline constexpr uint64_t kKeyFileOverhead = 64 + 8;

struct KeyFileList {
  const uint8_t* entries;  // count entries of width bytes, in key order
  uint32_t width;
  uint32_t count;
};

// Starts the bytes of a key file for `h`; add each key with AppendKeyList, then finish.
void BeginKeyFile(const DataHeader& h, uint64_t key_signature, uint32_t key_count,
                  std::vector<uint8_t>* out);
void AppendKeyList(const KeyIndex& index, std::vector<uint8_t>* out);
void FinishKeyFile(std::vector<uint8_t>* out);

// Checks stamps and checksum and points into the `size` bytes at `p` for each key's entries;
// `widths` are the entry widths the key declarations give. kInvalidKeyFile when damaged or
// truncated, kKeyFileMustBeRebuilt when it belongs to another file, another state of this file, or
// other key declarations.
Status DecodeKeyFile(const uint8_t* p, size_t size, const DataHeader& h, uint64_t key_signature,
                     const std::vector<uint32_t>& widths, std::vector<KeyFileList>* lists);

}  // namespace qp::data
