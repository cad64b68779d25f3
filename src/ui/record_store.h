#pragma once
// What a record form needs of its data file, so that the screens do not depend on the
// file layer: the data side adapts each file to this interface. All operations work on
// the file's one record buffer, which the form's fields edit.

#include <cstdint>
#include <string>
#include <utility>

namespace qp::ui {

// The outcome of a file operation: the file layer's error number and its text
// ("CREATES DUPLICATE KEY"); code 0 is success.
struct StoreStatus {
  int code = 0;
  std::string text;

  static StoreStatus Ok() { return {}; }
  bool ok() const { return code == 0; }
  // A duplicate in a unique key: 40, or 105 as some file layers report it.
  bool duplicate() const { return code == kDuplicateKey || code == kDuplicateKeyOther; }

  static constexpr int kDuplicateKey = 40;
  static constexpr int kDuplicateKeyOther = 105;
};

class RecordStore {
 public:
  virtual ~RecordStore() = default;
  // The record number of the record in the buffer (0 when none was read).
  virtual uint32_t CurrentRecord() const = 0;
  // Adds the buffer as a new record.
  virtual StoreStatus Add() = 0;
  // Rewrites record `recno` from the buffer.
  virtual StoreStatus Put(uint32_t recno) = 0;
  // Deletes record `recno`.
  virtual StoreStatus Delete(uint32_t recno) = 0;
  // Whether a record other than `own_recno` (0: none, as when adding) already has the
  // buffer's value in key `key`. Must not change the buffer.
  virtual bool IsDuplicate(int key, uint32_t own_recno) = 0;
};

}  // namespace qp::ui
