#include "accounts/postings.h"

namespace qp::accounts {

void RegisterPostings(app::Procedures& procs) {
  procs.I_POSTU = I_POSTU;
  procs.ICHANGE = ICHANGE;
  procs.IDELETE = IDELETE;
  procs.EX_PUPD = EX_PUPD;
  procs.EX_MEMCK = EX_MEMCK;
  procs.XCHANGE = XCHANGE;
  procs.XDELETE = XDELETE;
  procs.PAYTOLUP = PAYTOLUP;
}

}  // namespace qp::accounts
