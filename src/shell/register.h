#pragma once
// Puts the shell's screen procedures into the program's procedure table: the sign-on
// and exit (start_up), the main posting screen (main_screen) and system setup with
// the backup (setup). Register() also registers every other folder's procedures.

#include "app/program.h"

namespace qp::shell {

void RegisterStartUp(app::Procedures& procs);
void RegisterMainScreen(app::Procedures& procs);
void RegisterSetup(app::Procedures& procs);

// Every procedure of the program.
void Register(app::Procedures& procs);

}  // namespace qp::shell
