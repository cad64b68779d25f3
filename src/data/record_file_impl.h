#pragma once
// Internal: the state behind RecordFile. The whole data file is held in memory (image_,
// mapped privately where the Env can: see file_image.h) as it is on disk after the last
// committed step plus the changes of the open step;
// one KeyIndex per key orders the records. Changes join the directory's step
// (DataDir::Impl) and reach the disk through its journal.
//
// Split over record_file.cpp (buffer, reading), record_file_cursor.cpp (positioning),
// record_file_write.cpp (changes and steps), record_file_open.cpp (open, create, close,
// key file) and rebuild.cpp.

#include <functional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "data/data_dir.h"
#include "data/data_file.h"
#include "data/env.h"
#include "data/file_image.h"
#include "data/journal.h"
#include "data/key_codec.h"
#include "data/key_file.h"
#include "data/key_index.h"
#include "data/key_sort.h"
#include "data/record_file.h"

namespace qp::data {

class RecordFile::Impl : public StepParticipant {
 public:
  Impl(DataDir* dir, const FileDef& def);
  ~Impl() override;

  Status Open();
  Status Create();
  Status Close();
  Status Rebuild();
  bool is_open() const { return open_ && !closing_; }

  // What Clear, ClearHigh and ClearLow put into every field.
  enum class Fill { kBlank, kHighest, kLowest };
  void FillBuffer(Fill how);
  Status Get(uint32_t recno);
  Status GetKey(int key);
  Status Set(int key);
  Status SetAt(int key, uint32_t recno);
  Status SetEnd(int key);
  Status Next();
  Status Previous();
  Status NextEqual(int part);
  Status Skip(long n);
  Status Rank(int key, uint32_t recno, uint64_t* before, uint64_t* entries);
  Status RankOfBuffer(int key, uint64_t* before, uint64_t* entries);

  Status Add();
  Status Put();
  Status Delete();
  bool Duplicate(int key);
  bool DuplicateAny();
  bool DuplicateExcept(int key, uint32_t own_recno);

  void PrepareStep(FileStep* out) override;
  void ApplyStep() override;
  void AbortStep() override;
  Status SyncData() override;
  Status Intact() const override;
  // Writes the pages of committed steps to the data file (no sync).
  Status WriteBack();
  // The end of every public operation: `s` as the caller gets it, after a failure that
  // the directory's failure handler is to hear of (`read`: the operation reads) went to it.
  Status Finish(Status s, bool read);

  // Runs `read`, an operation that reads keys. Key entries are checked as they are first
  // read; an operation that meets a damaged one stops before it changes anything (the
  // position, the record last read, the buffer), the keys are made again from the
  // records (RecoverKeys) and it runs again.
  template <class Read>
  Status KeyRead(Read read) {
    SettleKeys();
    Status s = read();
    if (!KeysDamaged()) return s;
    if (Status r = RecoverKeys(); !r.ok()) return r;
    return read();
  }
  // What a read returns when it met a damaged entry (it is then run again).
  Status DamagedKeys() const { return Status(Code::kInvalidKeyFile, key_path_); }
  // Whether a key met an entry of the key file that failed its check.
  bool KeysDamaged() const;
  // The keys made again from the records, in memory (the key file is written again at
  // the close): kInvalidDataFile when a record is damaged.
  Status RecoverKeys();

  DataDir* dir_;
  FileDef def_;
  std::vector<uint8_t> buffer_;
  uint32_t current_ = 0;
  uint32_t live_ = 0;
  FileStats stats_;

 private:
  struct Cursor {
    enum Mode { kStart, kBefore, kAt, kEnd };
    int key = kRecordOrder;
    Mode mode = kStart;
    std::vector<uint8_t> bytes;  // kBefore: the bound; kAt: the entry's compare bytes
    uint32_t len = 0;
    uint32_t recno = 0;        // record order: the record at or before which we stand
    uint64_t version = ~0ull;  // index version for which pos is valid
    KeyIndex::Pos pos;
  };

