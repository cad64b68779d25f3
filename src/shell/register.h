#pragma once
// Puts the shell's screen procedures into the program's procedure table: the sign-on
// and exit (start_up), the main posting screen (main_screen) and system setup with
// the backup (setup). Register() also registers every other folder's procedures.

#include "ext/program.h"

namespace qp::shell {

void RegisterStartUp(ext::Procedures& procs);
void RegisterMainScreen(ext::Procedures& procs);
void RegisterSetup(ext::Procedures& procs);

// Every procedure of the program.
void Register(ext::Procedures& procs);

}  // namespace qp::shell
