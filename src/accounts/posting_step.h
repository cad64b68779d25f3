#pragma once
// The one step that keeps an account's balance and its postings in agreement. Each
// function reads the balance record(s) it needs, then writes the balance record(s)
// and the posting record inside one atomic step of the ledger (Begin ... Commit):
// after a crash the user finds either every write of the step or none of them. On
// any failure the step is aborted, both files read as before, and the failure is
// returned (the caller shows it in the stop box).
//
// Amounts are computed in whole cents; the stored fields stay dollars. A deposit
// (PO.PAYTO blank) adds its amount to the balance, a withdrawal (PO.PAYTO set) takes
// it away. Only the balance record whose BA.ACTNO equals the posting's account is
// ever changed: an account without one gives kRecordNotFound and nothing is written.

#include <cstdint>

#include "data/ledger.h"
#include "data/status.h"

namespace qp::accounts {

// Whether the posting is a withdrawal or check (a payee is named) or a deposit.
bool IsWithdrawal(const data::PostitRecord& posting);
// The posting's effect on its account's balance in cents: +amount for a deposit,
// -amount for a withdrawal.
int64_t SignedCents(const data::PostitRecord& posting);

// Reads the balance record of `account` (exactly that account) into L.BA.
// kRecordNotFound when the account has none (or `account` is 0).
data::Status ReadBalance(data::Ledger& L, int16_t account);

// Posts `posting` as a new record: its account's balance moves by SignedCents and takes
// `date` and `time` as the day and time of the last posting; the posting's CUR_BAL is
// the new balance. On success L.PO holds the posting as filed, L.BA the balance record
// and *new_balance (when given) the new balance in cents.
data::Status PostNew(data::Ledger& L, const data::PostitRecord& posting, int32_t date, int32_t time,
                     int64_t* new_balance = nullptr);

// Rewrites posting `recno`, which held `before`, with `after`: the effect of `before`
// is taken off its account's balance and the effect of `after` applied to its own
// (the same record when the account did not change). The balances keep their day and
// time; CUR_BAL is left as it was posted.
data::Status RepostChanged(data::Ledger& L, uint32_t recno, const data::PostitRecord& before,
                           const data::PostitRecord& after);

// Deletes posting `recno`, which holds `before`, and takes its effect off its
// account's balance.
data::Status RemovePosting(data::Ledger& L, uint32_t recno, const data::PostitRecord& before);

}  // namespace qp::accounts
