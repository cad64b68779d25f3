#include "data/journal.h"

#include <algorithm>
#include <cstring>

#include "data/checksum.h"

namespace qp::data {

namespace {
constexpr uint8_t kFrameMagic[4] = {'Q', 'P', 'J', '2'};
constexpr uint8_t kOldFrameMagic[4] = {'Q', 'P', 'J', '1'};
constexpr size_t kFrameHead = kFrameHeadBytes;
constexpr size_t kOldFrameHead = 24;
constexpr uint8_t kHeaderMagic[8] = {'Q', 'P', 'J', 'R', 'N', 'L', '0', '2'};
constexpr uint32_t kJournalVersion = 2;
constexpr size_t kHeaderBytes = 32;
constexpr uint32_t kHeaderPageUsed = kHeaderCopyOffset[1] + kHeaderCopyBytes;

void Append(std::vector<uint8_t>* out, const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  out->insert(out->end(), b, b + n);
}
void AppendU16(std::vector<uint8_t>* out, uint16_t v) {
  uint8_t b[2];
  PutU16(b, v);
  Append(out, b, 2);
}
void AppendU32(std::vector<uint8_t>* out, uint32_t v) {
  uint8_t b[4];
  PutU32(b, v);
  Append(out, b, 4);
}
void AppendU64(std::vector<uint8_t>* out, uint64_t v) {
  uint8_t b[8];
  PutU64(b, v);
  Append(out, b, 8);
}

// Reads fields of a payload, failing softly at its end.
struct Reader {
  const uint8_t* base;
  size_t pos, end;
  bool ok = true;
  bool Need(size_t n) { return ok = ok && end - pos >= n; }
  uint64_t U(int bytes) {
    if (!Need(bytes)) return 0;
    uint64_t v = bytes == 2   ? GetU16(base + pos)
                 : bytes == 4 ? GetU32(base + pos)
                              : GetU64(base + pos);
    pos += bytes;
    return v;
  }
};
}  // namespace

void EncodeJournalHeader(uint64_t salt, std::vector<uint8_t>* out) {
  out->assign(kJournalStart, 0);
  uint8_t* h = out->data();
  std::memcpy(h, kHeaderMagic, 8);
  PutU32(h + 8, kJournalVersion);
  PutU64(h + 16, salt);
  PutU64(h + 24, Checksum64(h, 24, 0));
}

void EncodeFrame(uint64_t salt, uint64_t step, const std::vector<FileStep>& files,
                 std::vector<uint8_t>* out) {
  size_t start = out->size();
  size_t need = kFrameHead + 12;
  for (const FileStep& f : files) need += 64 + f.name.size() + f.pages.size() * (12 + kPageSize);
  out->reserve(start + need);
  out->resize(start + kFrameHead);
  AppendU64(out, step);
  AppendU32(out, static_cast<uint32_t>(files.size()));
  for (const FileStep& f : files) {
    AppendU16(out, static_cast<uint16_t>(f.name.size()));
    Append(out, f.name.data(), f.name.size());
    Append(out, f.id.data(), f.id.size());
    AppendU64(out, f.counter_before);
    AppendU64(out, f.counter_after);
    AppendU64(out, f.length);
    AppendU32(out, static_cast<uint32_t>(f.pages.size()));
    for (uint32_t page : f.pages) {
      uint64_t off = uint64_t{page} * kPageSize;
      uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kPageSize, f.length - off));
      // The header page holds only its two header copies; the rest of it stays zero.
      if (page == 0) n = std::min(n, kHeaderPageUsed);
      AppendU64(out, page);
      AppendU32(out, n);
      Append(out, f.image + off, n);
    }
  }
  uint64_t len = out->size() - start - kFrameHead;
  uint8_t* h = out->data() + start;
  std::memcpy(h, kFrameMagic, 4);
  PutU32(h + 4, 0);
  PutU64(h + 8, salt);
  PutU64(h + 16, len);
  PutU64(h + 24, Checksum64(h + kFrameHead, len, len ^ salt));
}

namespace {

constexpr size_t kPiece = 1u << 20;  // bytes read at a time when checking a frame

// The journal's bytes from its start, read as far as they are needed.
struct JournalReader {
  File* file;
  uint64_t size;
  ByteBuffer* bytes;

  // Makes *bytes hold at least the first n bytes (n <= size).
  Status Have(uint64_t n) {
    const size_t had = bytes->size();
    if (had >= n) return Status::Ok();
    bytes->resize(n);
    size_t got = 0;
    Status s = file->ReadAt(had, bytes->data() + had, n - had, &got);
    if (s.ok() && got != n - had) s = Status(Code::kReadFailed, "journal: short read");
    return s;
  }

