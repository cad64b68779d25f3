#pragma once
// NAME.key: the derived key storage beside NAME.dat, written at a clean close and after
// a rebuild, so that the next open neither sorts nor visits the records: per key the
// index entries (key bytes, insertion sequence, record number; see key_codec.h) in key
// order, in blocks of KeyIndex::LeafCapacity entries, and a directory with each block's
// checksum and first compare bytes, so that opening reads the head and the directory
// only and a block is checked when it is first read. The head also keeps the number of
// records in use and the free record numbers, so that the slots need not be visited
// either. The file is trusted only when it carries the data file's id, change counter,
// slot count and the key and layout fingerprints, and the data file is not marked dirty;
// otherwise the keys are rebuilt from the records.
//
//   0  "QPKEYS02"              72 u64 directory offset D
//   8  u32 version (2)         80 u64 directory bytes L
//   12 u32 key count K         88 u64 Checksum64(the directory, seed 0)
//   16 u8[16] file id          96 per key (24 bytes): u32 entry width w, u32 entry count
//   32 u64 change counter         n, u32 entries per block c, u32 zero, u64 offset of the
//   40 u64 key signature          key's n x w entry bytes
//   48 u64 layout signature    then F x u32 free record numbers (the next one reused last)
//   56 u32 slot count          then u64 Checksum64(every head byte before it, seed 0)
//   60 u32 records in use      entries: anywhere between the head and D
//   64 u32 free records F      directory at D: per key, u64 checksum of each block (seed
//   68 u32 zero                   0), then each block's first w - 4 bytes; the file ends
//                                 at D + L
//
// The first version ("QPKEYS01": the head up to offset 64, each key's width, count and
// entries, a checksum of all) is still decoded in full (DecodeKeyFile), for the check.

#include <cstdint>
#include <string>
#include <vector>

#include "data/checksum.h"
#include "data/data_file.h"
#include "data/env.h"
#include "data/key_index.h"
#include "data/status.h"

namespace qp::data {

// Where one key's entries lie in a key file, and (version 2) its directory.
struct KeyFileList {
  const uint8_t* entries;  // count entries of width bytes, in key order
  uint32_t width;
  uint32_t count;
  std::vector<uint64_t> sums;  // per block of KeyIndex::LeafCapacity(width) entries
  const uint8_t* firsts = nullptr;  // per block, its first width - 4 bytes
};

// What the head of a key file says besides the keys.
struct KeyFileHead {
  uint32_t records = 0;         // records in use
  std::vector<uint32_t> free;   // the free record numbers, in the order of reuse
};

// Checks what can be checked without reading the entries (magic, stamps, the head's and
// the directory's checksums, the places of the entries, the free list) and points into
// the `size` bytes at `p` for each key; `widths` are the entry widths the key
// declarations give. kInvalidKeyFile when damaged or truncated, kKeyFileMustBeRebuilt
// when it belongs to another file, another state of this file, other key declarations,
// or is of the first version. The blocks are for the caller to check when read (their
// checksum and order: KeyIndex::LoadBlocks).
Status DecodeKeyFileHead(const uint8_t* p, size_t size, const DataHeader& h,
                         uint64_t key_signature, const std::vector<uint32_t>& widths,
                         KeyFileHead* head, std::vector<KeyFileList>* lists);

// Everything: DecodeKeyFileHead and then every block (checksum, order within and between
// blocks); a key file of the first version by its checksum. `head` may be null.
Status DecodeKeyFile(const uint8_t* p, size_t size, const DataHeader& h, uint64_t key_signature,
                     const std::vector<uint32_t>& widths, std::vector<KeyFileList>* lists,
                     KeyFileHead* head = nullptr);

// For tests and fuzzing, as a faulty writer would: makes the checksums of a key file of
// this version right again after its bytes were changed (each block's checksum and first
// compare bytes as its entries now are, the directory's checksum, the head's). False,
// with nothing changed, when the head does not describe the bytes.
bool ResealKeyFile(std::vector<uint8_t>* bytes);

// Writes a key file for the data file of header `h` through `file` (from offset 0),
// a key at a time, with little memory of its own: Begin, then for every key in
// declaration order AddKey and its entries in key order (Add, or AddIndex for a whole
// index), then Finish. Each failed write is returned by the call that made it.
class KeyFileWriter {
 public:
  KeyFileWriter(File* file, const DataHeader& h, uint64_t key_signature,
                const std::vector<uint32_t>& widths, uint32_t records,
                const std::vector<uint32_t>& free);
  [[nodiscard]] Status AddKey();
  // `n` entries of the key's width, in key order after those added before.
  [[nodiscard]] Status Add(const uint8_t* entries, uint64_t n = 1);
  // Every entry of `index`, which must hold no damaged leaf (KeyIndex::VerifyAll).
  [[nodiscard]] Status AddIndex(const KeyIndex& index);
  // The directory and the head; then the file holds a whole key file (not yet synced).
  [[nodiscard]] Status Finish();
  // Bytes of the head for `keys` keys and `free` free records.
  static uint64_t HeadBytes(size_t keys, size_t free);

 private:
  [[nodiscard]] Status Flush();
  [[nodiscard]] Status EndKey();

  File* file_;
  std::vector<uint8_t> head_;
  std::vector<uint32_t> widths_;
  int key_ = -1;        // the key being written
  uint64_t offset_;     // where the next entry bytes go in the file
  uint64_t count_ = 0;  // entries of the key so far
  uint32_t in_block_ = 0;   // entries of the block being filled
  uint32_t capacity_ = 0;   // entries per block of the key
  uint64_t key_offset_ = 0;
  std::vector<uint8_t> buffer_;  // entry bytes not yet written: whole blocks, then the
                                 // block being filled
  uint64_t buffer_at_ = 0;       // the file offset of buffer_
  std::vector<std::vector<uint64_t>> sums_;
  std::vector<std::vector<uint8_t>> firsts_;
};

}  // namespace qp::data
