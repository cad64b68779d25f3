#pragma once
// The ledger: the nine files of a data directory, each with its typed record buffer.
//
// Table<Rec> wraps one RecordFile and holds the file's record buffer as a plain record
// `rec`. Every operation that takes values from the buffer (key lookups, positioning,
// Add, Put, the duplicate tests) first encodes `rec` into the file's byte buffer; every
// successful read decodes the record read into `rec`. A failed operation leaves `rec`
// as it was. Results and failure codes are those of RecordFile (record_file.h).
//
// Ledger owns the DataDir and the nine tables, named after their files, plus reference
// members named after the files' prefixes that are the tables' record buffers, so that
// screen code reads
//     L.PO.AMTPOST = 12.5;
//     Status s = L.POSTIT.Add();
// The table of PW.dat is called PWD, because PW is its record buffer.

#include <memory>
#include <string>

#include "data/data_dir.h"
#include "data/layouts.h"
#include "data/record_file.h"
#include "data/status.h"

namespace qp::data {

template <class Rec>
class Table {
 public:
  explicit Table(DataDir* dir) : file_(dir, Rec::Def()) {}
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  Rec rec;  // the file's record buffer

  RecordFile& file() { return file_; }
  const FileDef& def() const { return file_.def(); }

  Status Open() { return file_.Open(); }
  Status Create() { return file_.Create(); }
  Status Rebuild() { return file_.Rebuild(); }
  Status Close() { return file_.Close(); }
  bool is_open() const { return file_.is_open(); }

  // Empty (blank/zero), highest or lowest values in every field.
  void Clear() { Refill(&RecordFile::Clear); }
  void ClearHigh() { Refill(&RecordFile::ClearHigh); }
  void ClearLow() { Refill(&RecordFile::ClearLow); }

  Status Get(uint32_t recno) { return Read(file_.Get(recno)); }
  Status GetKey(Key<Rec> key) {
    Store();
    return Read(file_.GetKey(key.index));
  }
  Status Set(Key<Rec> key) {
    Store();
    return file_.Set(key.index);
  }
  Status SetRecordOrder() { return file_.Set(kRecordOrder); }
  Status SetAt(Key<Rec> key, uint32_t recno) { return file_.SetAt(key.index, recno); }
  Status SetAtRecordOrder(uint32_t recno) { return file_.SetAt(kRecordOrder, recno); }
  Status SetEnd(Key<Rec> key) { return file_.SetEnd(key.index); }
  Status SetEndRecordOrder() { return file_.SetEnd(kRecordOrder); }
  Status Next() { return Read(file_.Next()); }
  Status Previous() { return Read(file_.Previous()); }
  // Next, reading only a record whose component `part` of the current key equals rec's
  // (RecordFile::NextEqual).
  Status NextEqual(int part) {
    Store();
    return Read(file_.NextEqual(part));
  }
  Status Skip(long n) { return file_.Skip(n); }
  Status Rank(Key<Rec> key, uint32_t recno, uint64_t* before, uint64_t* entries) {
    return file_.Rank(key.index, recno, before, entries);
  }
  Status RankOfBuffer(Key<Rec> key, uint64_t* before, uint64_t* entries) {
    Store();
    return file_.RankOfBuffer(key.index, before, entries);
  }

  Status Add() {
    Store();
    return file_.Add();
  }
  Status Put() {
    Store();
    return file_.Put();
  }
  Status Delete() { return file_.Delete(); }

  bool Duplicate(Key<Rec> key) {
    Store();
    return file_.Duplicate(key.index);
  }
  bool DuplicateExcept(Key<Rec> key, uint32_t own_recno) {
    Store();
    return file_.DuplicateExcept(key.index, own_recno);
  }
  bool DuplicateAny() {
    Store();
    return file_.DuplicateAny();
  }

  uint32_t Position() const { return file_.Position(); }
  uint32_t Records() const { return file_.Records(); }

 private:
  // rec -> the file's byte buffer, before an operation takes values from it.
  void Store() { Encode(rec, file_.buffer()); }
  // The file's byte buffer -> rec, after a successful read.
  Status Read(Status s) {
    if (s.ok()) Decode(file_.buffer(), &rec);
    return s;
  }
  void Refill(void (RecordFile::*fill)()) {
    (file_.*fill)();
    Decode(file_.buffer(), &rec);
  }

  RecordFile file_;
};

class Ledger {
  // Declared first: the tables below are built on it and closed before it goes.
  std::unique_ptr<DataDir> dir_;

 public:
  // Opens the data directory `path` (which must exist) on `env`; the files themselves
  // are opened by the start-up check (file_check.h) or by their first use.
  // Failure: the DataDir's status (kFileNotFound for a missing directory).
  static Status Open(Env* env, const std::string& path, std::unique_ptr<Ledger>* out);
  ~Ledger();  // closes every file
  Ledger(const Ledger&) = delete;
  Ledger& operator=(const Ledger&) = delete;

  DataDir& dir() { return *dir_; }
  // Atomic multi-file steps (data_dir.h).
  Status Begin() { return dir_->Begin(); }
  Status Commit() { return dir_->Commit(); }
  void Abort() { dir_->Abort(); }

  // The files in the order the start-up check opens them, 1..kFileCount (any other
  // number is a programming error and aborts).
  static constexpr int kFileCount = 9;
  RecordFile& File(int order);
  // Closes every file; the first failure is returned, all files are closed anyway.
  Status CloseAll();

  Table<PostitRecord> POSTIT;
  Table<SorceRecord> SORCE;
  Table<ExitemsRecord> EXITEMS;
  Table<InexcatsRecord> INEXCATS;
  Table<AcctsRecord> ACCTS;
  Table<BalRecord> BAL;
  Table<FnamRecord> FNAM;
  Table<PwRecord> PWD;  // PW.dat
  Table<XqpRecord> XQP;

  PostitRecord& PO;
  SorceRecord& SO;
  ExitemsRecord& EX;
  InexcatsRecord& CT;
  AcctsRecord& AC;
  BalRecord& BA;
  FnamRecord& FN;
  PwRecord& PW;
  XqpRecord& XM;

 private:
  explicit Ledger(std::unique_ptr<DataDir> dir);
};

}  // namespace qp::data
