#pragma once
// The ledger files as the screen engines see them: a table's cursor over one key of a
// file, a record form's store, and field bindings for record fields (blank-padded
// texts, day-number dates, dollar amounts).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/dates.h"
#include "data/fixed_string.h"
#include "data/ledger.h"
#include "ui/binding.h"
#include "ui/picture.h"
#include "ui/record_store.h"
#include "ui/table.h"

namespace qp::app {

// The date picture every screen uses: MM/DD/YY with the program's two-digit-year rule.
ui::Picture DatePicture();
// A day-number date field (0 = no date, shown blank).
ui::Binding BindDay(int32_t& day_number);

// An amount stored as dollars in a double: read as data::ToCents rounds it, written
// back as data::FromCents.
ui::Binding BindDollars(double& dollars);
// An amount on file as `picture` shows it, rounded as data::ToCents rounds it.
std::string AmountText(const ui::Picture& picture, double dollars);

template <size_t N>
ui::Binding BindField(data::FixedString<N>& field) {
  return {[&field] { return ui::Value(std::string(field.trimmed())); },
          [&field](const ui::Value& v) {
            const auto* s = std::get_if<std::string>(&v);
            field = s ? std::string_view(*s) : std::string_view();
          }};
}

// A table's view of one key of a file. `locate` puts the locator text into the key's
// fields of the record buffer (digits into a number, a date into a day number); with
// none the table has no locator.
template <class Rec>
class LedgerCursor : public ui::KeyedCursor {
 public:
  using Locate = std::function<void(Rec&, std::string_view)>;
  LedgerCursor(data::Table<Rec>& table, data::Key<Rec> key, Locate locate = {})
      : table_(table), key_(key), locate_(std::move(locate)) {}

  void PositionAtOrAfter(std::string_view text) override {
    table_.Clear();
    if (locate_) locate_(table_.rec, text);
    table_.Set(key_);
  }
  void PositionStart() override {
    table_.Clear();
    table_.Set(key_);
  }
  bool PositionAtBuffer() override { return table_.Set(key_).ok(); }
  void PositionEnd() override { table_.SetEnd(key_); }
  bool PositionAt(uint32_t recno) override { return table_.SetAt(key_, recno).ok(); }
  bool Next() override { return table_.Next().ok(); }
  bool Previous() override { return table_.Previous().ok(); }
  bool Read(uint32_t recno) override { return table_.Get(recno).ok(); }
  uint32_t RecordNumber() const override { return table_.Position(); }
  int HasMore(bool forward) override { return table_.Skip(forward ? 1 : -1).ok() ? 1 : 0; }
  bool Place(uint32_t recno, uint64_t* before, uint64_t* total) override {
    return table_.Rank(key_, recno, before, total).ok();
  }

 private:
  data::Table<Rec>& table_;
  data::Key<Rec> key_;
  Locate locate_;
};

ui::StoreStatus ToStoreStatus(const data::Status& s);

// A record form's view of its file.
template <class Rec>
class LedgerStore : public ui::RecordStore {
 public:
  explicit LedgerStore(data::Table<Rec>& table) : table_(table) {}

  uint32_t CurrentRecord() const override { return table_.Position(); }
  ui::StoreStatus Add() override { return ToStoreStatus(table_.Add()); }
  ui::StoreStatus Put(uint32_t recno) override {
    if (data::Status s = Hold(recno); !s.ok()) return ToStoreStatus(s);
    return ToStoreStatus(table_.Put());
  }
  ui::StoreStatus Delete(uint32_t recno) override {
    if (data::Status s = Hold(recno); !s.ok()) return ToStoreStatus(s);
    return ToStoreStatus(table_.Delete());
  }
  bool IsDuplicate(int key, uint32_t own_recno) override {
    return table_.DuplicateExcept(data::Key<Rec>{key}, own_recno);
  }

 private:
  // Makes `recno` the record last read without losing the edited buffer.
  data::Status Hold(uint32_t recno) {
    if (table_.Position() == recno) return data::Status::Ok();
    const Rec edited = table_.rec;
    data::Status s = table_.Get(recno);
    table_.rec = edited;
    return s;
  }
  data::Table<Rec>& table_;
};

}  // namespace qp::app
