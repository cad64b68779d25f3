#pragma once
// A read-only view of a data directory, for the verbs that only look: each record file
// is read once, whole, into memory; when the journal holds committed steps that a crash
// kept from reaching the data files, they are applied to those copies in memory, as the
// next opening of the directory would apply them to the files. Nothing is opened for
// writing. For as long as the view lives it holds the directory's lock (on JOURNAL.wal),
// so a running program is noticed and none starts meanwhile.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/env.h"
#include "data/journal.h"
#include "data/schema.h"
#include "data/status.h"

namespace qp::cli {

// The record files the verbs know, in the order the start-up opens them: the nine
// ledger files, then IMPORTS (imported_ids.h).
const std::vector<const data::FileDef*>& KnownFiles();

class DataView {
 public:
  // kFileNotFound (no such directory), kSharingViolation (in use), or a read failure of
  // the journal.
  static data::Status Open(data::Env* env, const std::string& dir, std::unique_ptr<DataView>* out);

  struct File {
    enum class State {
      kOk,
      kMissing,        // no NAME.dat
      kUnreadable,     // the system refused to read it (problem says why)
      kDamagedHeader,  // neither header copy is valid
      kOtherLayout,    // written for another record layout
      kTruncated,      // shorter than its header says
    };
    const data::FileDef* def = nullptr;
    State state = State::kMissing;
    std::string problem;  // for kUnreadable
    data::DataHeader header;
    data::ByteBuffer bytes;         // the whole file, the journal's steps applied
    int journal_steps = 0;          // steps of the journal applied to this copy
    uint32_t slot_size() const { return def->record_size + data::kSlotOverhead; }
    uint32_t slots() const { return state == State::kOk ? header.slot_count : 0; }
    const uint8_t* Slot(uint32_t recno) const {
      return bytes.data() + data::SlotOffset(slot_size(), recno);
    }
    bool Used(uint32_t recno) const { return data::SlotStatus(Slot(recno)) == data::kSlotUsed; }
  };

  // Reads NAME.dat of `def` (each file once; `def` must outlive the view).
  const File& Read(const data::FileDef& def);
  // Reads another file of the directory whole (NAME.key); kFileNotFound when missing.
  data::Status ReadOther(const std::string& name, data::ByteBuffer* out);

  const std::string& dir() const { return dir_; }
  // What the journal holds: committed steps not yet in the data files, or a journal
  // that the next start sets aside. One sentence each.
  const std::vector<std::string>& journal_notes() const { return notes_; }
  int journal_steps() const { return static_cast<int>(frames_.size()); }
  // Bytes read so far, per file name (benchmarks: every file is read once).
  const std::map<std::string, uint64_t>& bytes_read() const { return bytes_read_; }

 private:
  DataView(data::Env* env, std::string dir) : env_(env), dir_(std::move(dir)) {}
  void ApplyJournal(File* f);

  data::Env* env_;
  std::string dir_;
  std::unique_ptr<data::File> lock_;
  data::ByteBuffer journal_;
  std::vector<data::JournalFrame> frames_;
  bool journal_usable_ = true;
  std::vector<std::string> notes_;
  std::map<std::string, File> files_;
  std::map<std::string, uint64_t> bytes_read_;
};

}  // namespace qp::cli
