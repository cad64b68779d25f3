/*
 * Enters the posting forms and the payee list in the caller's procedure table; it only stores the
 * functions and runs none of them.
 */
#include "accounts/postings.h"

namespace qp::accounts {

void RegisterPostings(app::Procedures& procs) {
  procs.deposit_form = DepositForm;
  procs.deposit_change_form = DepositChangeForm;
  procs.deposit_delete_form = DepositDeleteForm;
  procs.withdrawal_form = WithdrawalForm;
  procs.memory_check_form = MemoryCheckForm;
  procs.withdrawal_change_form = WithdrawalChangeForm;
  procs.withdrawal_delete_form = WithdrawalDeleteForm;
  procs.payee_list = PayeeList;
}

}  // namespace qp::accounts
