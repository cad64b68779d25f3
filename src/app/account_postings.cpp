/*
 * Walks one account's stretch of an index ordered by account, then date. Positioning by date loads
 * the key fields into the shared record buffer, sets the index there and puts the buffer back; a
 * step then reads one record and rejects it if its account differs. The stretch ends where the
 * next account number would begin.
 */
#include "app/account_postings.h"

#include "app/ledger_views.h"

namespace qp::app {

void AccountPostings::PositionAtDate(int32_t account, int32_t date) {
  const data::PostitRecord kept = L_.PO;
  L_.POSTIT.Clear();
  L_.PO.ACTNO = static_cast<int16_t>(account);
  L_.PO.POSTDATE = date;
  L_.POSTIT.Set(data::PO_BY_ACT_DATE);
  L_.PO = kept;
}

void AccountPostings::PositionAtOrAfter(std::string_view text) {
  int32_t date = data::kNoDate;
  if (const auto v = app::DatePicture().Parse(text)) {
    // An empty date, like text that does not parse, leaves kNoDate, which sorts at the account's
    // start.
    if (const auto* d = std::get_if<ui::DateParts>(&*v); d && !d->empty())
      date = data::DayNumber(d->year, d->month, d->day);
  }
  PositionAtDate(account_, date);
}

void AccountPostings::PositionStart() {
  PositionAtDate(account_, data::kNoDate);
}

// Before the first posting of the next account number: Previous reads this one's last.
void AccountPostings::PositionEnd() {
  PositionAtDate(account_ + 1, data::kNoDate);
}

bool AccountPostings::PositionAt(uint32_t recno) {
  return L_.POSTIT.SetAt(data::PO_BY_ACT_DATE, recno).ok();
}

bool AccountPostings::Step(bool forward) {
  const data::PostitRecord kept = L_.PO;
  const data::Status s = forward ? L_.POSTIT.Next() : L_.POSTIT.Previous();
  if (s.ok() && L_.PO.ACTNO == account_) return true;
  L_.PO = kept;
  return false;
}

bool AccountPostings::Next() {
  return Step(true);
}
bool AccountPostings::Previous() {
  return Step(false);
}

bool AccountPostings::Read(uint32_t recno) {
  const data::PostitRecord kept = L_.PO;
  if (L_.POSTIT.Get(recno).ok() && L_.PO.ACTNO == account_) return true;
  L_.PO = kept;
  return false;
}

bool AccountPostings::EntriesBefore(int32_t account, uint64_t* before) {
  const data::PostitRecord kept = L_.PO;
  L_.POSTIT.Clear();
  L_.PO.ACTNO = static_cast<int16_t>(account);
  uint64_t entries = 0;
  const bool ok = L_.POSTIT.RankOfBuffer(data::PO_BY_ACT_DATE, before, &entries).ok();
  L_.PO = kept;
  return ok;
}

bool AccountPostings::Place(uint32_t recno, uint64_t* before, uint64_t* total) {
  uint64_t at = 0, entries = 0, first = 0, next = 0;
  // Ranks count through the whole index, so the account's start is subtracted: at 12, first 10,
  // next 15 give 2 before of 5. The test at < first keeps the unsigned subtraction from wrapping.
  if (!L_.POSTIT.Rank(data::PO_BY_ACT_DATE, recno, &at, &entries).ok() ||
      !EntriesBefore(account_, &first) || !EntriesBefore(account_ + 1, &next) || at < first)
    return false;
  *before = at - first;
  *total = next - first;
  return true;
}

uint32_t AccountPostings::Relocate(int32_t date, uint32_t recno) {
  // Read has just refilled the buffer, so the date compared is the one now on file.
  if (recno != 0 && Read(recno) && L_.PO.POSTDATE == date) return recno;
  PositionAtDate(account_, date);
  return Next() ? RecordNumber() : 0;
}

}  // namespace qp::app
