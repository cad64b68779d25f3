// RecordFile: the public face, the record buffer and reading by number or exact key.
#include "data/record_file.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "data/record_file_impl.h"

namespace qp::data {

// A declaration that fails its check is remembered in declaration_ and leaves codecs_ and indexes_
// empty, so CheckKey then refuses every key number. The buffer has its full size either way.
RecordFile::Impl::Impl(DataDir* dir, const FileDef& def)
    : dir_(dir), def_(def), buffer_(def.record_size, 0) {
  dat_path_ = JoinPath(dir->path(), def.name + ".dat");
  key_path_ = JoinPath(dir->path(), def.name + ".key");
  bld_path_ = JoinPath(dir->path(), def.name + ".BLD");
  declaration_ = CheckDeclaration(def);
  if (declaration_.ok()) {
    for (size_t k = 0; k < def.keys.size(); ++k) {
      // codecs_ and indexes_ grow together, so one key number selects the matching pair in both.
      codecs_.emplace_back(def, static_cast<int>(k));
      indexes_.emplace_back(codecs_.back().entry_width(), codecs_.back().compare_width());
    }
    FillBuffer(Fill::kBlank);
  }
  dir_->impl()->Register(this);
}

// The order counts: an open step is given up first, while the file is still open and registered,
// and the file leaves the directory's list last.
RecordFile::Impl::~Impl() {
  if (in_step_) dir_->impl()->Abort();  // a step cannot commit without this file's part
  if (open_) FinishClose();
  // Destroying a std::thread that is still joinable would end the process.
  if (releasing_.joinable()) releasing_.join();
  dir_->impl()->Unregister(this);
}

// Record-number order passes before keys_valid_ is looked at, since it needs no key. A number out
// of range is reported as such even while the keys wait for a rebuild.
Status RecordFile::Impl::CheckKey(int key, bool allow_record_order) const {
  if (key == kRecordOrder && allow_record_order) return Status::Ok();
  if (key < 0 || key >= static_cast<int>(codecs_.size()))
    return Status(Code::kInvalidKeyDeclaration, def_.name + ": no key " + std::to_string(key));
  if (!keys_valid_) return Status(Code::kKeyFileMustBeRebuilt, def_.name);
  return Status::Ok();
}

// Gives every field its blank, highest or lowest value; a short becomes 0, 32767 or -32768. Only
// the buffer changes: current_ stays, so a Put after Clear still concerns the record last read.
void RecordFile::Impl::FillBuffer(Fill how) {
  const bool blank = how == Fill::kBlank, high = how == Fill::kHighest;
  uint8_t* b = buffer_.data();
  // Bytes that belong to no field are zero in all three fills.
  std::memset(b, 0, buffer_.size());
  // With a bad declaration a field may lie outside the record, and filling it would write past the
  // buffer.
  if (!declaration_.ok()) return;
  for (const FieldDef& f : def_.fields) {
    uint8_t* p = b + f.offset;
    switch (f.type) {
      case FieldType::kString:
        std::memset(p, blank ? ' ' : high ? 0xFF : 0x00, f.width);
        break;
      case FieldType::kShort: {
        int16_t v = blank ? 0 : high ? INT16_MAX : INT16_MIN;
        // Copied bytewise, because a field's offset need not be aligned for its type.
        std::memcpy(p, &v, 2);
        break;
      }
      case FieldType::kLong: {
        int32_t v = blank ? 0 : high ? INT32_MAX : INT32_MIN;
        std::memcpy(p, &v, 4);
        break;
      }
      case FieldType::kReal: {
        // The infinities lie beyond every finite double, so no stored finite amount sorts outside
        // them.
        double v = blank ? 0.0 : high ? HUGE_VAL : -HUGE_VAL;
        std::memcpy(p, &v, 8);
        break;
      }
    }
  }
}

Status RecordFile::Impl::CheckSlot(uint32_t recno) {
  // The range is tested before Slot() is used: with 10 slots, 0 and 11 both stop here.
  if (recno < 1 || recno > hdr_.slot_count)
    return Status(Code::kRecordNotFound, def_.name + " record " + std::to_string(recno));
  // Checked before the status byte: a damaged status must not pass for a deleted record.
  if (!SlotValid(Slot(recno), slot_size(), recno))
    return Status(Code::kInvalidDataFile,
                  def_.name + ": record " + std::to_string(recno) + " damaged");
  if (SlotStatus(Slot(recno)) != kSlotUsed)
    return Status(Code::kRecordNotFound, def_.name + " record " + std::to_string(recno));
  return Status::Ok();
}

// Everything that can fail comes before the copy, so a failed read leaves the buffer, current_ and
// the read count as they were. The cursor is left to the caller: Get keeps it, GetKey moves it.
Status RecordFile::Impl::ReadRecord(uint32_t recno) {
  if (Status s = CheckSlot(recno); !s.ok()) return s;
  const uint8_t* slot = Slot(recno);
  std::memcpy(buffer_.data(), SlotRecord(slot), def_.record_size);
  current_ = recno;
  ++stats_.record_reads;
  return Status::Ok();
}

Status RecordFile::Impl::Get(uint32_t recno) {
  Status s = EnsureOpen();
  if (!s.ok()) return s;
  return ReadRecord(recno);
}

// Encodes the buffer's key fields and looks for the first entry that begins with those bytes. The
// search covers key_width() only, not the whole entry, so among equal values it lands on the first
// in key order.
Status RecordFile::Impl::GetKey(int key) {
  Status s = EnsureOpen();
  if (s.ok()) s = CheckKey(key, false);
  if (!s.ok()) return s;
  const KeyCodec& c = codecs_[key];
  scratch_.resize(c.entry_width());
  c.EncodeKey(buffer_.data(), scratch_.data());
  const KeyIndex& idx = indexes_[key];
  KeyIndex::Pos p = idx.LowerBound(scratch_.data(), c.key_width());
  // Entries are checked as the search reads them, so damage shows only afterwards, and the
  // position must not be used before this test.
  if (idx.damaged()) return DamagedKeys();
  // The lower bound may be the end or an entry with a greater value; neither is a match.
  if (idx.AtEnd(p) || std::memcmp(idx.At(p), scratch_.data(), c.key_width()) != 0)
    return Status(Code::kRecordNotFound, def_.name);
  uint32_t recno = c.EntryRecno(idx.At(p));
  s = ReadRecord(recno);
  if (!s.ok()) return s;
  // The cursor moves only once the record has been read, so a failed GetKey keeps the old
  // position.
  cursor_.key = key;
  StandAt(recno, p);
  return s;
}

// Last step of most public operations. A lost mapping overrides even a successful status, because
// the bytes just read may be zeros. Otherwise the status passes through unchanged, and only an
// unexpected failure of a read is reported from here.
Status RecordFile::Impl::Finish(Status s, bool read) {
  if (Status lost = Intact(); !lost.ok()) {
    // Shortened under the program: what was read may be zeros, and nothing more is
    // written (the journal keeps the committed steps for the next start).
    dir_->impl()->MarkBroken(lost);
    dir_->impl()->ReportFailure(def_.name, lost);
    return lost;
  }
  if (s.ok()) return s;
  // A missing record or the end of an order is an ordinary answer to a read, not a failure of the
  // file.
  const bool expected = s.code() == Code::kRecordNotFound || s.code() == Code::kRecordNotAvailable;
  if (read && !expected) dir_->impl()->ReportFailure(def_.name, s);
  return s;
}

// Builds the entry a record would have in key k, or returns nullptr when its key fields are blank
// and it has none. The result points into scratch_, which GetKey also uses, so it must be used or
// copied before the next encoding.
const uint8_t* RecordFile::Impl::EntryOf(int k, const uint8_t* record, uint64_t seq,
                                         uint32_t recno) {
  const KeyCodec& c = codecs_[k];
  if (c.IsBlank(record)) return nullptr;
  scratch_.resize(c.entry_width());
  c.EncodeEntry(record, seq, recno, scratch_.data());
  return scratch_.data();
}

// --- public face ---------------------------------------------------------------------

RecordFile::RecordFile(DataDir* dir, const FileDef& def)
    : impl_(std::make_unique<Impl>(dir, def)) {}
RecordFile::~RecordFile() = default;
const FileDef& RecordFile::def() const {
  return impl_->def_;
}
Status RecordFile::Open() {
  return impl_->Open();
}
Status RecordFile::Create() {
  return impl_->Create();
}
Status RecordFile::Rebuild() {
  return impl_->Rebuild();
}
Status RecordFile::Close() {
  return impl_->Close();
}
bool RecordFile::is_open() const {
  return impl_->is_open();
}
uint8_t* RecordFile::buffer() {
  return impl_->buffer_.data();
}
const uint8_t* RecordFile::buffer() const {
  return impl_->buffer_.data();
}
void RecordFile::Clear() {
  impl_->FillBuffer(Impl::Fill::kBlank);
}
void RecordFile::ClearHigh() {
  impl_->FillBuffer(Impl::Fill::kHighest);
}
void RecordFile::ClearLow() {
  impl_->FillBuffer(Impl::Fill::kLowest);
}
Status RecordFile::Get(uint32_t recno) {
  // The argument is evaluated first, so the check in Finish covers the bytes this read has just
  // copied.
  return impl_->Finish(impl_->Get(recno), true);
}
Status RecordFile::GetKey(int key) {
  // The search is handed over as a callable and runs inside KeyRead; Finish then judges the status
  // that comes out.
  return impl_->Finish(impl_->KeyRead([&] { return impl_->GetKey(key); }), true);
}
Status RecordFile::Set(int key) {
  return impl_->Finish(impl_->Set(key), true);
}
Status RecordFile::SetAt(int key, uint32_t recno) {
  return impl_->Finish(impl_->KeyRead([&] { return impl_->SetAt(key, recno); }), true);
}
Status RecordFile::SetEnd(int key) {
  return impl_->Finish(impl_->SetEnd(key), true);
}
Status RecordFile::Next() {
  return impl_->Finish(impl_->KeyRead([&] { return impl_->Next(); }), true);
}
Status RecordFile::Previous() {
  return impl_->Finish(impl_->KeyRead([&] { return impl_->Previous(); }), true);
}
Status RecordFile::NextEqual(int part) {
  return impl_->KeyRead([&] { return impl_->NextEqual(part); });
}
Status RecordFile::Skip(long n) {
  return impl_->Finish(impl_->KeyRead([&] { return impl_->Skip(n); }), true);
}
Status RecordFile::Rank(int key, uint32_t recno, uint64_t* before, uint64_t* entries) {
  return impl_->KeyRead([&] { return impl_->Rank(key, recno, before, entries); });
}
Status RecordFile::RankOfBuffer(int key, uint64_t* before, uint64_t* entries) {
  return impl_->KeyRead([&] { return impl_->RankOfBuffer(key, before, entries); });
}
Status RecordFile::Add() {
  // false marks a write: Finish still checks for a lost mapping, but does not report other
  // failures.
  return impl_->Finish(impl_->Add(), false);
}
Status RecordFile::Put() {
  return impl_->Finish(impl_->Put(), false);
}
Status RecordFile::Delete() {
  return impl_->Finish(impl_->Delete(), false);
}
bool RecordFile::Duplicate(int key) {
  bool found = false;
  // KeyRead passes on only a Status, so the answer comes out through found, which && reads after
  // the call has ended. If KeyRead itself fails, the result is false.
  return impl_->KeyRead([&] { return (found = impl_->Duplicate(key)), Status::Ok(); }).ok() &&
         found;
}
bool RecordFile::DuplicateExcept(int key, uint32_t own_recno) {
  bool found = false;
  return impl_
             ->KeyRead(
                 [&] { return (found = impl_->DuplicateExcept(key, own_recno)), Status::Ok(); })
             .ok() &&
         found;
}
bool RecordFile::DuplicateAny() {
  bool found = false;
  return impl_->KeyRead([&] { return (found = impl_->DuplicateAny()), Status::Ok(); }).ok() &&
         found;
}
uint32_t RecordFile::Position() const {
  // 0 until a record is read or added.
  return impl_->current_;
}
uint32_t RecordFile::Records() const {
  return impl_->live_;
}
const FileStats& RecordFile::stats() const {
  return impl_->stats_;
}

}  // namespace qp::data
