#pragma once
// One keyed file of fixed-length records: NAME.dat in a DataDir, with its keys.
//
// The file has one record buffer (buffer(), FileDef::record_size bytes) shared by every
// caller: reads fill it, writes take their values from it. Record numbers start at 1 and
// identify a record for as long as it exists; a deleted record's number may be reused by
// a later Add. Keys are maintained on every Add, Put and Delete; a record whose value is
// blank/zero in all components of a key is left out of that key. Equal values in a key
// that allows duplicates keep their order of entry (a reused slot counts as a new entry).
//
// Opening reads only the heads of the data file and its key file: a record's slot is
// checked when the record is read, and the key file's entries when they are first read;
// a damaged entry makes every key be built again from the records, and the operation
// that met it then runs on the new keys.
//
// Every operation returns a Status; on failure the buffer is left as it was unless the
// operation says otherwise. Any operation on a closed file (other than Open/Create/
// Rebuild) opens it again first, so callers never have to. A record whose slot fails its
// checksum reads as kInvalidDataFile. A key index outside FileDef::keys gives
// kInvalidKeyDeclaration. After a failed write or sync in the directory every change
// gives kWriteFailed until the DataDir is opened again (see data_dir.h).
//
// A failure that the directory's failure handler is to hear of (a read that meets a file
// it cannot use) goes to it before the status is returned (data_dir.h).
//
// Key arguments are indexes into FileDef::keys; kRecordOrder means record-number order.

#include <cstdint>
#include <memory>
#include <vector>

#include "data/schema.h"
#include "data/status.h"

namespace qp::data {

class DataDir;

inline constexpr int kRecordOrder = -1;

// Counters for benchmarks and screen tests (reads per key press).
struct FileStats {
  uint64_t record_reads = 0;   // records copied into the buffer by Get/GetKey/Next/Previous
  uint64_t record_writes = 0;  // Add, Put and Delete that succeeded
  uint64_t key_rebuilds = 0;   // Rebuild runs
};

class RecordFile {
 public:
  // `dir` must outlive the file; nothing is touched on disk until Open/Create. A
  // declaration that cannot work (a field outside the record, a key naming no field)
  // makes Open and Create return kInvalidKeyDeclaration.
  RecordFile(DataDir* dir, const FileDef& def);
  // Closes. Destroying a file that has changes in an open step gives up that whole step
  // (DataDir::Abort): a step never commits in part.
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  const FileDef& def() const;

  // --- opening -------------------------------------------------------------------
  // Opens NAME.dat exclusively (flock). Outcomes: kOk; kFileNotFound (no NAME.dat);
  // kFileAlreadyOpen (already open here; the file stays usable); kKeyFileMustBeRebuilt
  // (the data is fine but the derived keys are missing, damaged, foreign or stale: the
  // file stays open with empty keys until Rebuild); kSharingViolation (locked by another
  // process); kAccessDenied; kDataFileMismatch (another layout); kInvalidDataFile
  // (damaged or truncated data file). After kKeyFileMustBeRebuilt, Get by record number
  // works but key operations and writes return kKeyFileMustBeRebuilt until Rebuild.
  Status Open();
  // Creates NAME.dat empty with all its keys and leaves it open (written under a
  // temporary name and renamed, so a crash never leaves half a file). kWriteFailed
  // (detail "exists") if NAME.dat exists; kFileAlreadyOpen if open here.
  Status Create();
  // Rebuilds every key from the records (record-number order), checking every slot
  // (kInvalidDataFile when one is damaged; the keys are left as they were). Duplicates in a
  // unique key are left out of that key (the first record stays) and listed in NAME.BLD
  // beside the data file; a NAME.BLD from an earlier rebuild is removed when there are
  // none. The file is open afterwards and the new keys are saved at once.
  Status Rebuild();
  // Writes the derived key file (if anything changed) and releases the lock. Safe to
  // call when closed. Inside a step that changed this file the close is carried out
  // when the step commits or is aborted; is_open() is false from the call on.
  Status Close();
  bool is_open() const;

  // --- the record buffer ---------------------------------------------------------
  uint8_t* buffer();
  const uint8_t* buffer() const;
  void Clear();      // all strings blank, all numbers zero
  void ClearHigh();  // highest possible value in every field (positions at the end)
  void ClearLow();   // lowest possible value in every field

  // --- reading -------------------------------------------------------------------
  // Reads record `recno` into the buffer; kRecordNotFound when there is no such record.
  // The position in the current order does not change.
  Status Get(uint32_t recno);
  // Reads the record whose value in `key` equals the buffer's key fields (all
  // components); the first in key order when several match; kRecordNotFound otherwise.
  Status GetKey(int key);
  // Positions before the first entry of `key` whose value >= the buffer's key fields
  // (a blank/zero field counts as that field's lowest value, so an empty buffer
  // positions at the start). kRecordOrder positions before record 1.
  Status Set(int key);
  // Positions at the entry of record `recno` in `key`, as if that record had just been
  // read (Next reads the one after it, Previous the one before). kRecordNotFound if the
  // record is not in that key.
  Status SetAt(int key, uint32_t recno);
  // Positions after the last entry of `key` (Previous then reads the last record).
  Status SetEnd(int key);
  // Read the next / previous record of the current order into the buffer;
  // kRecordNotAvailable when the end / beginning has been passed (the buffer keeps its
  // values; the position is then past that end, so Previous after a failed Next reads
  // the last record). After Set, Previous reads the last entry below the value.
  Status Next();
  Status Previous();
  // Next in a key order, reading only a record whose value in component `part` of the
  // key (0: the first) equals the buffer's, compared as the key compares it (letters
  // folded): the entries in between are passed over without reading their records, so
  // a search for one name among many costs a walk over the key entries. Outcomes as
  // Next; kInvalidKeyDeclaration in record-number order or for a part the key lacks.
  Status NextEqual(int part);
  // Moves `n` entries forward (negative: backward) without reading, standing on the
  // entry reached; kRecordNotAvailable (position past that end) when there are fewer.
  Status Skip(long n);
  // Where an entry stands in `key`, found without reading a record or moving the
  // position: *before is the number of entries before record `recno`'s entry
  // (kRecordNotFound when the record is not in the key), or, by RankOfBuffer, before
  // the place of the buffer's key fields (as Set would position); *entries is the
  // number of entries of the key.
  Status Rank(int key, uint32_t recno, uint64_t* before, uint64_t* entries);
  Status RankOfBuffer(int key, uint64_t* before, uint64_t* entries);

  // --- writing -------------------------------------------------------------------
  // Adds the buffer as a new record; kDuplicateKey (nothing changed) when it would
  // duplicate a unique key. The added record becomes the record last read.
  Status Add();
  // Rewrites the record last read from the buffer; kDuplicateKey as above;
  // kRecordNotAvailable when no record has been read.
  Status Put();
  // Deletes the record last read; kRecordNotAvailable when no record has been read.
  // Afterwards no record counts as read (Position() is 0); Next/Previous continue from
  // where the deleted record stood.
  Status Delete();

  // True when the buffer would duplicate another record (not the record last read)
  // in unique key `key`; DuplicateAny tests every unique key of the file.
  bool Duplicate(int key);
  bool DuplicateAny();
  // The same against every record but `own_recno` (0: against all records, as for a
  // record about to be added while another one is the record last read).
  bool DuplicateExcept(int key, uint32_t own_recno);

  // Record number of the record last read or added (0: none).
  uint32_t Position() const;
  // Number of records in the file.
  uint32_t Records() const;

  const FileStats& stats() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace qp::data
