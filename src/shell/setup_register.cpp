#include "shell/register.h"
#include "shell/setup.h"

namespace qp::shell {

void RegisterSetup(ext::Procedures& procs) {
  (void)procs;
}

}  // namespace qp::shell
