#pragma once
// The postings of one account in date order, equal dates in their order of entry (the
// order PO_BY_POSTDATE gives among that account's postings), read through POSTIT's
// index by account and date, so that a page costs as many reads as it shows however
// many postings other accounts have.
//
// The account is taken from `account` at every positioning: a list over this cursor
// follows a change of the active account. Reads fill p.ledger.PO; a step that meets the end
// of the account's postings returns false and leaves the buffer as it was.

#include <cstdint>
#include <string_view>

#include "data/ledger.h"
#include "ui/table.h"

namespace qp::app {

class AccountPostings : public ui::KeyedCursor {
 public:
  AccountPostings(data::Ledger& L, const int16_t& account) : L_(L), account_(account) {}

  // `text` is a date as typed (MM/DD/YY): positions before the account's first posting
  // on or after it. Text that is no date positions at the account's first posting.
  void PositionAtOrAfter(std::string_view text) override;
  void PositionStart() override;
  void PositionEnd() override;
  bool PositionAt(uint32_t recno) override;
  bool Next() override;
  bool Previous() override;
  // False also when the record belongs to another account.
  bool Read(uint32_t recno) override;
  uint32_t RecordNumber() const override { return L_.POSTIT.Position(); }
  // Among the account's postings, from the index alone.
  bool Place(uint32_t recno, uint64_t* before, uint64_t* total) override;

  // Where a page that began with posting `recno` dated `date` begins again: that
  // posting while it is still the account's and still on that date, otherwise the
  // account's first posting on or after the date; 0 when there is none.
  uint32_t Relocate(int32_t date, uint32_t recno);

 private:
  void PositionAtDate(int32_t account, int32_t date);
  // The number of entries of PO_BY_ACT_DATE before the postings of `account`.
  bool EntriesBefore(int32_t account, uint64_t* before);
  bool Step(bool forward);

  data::Ledger& L_;
  const int16_t& account_;
};

}  // namespace qp::app
