#include "accounts/posting_step.h"

#include <functional>

#include "data/layouts.h"
#include "data/money.h"

namespace qp::accounts {

namespace {

// Moves the balance of `account` by `cents`; on success L.BA holds the record written
// and *balance (when given) the new balance.
data::Status MoveBalance(data::Ledger& L, int16_t account, int64_t cents,
                         int64_t* balance = nullptr) {
  if (data::Status s = ReadBalance(L, account); !s.ok()) return s;
  const int64_t moved = data::ToCents(L.BA.BALANCE) + cents;
  L.BA.BALANCE = data::FromCents(moved);
  if (balance != nullptr) *balance = moved;
  return L.BAL.Put();
}

// Runs `writes` as one atomic step of the ledger: committed whole, or aborted.
data::Status InOneStep(data::Ledger& L, const std::function<data::Status()>& writes) {
  if (data::Status s = L.Begin(); !s.ok()) return s;
  data::Status s = writes();
  if (!s.ok()) {
    L.Abort();
    return s;
  }
  return L.Commit();  // a step that cannot be made durable is undone by Commit
}

// Reads posting `recno` so that it becomes the record the next Put or Delete acts on.
data::Status MakeCurrent(data::Ledger& L, uint32_t recno) {
  return L.POSTIT.Get(recno);
}

}  // namespace

bool IsWithdrawal(const data::PostitRecord& posting) {
  return !posting.PAYTO.trimmed().empty();
}

int64_t SignedCents(const data::PostitRecord& posting) {
  const int64_t amount = data::ToCents(posting.AMTPOST);
  return IsWithdrawal(posting) ? -amount : amount;
}

data::Status ReadBalance(data::Ledger& L, int16_t account) {
  if (account == 0) return data::Status(data::Code::kRecordNotFound);
  L.BAL.Clear();
  L.BA.ACTNO = account;
  data::Status s = L.BAL.GetKey(data::BA_BY_ACTNO);
  if (s.ok() && L.BA.ACTNO != account) return data::Status(data::Code::kRecordNotFound);
  return s;
}

data::Status PostNew(data::Ledger& L, const data::PostitRecord& posting, int32_t date, int32_t time,
                     int64_t* new_balance) {
  int64_t balance = 0;
  data::Status s = InOneStep(L, [&] {
    if (data::Status r = ReadBalance(L, posting.ACTNO); !r.ok()) return r;
    balance = data::ToCents(L.BA.BALANCE) + SignedCents(posting);
    L.BA.BALANCE = data::FromCents(balance);
    L.BA.DATE = date;
    L.BA.TIME = time;
    if (data::Status r = L.BAL.Put(); !r.ok()) return r;
    L.PO = posting;
    L.PO.CUR_BAL = data::FromCents(balance);
    return L.POSTIT.Add();
  });
  if (s.ok() && new_balance != nullptr) *new_balance = balance;
  return s;
}

data::Status RepostChanged(data::Ledger& L, uint32_t recno, const data::PostitRecord& before,
                           const data::PostitRecord& after) {
  return InOneStep(L, [&] {
    data::Status r;
    if (before.ACTNO == after.ACTNO) {
      r = MoveBalance(L, after.ACTNO, SignedCents(after) - SignedCents(before));
    } else {
      r = MoveBalance(L, before.ACTNO, -SignedCents(before));
      if (r.ok()) r = MoveBalance(L, after.ACTNO, SignedCents(after));
    }
    if (r.ok()) r = MakeCurrent(L, recno);
    if (!r.ok()) return r;
    L.PO = after;
    return L.POSTIT.Put();
  });
}

data::Status RemovePosting(data::Ledger& L, uint32_t recno, const data::PostitRecord& before) {
  return InOneStep(L, [&] {
    data::Status r = MoveBalance(L, before.ACTNO, -SignedCents(before));
    if (r.ok()) r = MakeCurrent(L, recno);
    return r.ok() ? L.POSTIT.Delete() : r;
  });
}

}  // namespace qp::accounts
