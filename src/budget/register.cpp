#include "budget/register.h"

#include "budget/budget.h"

namespace qp::budget {

void Register(app::Procedures& procs) {
  procs.EX_STBL = EX_STBL;
  procs.ECATTBL = ECATTBL;
  procs.I_VUTBL = I_VUTBL;
  procs.ISETCATS = ISETCATS;
  procs.DOALERT = DOALERT;
}

}  // namespace qp::budget