  Status EnsureOpen();
  Status CheckKey(int key, bool allow_record_order) const;
  uint32_t slot_size() const { return def_.record_size + kSlotOverhead; }
  uint8_t* Slot(uint32_t recno) { return image_.data() + SlotOffset(slot_size(), recno); }
  bool Used(uint32_t recno) {
    return recno >= 1 && recno <= hdr_.slot_count && SlotStatus(Slot(recno)) == kSlotUsed;
  }
  // kOk when record `recno` is in use and its slot is whole; kRecordNotFound when there
  // is no such record; kInvalidDataFile when the slot is damaged.
  Status CheckSlot(uint32_t recno);
  Status ReadRecord(uint32_t recno);
  // Neighbour of the cursor in its order; false past the end/beginning.
  bool Step(bool forward, uint32_t* recno, KeyIndex::Pos* pos);
  void StandAt(uint32_t recno, KeyIndex::Pos pos);
  Status Move(bool forward);

  // Entries of a record for key k into scratch_ (nullptr when blank for that key).
  const uint8_t* EntryOf(int k, const uint8_t* record, uint64_t seq, uint32_t recno);
  bool UniqueClash(int k, const uint8_t* record, uint32_t self);
  // Open, keys usable and (needs_current) a record read: else the code to return.
  Status CheckWritable(bool needs_current);
  // Before a change: the key entries that changing record `recno` from `old` (null: a
  // new record) to `now` (null: deleted) will move are checked, and the keys recovered
  // if one is damaged, so that the change meets only entries that can be trusted.
  Status PrepareKeys(uint32_t recno, const uint8_t* old, uint64_t old_seq, const uint8_t* now,
                     uint64_t now_seq);
  Status BeginChange(bool* implicit);
  Status EndChange(bool implicit);
  void SetSlot(uint32_t recno, uint8_t status, uint64_t seq, const uint8_t* record);
  void IndexSlot(uint32_t recno, bool insert);
  // A large step: past its first kDeferAfter added records, the records it adds wait to
  // be put in the keys with duplicates (where they can clash with nothing) until
  // something reads or changes such a key, or the step commits; then their entries are
  // made, sorted and put in all together, one thread per key (SettleKeys), as a rebuild
  // would. Put and Delete settle first, so a waiting record is never changed as it waits.
  static constexpr uint32_t kDeferAfter = 1024;
  bool Deferring() const { return in_step_ && step_adds_ >= kDeferAfter; }
  // The waiting records into the indexes.
  void SettleKeys();
  // The waiting records forgotten (they are gone, or indexed anew from the records).
  void DropWaitingKeys();
  void MarkDirty(uint64_t offset, uint64_t len);
  // Free slots and live count from the status bytes; the lowest record number with an
  // impossible status (0: none).
  uint32_t DeriveFreeList();
  void DropState();
  Status DoClose();
  // DoClose where nobody can be told of its failure (a close put off until a step ended,
  // the file destroyed).
  void FinishClose();
  Status SaveCleanState();
  Status LoadKeys();
  // Empties the keys and lets go of the key file they were read from.
  void ReleaseKeyFile();
  Status WriteKeyFile();
  // The records made durable and the header marked clean (their keys are about to be
  // saved).
  Status MakeClean();
  Status VerifySlots();
  // Every key made again from the records, after every slot was checked (kInvalidDataFile,
  // nothing changed, when one is damaged), the records in use counted, and NAME.BLD
  // written or removed: into `key_file` as a whole key file (not yet synced), or, when
  // it is null, into the indexes.
  Status SortKeys(File* key_file);
  // Key k's `sorted` entries, their duplicates swept out, into `writer` or (null) the
  // index; `sorted` is freed.
  Status PutKey(size_t k, ByteBuffer* sorted, KeyFileWriter* writer, std::string* listing);

