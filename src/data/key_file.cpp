#include "data/key_file.h"

#include <cstring>

#include "data/checksum.h"

namespace qp::data {

namespace {
constexpr char kMagic[8] = {'Q', 'P', 'K', 'E', 'Y', 'S', '0', '1'};
constexpr size_t kHead = 64;
}  // namespace

void BeginKeyFile(const DataHeader& h, uint64_t key_signature, uint32_t key_count,
                  std::vector<uint8_t>* out) {
  out->assign(kHead, 0);
  uint8_t* p = out->data();
  std::memcpy(p, kMagic, 8);
  PutU32(p + 8, 1);
  PutU32(p + 12, key_count);
  std::memcpy(p + 16, h.id.data(), 16);
  PutU64(p + 32, h.change_counter);
  PutU64(p + 40, key_signature);
  PutU64(p + 48, h.layout_signature);
  PutU32(p + 56, h.slot_count);
}

void AppendKeyList(const KeyIndex& index, std::vector<uint8_t>* out) {
  const uint32_t w = index.entry_width();
  size_t at = out->size();
  out->resize(at + 8 + index.size() * w);
  uint8_t* p = out->data() + at;
  PutU32(p, w);
  PutU32(p + 4, static_cast<uint32_t>(index.size()));
  p += 8;
  for (uint32_t leaf = 0; leaf < index.leaf_count(); ++leaf) {
    uint32_t n = index.leaf_size(leaf);
    std::memcpy(p, index.At(KeyIndex::Pos{leaf, 0}), size_t{n} * w);
    p += size_t{n} * w;
  }
}

void FinishKeyFile(std::vector<uint8_t>* out) {
  uint64_t sum = Checksum64(out->data(), out->size(), 0);
  out->resize(out->size() + 8);
  PutU64(out->data() + out->size() - 8, sum);
}

Status DecodeKeyFile(const uint8_t* p, size_t size, const DataHeader& h, uint64_t key_signature,
                     const std::vector<uint32_t>& widths, std::vector<KeyFileList>* lists) {
  const uint32_t key_count = static_cast<uint32_t>(widths.size());
  if (size < kHead + 8 || std::memcmp(p, kMagic, 8) != 0 || GetU32(p + 8) != 1)
    return Status(Code::kInvalidKeyFile, "not a key file");
  size_t body = size - 8;
  if (GetU64(p + body) != Checksum64(p, body, 0)) return Status(Code::kInvalidKeyFile, "checksum");
  if (std::memcmp(p + 16, h.id.data(), 16) != 0)
    return Status(Code::kKeyFileMustBeRebuilt, "key file of another data file");
  if (GetU64(p + 32) != h.change_counter || GetU32(p + 56) != h.slot_count)
    return Status(Code::kKeyFileMustBeRebuilt, "key file of another state of the data file");
  if (GetU32(p + 12) != key_count || GetU64(p + 40) != key_signature ||
      GetU64(p + 48) != h.layout_signature)
    return Status(Code::kKeyFileMustBeRebuilt, "key file of other key declarations");
  lists->clear();
  size_t pos = kHead;
  for (uint32_t k = 0; k < key_count; ++k) {
    if (body - pos < 8) return Status(Code::kInvalidKeyFile, "truncated");
    uint32_t w = GetU32(p + pos), n = GetU32(p + pos + 4);
    pos += 8;
    if (w != widths[k]) return Status(Code::kKeyFileMustBeRebuilt, "other key widths");
    if ((body - pos) / w < n) return Status(Code::kInvalidKeyFile, "truncated");
    lists->push_back({p + pos, w, n});
    pos += size_t{n} * w;
  }
  if (pos != body) return Status(Code::kInvalidKeyFile, "trailing bytes");
  return Status::Ok();
}

}  // namespace qp::data
