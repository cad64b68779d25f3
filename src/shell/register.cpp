#include "shell/register.h"

#include "accounts/register.h"
#include "budget/register.h"

namespace qp::shell {

void Register(app::Procedures& procs) {
  budget::Register(procs);
  accounts::Register(procs);
  RegisterStartUp(procs);
  RegisterMainScreen(procs);
  RegisterSetup(procs);
}

}  // namespace qp::shell
