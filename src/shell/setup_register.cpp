#include "shell/register.h"
#include "shell/setup.h"

namespace qp::shell {

void RegisterSetup(app::Procedures& procs) {
  procs.SYSSETUP = SYSSETUP;
  procs.SET_DATE = SET_DATE;
  procs.SETNAME = SETNAME;
  procs.SET_PASS = SET_PASS;
  procs.SETALERT = SETALERT;
  procs.BACKUP = BACKUP;
}

}  // namespace qp::shell
