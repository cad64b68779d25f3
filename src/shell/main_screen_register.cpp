/*
 * Enters MainScreen in the procedure table as its main_screen entry.
 */
#include "shell/main_screen.h"
#include "shell/register.h"

namespace qp::shell {

void RegisterMainScreen(app::Procedures& procs) {
  procs.main_screen = MainScreen;
}

}  // namespace qp::shell
