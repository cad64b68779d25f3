/*
 * Builds copies of the data files in memory as they stand once the journal's committed steps are
 * applied. Open locks and reads the journal first; Read then loads a file on its first request,
 * lays the journal's pages over it, and only then judges its header. The frames refer to the bytes
 * in journal_ by offset, so that buffer must stay unchanged while the view lives. Sentences for
 * the user collect in notes_ from both stages.
 */
#include "cli/data_view.h"

#include <cstring>

#include "cli/imported_ids.h"
#include "data/layouts.h"

namespace qp::cli {

using data::Status;

const std::vector<const data::FileDef*>& KnownFiles() {
  static const std::vector<const data::FileDef*> files = {
      &data::PostitRecord::Def(),   &data::SorceRecord::Def(), &data::ExitemsRecord::Def(),
      &data::InexcatsRecord::Def(), &data::AcctsRecord::Def(), &data::BalRecord::Def(),
      &data::FnamRecord::Def(),     &data::PwRecord::Def(),    &data::XqpRecord::Def(),
      &ImportsRecord::Def()};
  return files;
}

// *out is set only on success. On a failure the half-built view is destroyed, and its journal
// handle with it.
data::Status DataView::Open(data::Env* env, const std::string& dir,
                            std::unique_ptr<DataView>* out) {
  if (!env->IsDirectory(dir)) return Status(data::Code::kFileNotFound, dir);
  std::unique_ptr<DataView> v(new DataView(env, dir));
  Status s = env->Open(data::JoinPath(dir, data::kJournalName), data::OpenMode::kReadOnly, &v->lock_);
  // Here lock_ stays null and frames_ empty, so ApplyJournal changes nothing.
  if (s.code() == data::Code::kFileNotFound) {  // never opened by the program: no journal
    *out = std::move(v);
    return Status::Ok();
  }
  // The lock is taken before the journal is read, so that a running program is noticed before its
  // journal is looked at.
  if (s.ok()) s = v->lock_->LockExclusive();
  uint64_t salt = 0;
  data::JournalKind kind = data::JournalKind::kEmpty;
  if (s.ok()) s = data::ReadJournal(v->lock_.get(), &kind, &salt, &v->journal_, &v->frames_);
  if (!s.ok()) return s;
  v->bytes_read_[data::kJournalName] += v->journal_.size();
  // Clearing the frames also makes journal_steps() report 0 for a journal that will not be
  // applied.
  if (kind == data::JournalKind::kForeign) {
    v->notes_.push_back(
        "JOURNAL.wal is not a journal of this program; the next start of di2000 sets it "
        "aside without applying it.");
    v->journal_usable_ = false;
    v->frames_.clear();
  } else if (!v->frames_.empty()) {
    v->notes_.push_back(
        "The journal holds " + std::to_string(v->frames_.size()) +
        " committed change(s) that did not reach the data files (the program was stopped "
        "abruptly); they are counted in here, and the next start of di2000 (or check "
        "--repair) writes them into the files.");
  }
  *out = std::move(v);
  return Status::Ok();
}

// Keeps no copy and applies no journal steps; a second call reads the file again and adds to its
// byte count.
data::Status DataView::ReadOther(const std::string& name, data::ByteBuffer* out) {
  std::unique_ptr<data::File> f;
  Status s = env_->Open(data::JoinPath(dir_, name), data::OpenMode::kReadOnly, &f);
  if (s.ok()) s = data::ReadAll(f.get(), out);
  if (s.ok()) bytes_read_[name] += out->size();
  return s;
}

// The reference stays valid as later files are read, because a std::map does not move its entries.
const DataView::File& DataView::Read(const data::FileDef& def) {
  auto found = files_.find(def.name);
  if (found != files_.end()) return found->second;
  // The entry is made before the file is read, so a missing or unreadable file is remembered as
  // well and not tried again.
  File& f = files_[def.name];
  f.def = &def;
  Status s = ReadOther(def.name + ".dat", &f.bytes);
  if (!s.ok()) {
    f.state = s.code() == data::Code::kFileNotFound ? File::State::kMissing : File::State::kUnreadable;
    f.problem = s.text();
    return f;
  }
  // Must come before the header is decoded: the steps may replace the header's page or lengthen
  // the file, and the state has to describe the result.
  ApplyJournal(&f);
  // The order of the tests matters: the header's fields mean something only once it decodes, and
  // the slot size comes from def, so the layout must agree before the length is checked. The
  // length is computed in 64 bits, since 70,000,000 slots of 100 bytes already exceed 32.
  if (!data::DecodeHeader(f.bytes.data(), f.bytes.size(), &f.header).ok()) {
    f.state = File::State::kDamagedHeader;
  } else if (f.header.layout_signature != def.LayoutSignature() ||
             f.header.record_size != def.record_size) {
    f.state = File::State::kOtherLayout;
  } else if (f.bytes.size() < data::kSlotsStart + uint64_t{f.header.slot_count} * f.slot_size()) {
    f.state = File::State::kTruncated;
  } else {
    f.state = File::State::kOk;
  }
  return f;
}

// As the opening of the directory decides (see docs/file-format.md, recovery): the
// steps of a file must follow each other and belong to it; then every step is applied
// again, unless the file's clean header already shows the last one.
void DataView::ApplyJournal(File* f) {
  if (!journal_usable_ || frames_.empty()) return;
  const std::string name = f->def->name + ".dat";
  std::vector<const data::JournalFilePart*> parts;
  for (const data::JournalFrame& frame : frames_)
    for (const data::JournalFilePart& part : frame.files)
      if (part.name == name) parts.push_back(&part);
  if (parts.empty()) return;
  data::DataHeader h;
  // With no valid header there is nothing to compare, and the steps are applied without the
  // checks.
  if (data::DecodeHeader(f->bytes.data(), f->bytes.size(), &h).ok()) {
    bool belongs = true;
    // The file must stand at some point of the chain. For steps taking the counter from 5 to 6 and
    // from 6 to 7, a header at 5, 6 or 7 is known; 4 or 8 is not.
    bool known = h.change_counter == parts.back()->counter_after;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (parts[i]->id != h.id || (i > 0 && parts[i]->counter_before != parts[i - 1]->counter_after))
        belongs = false;
      known = known || parts[i]->counter_before == h.change_counter;
    }
    if (!belongs || !known) {
      notes_.push_back("The journal does not belong to " + name +
                       "; the next start of di2000 sets it aside without applying it.");
      return;
    }
    // A file still marked dirty is not skipped even at the last counter. Applying the steps again
    // is harmless, as each page is copied whole to a fixed place.
    if (!h.dirty && h.change_counter == parts.back()->counter_after) return;
  }
  for (const data::JournalFilePart* part : parts) {
    for (const data::JournalPage& p : part->pages) {
      const uint64_t at = p.index * data::kPageSize;
      // A step may have lengthened the file, so the copy grows first, with zeros in any gap; the
      // pointer for the copy is taken after that because resize can move the bytes.
      if (f->bytes.size() < at + p.size) f->bytes.resize(at + p.size, 0);
      std::memcpy(f->bytes.data() + at, journal_.data() + p.offset, p.size);
    }
    ++f->journal_steps;
  }
}

}  // namespace qp::cli