  // Checksum64 of the `len` bytes at `at`, read a piece at a time: a frame is checked
  // before memory is given to it, so a length that the file only pretends to hold costs
  // no memory.
  Status ChecksumOf(uint64_t at, uint64_t len, uint64_t seed, uint64_t* sum) {
    Checksum64Stream stream(seed);
    std::vector<uint8_t> piece(std::min<uint64_t>(len, kPiece));
    for (uint64_t done = 0; done < len;) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(len - done, piece.size()));
      size_t got = 0;
      Status s = file->ReadAt(at + done, piece.data(), n, &got);
      if (s.ok() && got != n) s = Status(Code::kReadFailed, "journal: short read");
      if (!s.ok()) return s;
      stream.Update(piece.data(), n);
      done += n;
    }
    *sum = stream.Value();
    return Status::Ok();
  }
};

// The payload of a frame that passed its checksum; false when it is malformed.
bool DecodePayload(const ByteBuffer& bytes, size_t start, size_t end, JournalFrame* frame) {
  Reader r{bytes.data(), start, end};
  frame->step = r.U(8);
  const uint64_t nfiles = r.U(4);
  for (uint64_t i = 0; i < nfiles && r.ok; ++i) {
    JournalFilePart part;
    const uint64_t name_len = r.U(2);
    if (!r.Need(name_len + 16)) break;
    part.name.assign(reinterpret_cast<const char*>(bytes.data() + r.pos), name_len);
    std::memcpy(part.id.data(), bytes.data() + r.pos + name_len, 16);
    r.pos += name_len + 16;
    part.counter_before = r.U(8);
    part.counter_after = r.U(8);
    part.length = r.U(8);
    const uint64_t npages = r.U(4);
    for (uint64_t j = 0; j < npages && r.ok; ++j) {
      JournalPage page;
      page.index = r.U(8);
      page.size = static_cast<uint32_t>(r.U(4));
      if (page.size > kPageSize || !r.Need(page.size)) break;
      page.offset = r.pos;
      r.pos += page.size;
      part.pages.push_back(page);
    }
    frame->files.push_back(std::move(part));
  }
  return r.ok && r.pos == r.end;
}

// The committed frames from `pos` on, of the current layout (salted) or of the first one.
Status ReadFramesFrom(JournalReader& in, uint64_t pos, bool old, uint64_t salt,
                      std::vector<JournalFrame>* frames) {
  const size_t head = old ? kOldFrameHead : kFrameHead;
  while (pos <= in.size && in.size - pos >= head) {
    Status s = in.Have(pos + head);
    if (!s.ok()) return s;
    const uint8_t* h = in.bytes->data() + pos;
    if (std::memcmp(h, old ? kOldFrameMagic : kFrameMagic, 4) != 0) break;
    if (!old && GetU64(h + 8) != salt) break;  // left from before a checkpoint
    const uint64_t len = GetU64(h + head - 16);
    const uint64_t want = GetU64(h + head - 8);
    if (len > in.size - pos - head) break;
    uint64_t sum = 0;
    s = in.ChecksumOf(pos + head, len, old ? len : len ^ salt, &sum);
    if (s.ok() && sum == want) s = in.Have(pos + head + len);
    if (!s.ok()) return s;
    if (sum != want) break;
    JournalFrame frame;
    if (!DecodePayload(*in.bytes, pos + head, pos + head + len, &frame))
      break;  // checksummed yet malformed: stop here
    frames->push_back(std::move(frame));
    pos += head + len;
  }
  return Status::Ok();
}
}  // namespace

Status ReadJournal(File* file, JournalKind* kind, uint64_t* salt, ByteBuffer* bytes,
                   std::vector<JournalFrame>* frames) {
  frames->clear();
  bytes->clear();
  *salt = 0;
  uint64_t size = 0;
  Status s = file->Size(&size);
  JournalReader in{file, size, bytes};
  if (s.ok()) s = in.Have(std::min<uint64_t>(size, kJournalStart));
  if (!s.ok()) return s;
  const uint8_t* h = bytes->data();
  if (size >= kOldFrameHead && std::memcmp(h, kOldFrameMagic, 4) == 0) {
    *kind = JournalKind::kOld;
    return ReadFramesFrom(in, 0, true, 0, frames);
  }
  if (size >= kHeaderBytes && std::memcmp(h, kHeaderMagic, 8) == 0 &&
      GetU32(h + 8) == kJournalVersion && GetU64(h + 24) == Checksum64(h, 24, 0)) {
    *kind = JournalKind::kCurrent;
    *salt = GetU64(h + 16);
    return ReadFramesFrom(in, kJournalStart, false, *salt, frames);
  }
  // Frames are written only under a header already synced: behind a header page of
  // zeros nothing was ever committed.
  const bool zero = std::all_of(bytes->begin(), bytes->end(), [](uint8_t b) { return b == 0; });
  *kind = zero ? JournalKind::kEmpty : JournalKind::kForeign;
  return Status::Ok();
}

}  // namespace qp::data
