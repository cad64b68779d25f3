/*
 * Fills the account entries of the procedure table directly and leaves those of the postings to
 * RegisterPostings.
 */
#include "accounts/register.h"

#include "accounts/accounts.h"
#include "accounts/postings.h"

namespace qp::accounts {

void Register(app::Procedures& procs) {
  procs.account_list = AccountList;
  procs.balance_list = BalanceList;
  procs.pick_account = PickAccount;
  procs.change_account = ChangeAccount;
  RegisterPostings(procs);
}

}  // namespace qp::accounts
