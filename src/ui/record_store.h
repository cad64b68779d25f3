#pragma once
// What a record form needs of its data file, so that the screens do not depend on the
// file layer: the data side adapts each file to this interface. All operations work on
// the file's one record buffer, which the form's fields edit.

#include <cstdint>
#include <string>
#include <utility>

namespace qp::ui {

// The outcome of a file operation as a form acts on it: done, refused because it would
// duplicate a unique key (the form says so and stays), or failed (the stop box shows
// `text`, the file layer's words for it: "DISK WRITE FAILED"). The data side maps its
// own codes onto these (app/ledger_views.h).
struct [[nodiscard]] StoreStatus {
  enum class Outcome : uint8_t { kOk, kDuplicate, kFailed };
  Outcome outcome = Outcome::kOk;
  std::string text;

  static StoreStatus Ok() { return {}; }
  static StoreStatus Duplicate(std::string text) { return {Outcome::kDuplicate, std::move(text)}; }
  static StoreStatus Failed(std::string text) { return {Outcome::kFailed, std::move(text)}; }
  bool ok() const { return outcome == Outcome::kOk; }
  bool duplicate() const { return outcome == Outcome::kDuplicate; }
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
