#include "data/file_image.h"

#include <cstring>

#include "data/mapped_regions.h"

namespace qp::data {

namespace {
// Room to grow in place after a mapped load: adding records writes into zero pages of
// the region until the file has doubled.
uint64_t MapCapacity(uint64_t size) {
  return size * 2 + (16u << 20);
}
}  // namespace

Status FileImage::Load(File* file, uint64_t length) {
  Clear();
  uint8_t* region = nullptr;
  if (length > 0 && file->MapPrivate(length, MapCapacity(length), &region).ok()) {
    map_ = region;
    size_ = length;
    capacity_ = MapCapacity(length);
    return Status::Ok();
  }
  buf_.resize(length);
  size_t got = 0;
  Status s = file->ReadAt(0, buf_.data(), length, &got);
  if (s.ok() && got != length) s = Status(Code::kReadFailed, "short read");
  if (!s.ok()) Clear();
  return s;
}

bool FileImage::lost() const {
  return lost_ || (map_ != nullptr && AnyMappingLost() && MappingLost(map_));
}

void FileImage::Resize(size_t n) {
  if (!map_) {
    buf_.resize(n, 0);
    return;
  }
  if (n <= capacity_) {
    if (n > size_) std::memset(map_ + size_, 0, n - size_);
    size_ = n;
    return;
  }
  // Past the region: on in memory of its own (which remembers a loss of the mapping:
  // what was copied out of it is no better).
  ByteBuffer grown;
  grown.resize(n);
  std::memcpy(grown.data(), map_, size_);
  std::memset(grown.data() + size_, 0, n - size_);
  const bool was_lost = lost();
  Clear();
  buf_.swap(grown);
  lost_ = was_lost;
}

void FileImage::AssignZero(size_t n) {
  Clear();
  buf_.assign(n, 0);
}

void FileImage::Clear() {
  if (map_) UnmapRegion(map_, capacity_);
  map_ = nullptr;
  size_ = 0;
  capacity_ = 0;
  lost_ = false;
  ByteBuffer().swap(buf_);
}

}  // namespace qp::data
