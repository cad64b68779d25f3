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

void AppendKeyList(const std::vector<uint32_t>& recnos, std::vector<uint8_t>* out) {
  size_t at = out->size();
  out->resize(at + 4 + recnos.size() * 4);
  uint8_t* p = out->data() + at;
  PutU32(p, static_cast<uint32_t>(recnos.size()));
  for (size_t i = 0; i < recnos.size(); ++i) PutU32(p + 4 + 4 * i, recnos[i]);
}

void FinishKeyFile(std::vector<uint8_t>* out) {
  uint64_t sum = Checksum64(out->data(), out->size(), 0);
  out->resize(out->size() + 8);
  PutU64(out->data() + out->size() - 8, sum);
}

Status DecodeKeyFile(const std::vector<uint8_t>& bytes, const DataHeader& h, uint64_t key_signature,
                     uint32_t key_count, std::vector<KeyFileList>* lists) {
  const uint8_t* p = bytes.data();
  if (bytes.size() < kHead + 8 || std::memcmp(p, kMagic, 8) != 0 || GetU32(p + 8) != 1)
    return Status(Code::kInvalidKeyFile, "not a key file");
  size_t body = bytes.size() - 8;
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
    if (body - pos < 4) return Status(Code::kInvalidKeyFile, "truncated");
    uint32_t n = GetU32(p + pos);
    pos += 4;
    if ((body - pos) / 4 < n) return Status(Code::kInvalidKeyFile, "truncated");
    lists->push_back({p + pos, n});
    pos += size_t{n} * 4;
  }
  if (pos != body) return Status(Code::kInvalidKeyFile, "trailing bytes");
  return Status::Ok();
}

}  // namespace qp::data
