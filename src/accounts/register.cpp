#include "accounts/register.h"

#include "accounts/accounts.h"
#include "accounts/postings.h"

namespace qp::accounts {

void Register(app::Procedures& procs) {
  procs.ACT_STBL = ACT_STBL;
  procs.ACT_OTBL = ACT_OTBL;
  procs.PICKACT1 = PICKACT1;
  procs.CHGACCT = CHGACCT;
  RegisterPostings(procs);
}

}  // namespace qp::accounts
