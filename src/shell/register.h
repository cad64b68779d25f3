#pragma once
// Fills in the program's procedure table: the procedures that a folder below the shell
// reaches in it (the change of account opens a new main posting screen).

#include "app/program.h"
#include "print/check_printing.h"

namespace qp::shell {

void Register(app::Procedures& procedures);

// The check printing setup (WHATDATE) of the main screen's Alt-P, its runs made on the
// screen and delivered as CheckPrintingOfProgram says.
void PrintChecks(app::Program& p);

// How the program's check runs are run and where they go: the one place where the
// report run on the screen and the print destination are connected to check printing.
print::CheckPrinting CheckPrintingOfProgram();

}  // namespace qp::shell
