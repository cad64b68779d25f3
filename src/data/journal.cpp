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

constexpr size_t kPiece = 64u << 10;  // bytes read at a time while a frame is checked

// The payload of one frame, read from the journal file a piece at a time into its
// checksum: fields are taken as they come, so that a payload whose structure does not
// fit its length is given up at the first field that shows it, and nothing is held but
// the piece being read. Fails softly: past the payload's end or after a read error every
// field reads as 0 and ok() is false.
class PayloadReader {
 public:
  PayloadReader(File* file, uint64_t at, uint64_t len, uint64_t seed)
      : file_(file), next_(at), end_(at + len), sum_(seed) {}

  bool ok() const { return ok_; }
  const Status& status() const { return status_; }
  // The journal offset of the next byte to be taken.
  uint64_t pos() const { return next_ - (have_ - used_); }

  uint64_t U(int bytes) {
    uint8_t b[8] = {};
    if (!Take(b, static_cast<size_t>(bytes))) return 0;
    return bytes == 2 ? GetU16(b) : bytes == 4 ? GetU32(b) : GetU64(b);
  }
  bool Take(void* out, size_t n) {
    auto* o = static_cast<uint8_t*>(out);
    while (ok_ && n > 0) {
      if (used_ == have_ && !Fill()) break;
      const size_t k = std::min(n, have_ - used_);
      if (o != nullptr) std::memcpy(o, piece_.data() + used_, k), o += k;
      used_ += k;
      n -= k;
    }
    return ok_ && n == 0;
  }
  bool Skip(uint64_t n) {
    while (ok_ && n > 0) {
      const size_t k = static_cast<size_t>(std::min<uint64_t>(n, kPiece));
      if (!Take(nullptr, k)) break;
      n -= k;
    }
    return ok_;
  }
  // Whether every byte of the payload was taken and its checksum is `want`.
  bool Complete(uint64_t want) const { return ok_ && pos() == end_ && sum_.Value() == want; }

 private:
  bool Fill() {
    if (next_ >= end_) return ok_ = false;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(end_ - next_, kPiece));
    piece_.resize(kPiece);
    size_t got = 0;
    status_ = file_->ReadAt(next_, piece_.data(), n, &got);
    if (status_.ok() && got != n) status_ = Status(Code::kReadFailed, "journal: short read");
    if (!status_.ok()) return ok_ = false;
    sum_.Update(piece_.data(), n);
    next_ += n;
    have_ = n;
    used_ = 0;
    return true;
  }

  File* file_;
  uint64_t next_, end_;  // journal offsets: the next byte to read, the payload's end
  Checksum64Stream sum_;
  std::vector<uint8_t> piece_;
  size_t have_ = 0, used_ = 0;  // bytes in piece_, bytes of them taken
  bool ok_ = true;
  Status status_;
};

// The payload of a frame, as the structure its fields describe; false when it is not
// one this program writes (a name that is no plain file name, a page that is empty or
// longer than a page, pages out of order).
bool ParsePayload(PayloadReader& in, JournalFrame* frame) {
  frame->step = in.U(8);
  const uint64_t nfiles = in.U(4);
  for (uint64_t i = 0; i < nfiles && in.ok(); ++i) {
    JournalFilePart part;
    const uint64_t name_len = in.U(2);
    if (name_len < 5 || name_len > 64) return false;
    part.name.resize(name_len);
    in.Take(part.name.data(), name_len);
    in.Take(part.id.data(), part.id.size());
    part.counter_before = in.U(8);
    part.counter_after = in.U(8);
    part.length = in.U(8);
    const uint64_t npages = in.U(4);
    for (uint64_t j = 0; j < npages && in.ok(); ++j) {
      JournalPage page;
      page.index = in.U(8);
      page.size = static_cast<uint32_t>(in.U(4));
      if (page.size == 0 || page.size > kPageSize) return false;
      if (j > 0 && page.index <= part.pages.back().index) return false;
      page.offset = in.pos();
      in.Skip(page.size);
      part.pages.push_back(page);
    }
    frame->files.push_back(std::move(part));
  }
  return in.ok();
}

// The committed frames from `pos` on, of the current layout (salted) or of the first one;
// *bytes is the journal's bytes up to the end of the last of them.
Status ReadFramesFrom(File* file, uint64_t size, uint64_t pos, bool old, uint64_t salt,
                      ByteBuffer* bytes, std::vector<JournalFrame>* frames) {
  const size_t head_size = old ? kOldFrameHead : kFrameHead;
  while (pos <= size && size - pos >= head_size) {
    uint8_t head[kFrameHead];
    size_t got = 0;
    Status s = file->ReadAt(pos, head, head_size, &got);
    if (s.ok() && got != head_size) s = Status(Code::kReadFailed, "journal: short read");
    if (!s.ok()) return s;
    if (std::memcmp(head, old ? kOldFrameMagic : kFrameMagic, 4) != 0) break;
    if (!old && GetU64(head + 8) != salt) break;  // left from before a checkpoint
    const uint64_t len = GetU64(head + head_size - 16);
    if (len > size - pos - head_size) break;
    PayloadReader in(file, pos + head_size, len, old ? len : len ^ salt);
    JournalFrame frame;
    const bool whole = ParsePayload(in, &frame) && in.Complete(GetU64(head + head_size - 8));
    if (!in.status().ok()) return in.status();
    if (!whole) break;  // torn, damaged, or checksummed yet malformed: the end
    // Checked: now it may have memory.
    const size_t had = bytes->size();
    bytes->resize(pos + head_size + len);
    s = file->ReadAt(had, bytes->data() + had, bytes->size() - had, &got);
    if (s.ok() && got != bytes->size() - had) s = Status(Code::kReadFailed, "journal: short read");
    if (!s.ok()) return s;
    frames->push_back(std::move(frame));
    pos += head_size + len;
  }
  return Status::Ok();
}
}  // namespace

Status ReadJournal(File* file, JournalKind* kind, uint64_t* salt, ByteBuffer* bytes,
                   std::vector<JournalFrame>* frames) {
  frames->clear();
  *salt = 0;
  uint64_t size = 0;
  Status s = file->Size(&size);
  if (!s.ok()) return s;
  bytes->resize(std::min<uint64_t>(size, kJournalStart));
  size_t got = 0;
  s = file->ReadAt(0, bytes->data(), bytes->size(), &got);
  if (s.ok() && got != bytes->size()) s = Status(Code::kReadFailed, "journal: short read");
  if (!s.ok()) return s;
  const uint8_t* h = bytes->data();
  if (size >= kOldFrameHead && std::memcmp(h, kOldFrameMagic, 4) == 0) {
    *kind = JournalKind::kOld;
    bytes->clear();
    return ReadFramesFrom(file, size, 0, true, 0, bytes, frames);
  }
  if (size >= kHeaderBytes && std::memcmp(h, kHeaderMagic, 8) == 0 &&
      GetU32(h + 8) == kJournalVersion && GetU64(h + 24) == Checksum64(h, 24, 0)) {
    *kind = JournalKind::kCurrent;
    *salt = GetU64(h + 16);
    return ReadFramesFrom(file, size, kJournalStart, false, *salt, bytes, frames);
  }
  // Frames are written only under a header already synced: behind a header page of
  // zeros nothing was ever committed.
  const bool zero = std::all_of(bytes->begin(), bytes->end(), [](uint8_t b) { return b == 0; });
  *kind = zero ? JournalKind::kEmpty : JournalKind::kForeign;
  return Status::Ok();
}

}  // namespace qp::data
