#pragma once
// The bytes of an open data file as the record file engine keeps them in memory. Loaded
// by mapping the file privately when its File can (the pages the system holds for the
// file are used as they are, and only a page that changes is copied), otherwise read
// into memory of its own. Changes to the image never reach the file: the engine writes
// the changed pages itself, through the journal.

#include <cstddef>
#include <cstdint>

#include "data/env.h"
#include "data/status.h"

namespace qp::data {

class FileImage {
 public:
  FileImage() = default;
  ~FileImage() { Clear(); }
  FileImage(const FileImage&) = delete;
  FileImage& operator=(const FileImage&) = delete;

  uint8_t* data() { return map_ ? map_ : buf_.data(); }
  const uint8_t* data() const { return map_ ? map_ : buf_.data(); }
  size_t size() const { return map_ ? size_ : buf_.size(); }
  // Whether the image is mapped and another program has shortened the file under it: its
  // lost pages read as zeros and the image can no longer be trusted.
  bool lost() const;

  // The first `length` bytes of `file`, which must hold at least that many (kReadFailed
  // on a failed or short read). Nothing past them is ever looked at.
  Status Load(File* file, uint64_t length);
  // Grows (the new bytes are zero) or shrinks to `n` bytes.
  void Resize(size_t n);
  // `n` zero bytes, in memory of its own.
  void AssignZero(size_t n);
  // Frees everything.
  void Clear();

 private:
  ByteBuffer buf_;          // when read
  uint8_t* map_ = nullptr;  // when mapped
  size_t size_ = 0;         // of the mapped image
  uint64_t capacity_ = 0;   // of the mapped region
  bool lost_ = false;       // the image left a mapping that had lost pages
};

}  // namespace qp::data
