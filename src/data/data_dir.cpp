// DataDir: steps over several record files, the journal, and recovery at open.
#include "data/data_dir.h"

#include <algorithm>
#include <map>
#include <random>

#include "data/record_file_impl.h"

namespace qp::data {

namespace {
constexpr uint64_t kMinGrowth = 64u << 10;  // the journal grows by at least this

uint64_t WholePages(uint64_t n) {
  return (n + kPageSize - 1) / kPageSize * kPageSize;
}
}  // namespace

uint64_t DataDir::Impl::UsualJournalBytes() const {
  return WholePages(options_.checkpoint_bytes + options_.checkpoint_bytes / 8);
}

// Doubling, so that growing is rare, up to a little past the size at which a checkpoint
// starts it again from the beginning.
uint64_t DataDir::Impl::GrownSize(uint64_t end) const {
  const uint64_t want = std::min(std::max(journal_alloc_ * 2, kMinGrowth), UsualJournalBytes());
  return WholePages(std::max(want, end));
}

DataDir::DataDir() = default;

DataDir::~DataDir() {
  if (impl_->in_step()) impl_->Abort();
  // Nobody is left to hear of a failure: the steps stay in the journal, which the next
  // open applies.
  static_cast<void>(impl_->Checkpoint());
}

Status DataDir::Open(Env* env, const std::string& path, std::unique_ptr<DataDir>* out) {
  return Open(env, path, Options{}, out);
}

Status DataDir::Open(Env* env, const std::string& path, const Options& options,
                     std::unique_ptr<DataDir>* out) {
  if (!env->IsDirectory(path)) return Status(Code::kFileNotFound, path);
  std::unique_ptr<DataDir> d(new DataDir());
  d->impl_ = std::make_unique<Impl>(env, path, options);
  Status s = d->impl_->OpenJournal();
  if (!s.ok()) return s;
  *out = std::move(d);
  return s;
}

const std::string& DataDir::path() const {
  return impl_->path_;
}
Env* DataDir::env() const {
  return impl_->env_;
}
Status DataDir::Begin() {
  return impl_->Begin();
}
Status DataDir::Commit() {
  return impl_->Commit();
}
void DataDir::Abort() {
  impl_->Abort();
}
bool DataDir::in_step() const {
  return impl_->in_step();
}
Status DataDir::Checkpoint() {
  return impl_->Checkpoint();
}
const std::vector<std::string>& DataDir::recovery_notes() const {
  return impl_->notes_;
}
void DataDir::SetFailureHandler(FailureHandler handler) {
  impl_->failure_handler_ = std::move(handler);
}
const Status& DataDir::file_failure() const {
  return impl_->file_failure_;
}
const std::string& DataDir::failed_file() const {
  return impl_->failed_file_;
}
const Status& DataDir::write_failure() const {
  return impl_->broken();
}

void DataDir::Impl::ReportFailure(const std::string& file, const Status& failure) {
  if (file_failure_.ok()) {
    file_failure_ = failure;
    failed_file_ = file;
  }
  if (failure_handler_) failure_handler_(file, failure);
}

void DataDir::Impl::Unregister(StepParticipant* p) {
  files_.erase(std::remove(files_.begin(), files_.end(), p), files_.end());
  step_.erase(std::remove(step_.begin(), step_.end(), p), step_.end());
}

bool DataDir::Impl::Participates(const StepParticipant* p) const {
  return std::find(step_.begin(), step_.end(), p) != step_.end();
}

Status DataDir::Impl::Join(StepParticipant* p, bool* implicit, bool* first) {
  if (!broken_.ok()) return broken_;
  *implicit = depth_ == 0;
  if (*implicit) depth_ = 1;
  *first = !Participates(p);
  if (*first) step_.push_back(p);
  return Status::Ok();
}

Status DataDir::Impl::EndChange(bool implicit) {
  if (!implicit) return Status::Ok();
  depth_ = 1;
  return Commit();
}

Status DataDir::Impl::Begin() {
  if (!broken_.ok()) return broken_;
  ++depth_;
  return Status::Ok();
}

void DataDir::Impl::Abort() {
  depth_ = 0;
  std::vector<StepParticipant*> files;
  files.swap(step_);
  for (StepParticipant* p : files) p->AbortStep();
}

Status DataDir::Impl::Commit() {
  if (depth_ == 0) return Status::Ok();
  if (--depth_ > 0) return Status::Ok();
  std::vector<StepParticipant*> files;
  files.swap(step_);
  if (files.empty()) return Status::Ok();
  Status s = broken_;
  if (s.ok()) {
    // A journal found empty at open gets its header with the first step, so that
    // opening writes nothing.
    if (!restarted_) s = RestartJournal();
  }
  if (s.ok()) {
    std::vector<FileStep> parts(files.size());
    for (size_t i = 0; i < files.size(); ++i) files[i]->PrepareStep(&parts[i]);
    std::vector<uint8_t> frame;
    EncodeFrame(salt_, ++step_no_, parts, &frame);
    // The pages were just copied from the files' images: none may come from a file that
    // was shortened under the program (its lost pages read as zeros).
    for (StepParticipant* p : files)
      if (s.ok()) s = p->Intact();
    if (s.ok()) s = WriteFrame(frame);
  }
  if (!s.ok()) {
    MarkBroken(s);
    for (StepParticipant* p : files) p->AbortStep();
    return s;
  }
  // Committed. A failed write to a data file from here on is mended by the journal at
  // the next open; until then nothing more is written.
  for (StepParticipant* p : files) p->ApplyStep();
  // The step is durable in the journal whatever the checkpoint does; a failed one has
  // stopped all writing (MarkBroken), and the next change reports it.
  if (journal_size_ >= options_.checkpoint_bytes) static_cast<void>(Checkpoint());
  return Status::Ok();
}

Status DataDir::Impl::WriteFrame(const std::vector<uint8_t>& frame) {
  const uint64_t end = journal_size_ + frame.size();
  Status s;
  if (end > journal_alloc_) {
    // Past the written part of the file the sync would also have to write its new size:
    // zeros are written ahead, so that the commits that follow overwrite blocks only.
    // They go first: a disk that fills up stops before any of the frame is written.
    const uint64_t grown = GrownSize(end);
    const std::vector<uint8_t> zeros(grown - end, 0);
    s = journal_->WriteAt(end, zeros.data(), zeros.size());
    if (!s.ok()) return s;
    journal_alloc_ = grown;
  }
  s = journal_->WriteAt(journal_size_, frame.data(), frame.size());
  if (s.ok()) s = journal_->Sync();
  if (!s.ok()) {
    // The frame may stand whole in the file (a sync that failed after a good write, or
    // a write that failed late): its head is wiped before the failure is reported, so
    // that no later open replays a step the user was told had failed. Best effort: a
    // journal that refuses this write too cannot be helped.
    const uint8_t wiped[kFrameHeadBytes] = {};
    if (journal_->WriteAt(journal_size_, wiped, sizeof wiped).ok()) (void)journal_->Sync();
    return s;
  }
  journal_size_ = end;
  return s;
}

Status DataDir::Impl::Checkpoint() {
  if (!broken_.ok()) return broken_;
  if (journal_size_ <= kJournalStart) return Status::Ok();
  for (StepParticipant* p : files_) {
    Status s = p->SyncData();
    if (!s.ok()) {
      MarkBroken(s);
      return s;
    }
  }
  Status s = RestartJournal();
  if (!s.ok()) MarkBroken(s);
  return s;
}

Status DataDir::Impl::RestartJournal() {
  std::random_device rd;
  uint64_t salt;
  do {
    salt = (uint64_t{rd()} << 32) ^ rd();
  } while (salt == salt_ || salt == 0);
  std::vector<uint8_t> header;
  EncodeJournalHeader(salt, &header);
  Status s = journal_->WriteAt(0, header.data(), header.size());
  if (s.ok()) s = journal_->Sync();
  if (!s.ok()) return s;
  salt_ = salt;
  restarted_ = true;
  journal_size_ = kJournalStart;
  journal_alloc_ = std::max(journal_alloc_, kJournalStart);
  // Under the new salt nothing past the header counts: a journal that a large step grew
  // past its usual size goes back to it, so that it does not keep the step's size on
  // the disk (and in the page cache) for ever. Should that fail, it stays as large as
  // it was, which does no harm.
  if (journal_alloc_ > UsualJournalBytes() && journal_->Truncate(UsualJournalBytes()).ok())
    journal_alloc_ = UsualJournalBytes();
  return s;
}

Status DataDir::Impl::OpenJournal() {
  std::string jpath = JoinPath(path_, kJournalName);
  Status s = env_->Open(jpath, OpenMode::kReadWrite, &journal_);
  if (s.code() == Code::kFileNotFound) s = env_->Open(jpath, OpenMode::kCreateNew, &journal_);
  if (s.ok()) s = journal_->LockExclusive();
  ByteBuffer bytes;
  std::vector<JournalFrame> frames;
  JournalKind kind = JournalKind::kEmpty;
  if (s.ok()) s = ReadJournal(journal_.get(), &kind, &salt_, &bytes, &frames);
  if (s.ok()) s = journal_->Size(&journal_alloc_);
  if (!s.ok()) return s;
  if (kind == JournalKind::kForeign) return SetAside("it is not a journal of this program");
  if (!frames.empty()) return Replay(bytes, frames);
  journal_size_ = kJournalStart;  // the header is written with the first step
  return Status::Ok();
}

}  // namespace qp::data
