#pragma once
// The way out: the exit confirmation that RunSession shows when the sign-on is left, and
// EndOfProgram (PROGEXIT), which runs once at the end of the program and asks about the
// backup.

#include "app/program.h"
#include "ui/screen_check.h"

namespace qp::shell {

// The two-choice "Caution" window: true for "Yes." (exit), false for "No." or Esc.
// Up and Down move the bar, Enter takes the choice under it, a click takes the
// clicked one, F1 shows help.
bool ConfirmExit(app::Program& p);
ui::ScreenLayout ExitConfirmationLayout();

// Beeps, asks "Did you backup today? Y/N:" with p.variables.BackupAnswer ("Y" after a backup
// in this run). "Y"/"y": thanks and ends. Blank, "N" or "n": clears the answer, asks
// for the backup, closes every screen and runs SignOn once more (leading to
// `signed_on`); leaving it then ends the program without asking again. Any other answer
// ends silently.
void EndOfProgram(app::Program& p, const app::Procedure& signed_on);

}  // namespace qp::shell