  std::string dat_path_, key_path_, bld_path_;
  Status declaration_;  // kInvalidKeyDeclaration: the FileDef cannot be used
  std::vector<KeyCodec> codecs_;
  std::vector<KeyIndex> indexes_;
  std::unique_ptr<File> file_;
  bool open_ = false;
  bool closing_ = false;
  bool keys_valid_ = false;
  bool key_file_current_ = false;
  FileImage image_;
  // The key file while the keys read from it are in use: its mapping (null when it was
  // read instead) and what keeps it.
  const uint8_t* key_map_ = nullptr;
  std::shared_ptr<const void> key_map_owner_;
  // Lets go of the key file a rebuild replaced (freeing its pages takes a while).
  std::thread releasing_;
  DataHeader hdr_;
  std::vector<uint32_t> free_;
  Cursor cursor_;
  std::vector<uint8_t> scratch_;

  bool in_step_ = false;
  uint32_t step_adds_ = 0;         // records added in the step so far
  std::vector<uint32_t> waiting_;  // records added but not yet in the keys with
                                   // duplicates (Deferring), in the order added
  DataHeader hdr_before_;
  std::vector<uint32_t> free_before_;  // the free records and
  uint32_t live_before_ = 0;           // the records in use before the step
  std::unordered_map<uint32_t, std::vector<uint8_t>> undo_;
  std::vector<uint32_t> dirty_pages_;
  // Pages of committed steps not yet written to the data file (the journal holds them).
  std::vector<uint32_t> unwritten_;
};

// Internal: the state behind DataDir, used by the record files of the directory.
class DataDir::Impl {
 public:
  Impl(Env* env, std::string path, const DataDir::Options& options)
      : env_(env), path_(std::move(path)), options_(options) {}
  Status OpenJournal();

  void Register(StepParticipant* p) { files_.push_back(p); }
  void Unregister(StepParticipant* p);
  // Joins `p` to the open step, opening one for this change alone if none is open
  // (*implicit). *first tells that `p` joins this step now. kWriteFailed after a failed
  // write or sync: nothing more is written until the directory is opened again.
  Status Join(StepParticipant* p, bool* implicit, bool* first);
  Status EndChange(bool implicit);
  bool Participates(const StepParticipant* p) const;
  Status Begin();
  Status Commit();
  void Abort();
  Status Checkpoint();
  bool in_step() const { return depth_ > 0; }
  const Status& broken() const { return broken_; }
  // Records the first failure and hands it to the failure handler (data_dir.h).
  void ReportFailure(const std::string& file, const Status& failure);
  void MarkBroken(const Status& s) {
    if (broken_.ok()) broken_ = s;
  }

  Env* env_;
  std::string path_;
  DataDir::Options options_;
  std::vector<std::string> notes_;
  DataDir::FailureHandler failure_handler_;
  Status file_failure_;
  std::string failed_file_;

 private:
  // Applies the committed `frames` (decoded from `bytes`), then restarts the journal.
  Status Replay(const ByteBuffer& bytes, const std::vector<JournalFrame>& frames);
  // Writes a fresh header with a new salt and syncs it: every frame before is void. A
  // journal that a large step made longer than its usual size is then cut back to it.
  Status RestartJournal();
  // The size the journal file grows to (and is cut back to).
  uint64_t UsualJournalBytes() const;
  // How far the journal is written (with zeros past the frame) when a frame ending at
  // `end` does not fit in the bytes written so far.
  uint64_t GrownSize(uint64_t end) const;
  // Appends `frame` after the last one and syncs the journal. On failure the frame is
  // void: it is never replayed.
  Status WriteFrame(const std::vector<uint8_t>& frame);
  Status SetAside(const std::string& why);

  std::unique_ptr<File> journal_;
  uint64_t journal_size_ = 0;   // where the next frame goes
  uint64_t journal_alloc_ = 0;  // bytes of the journal file written so far
  uint64_t salt_ = 0;           // of the frames since the last restart
  bool restarted_ = false;      // the journal's header holds salt_
  uint64_t step_no_ = 0;
  int depth_ = 0;
  Status broken_;
  std::vector<StepParticipant*> files_;
  std::vector<StepParticipant*> step_;
};

}  // namespace qp::data
