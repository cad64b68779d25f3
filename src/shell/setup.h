#pragma once
// System setup: the setup menu and its small settings screens, and the backup of
// the data files.
//
//   SYSSETUP   the setup menu; each item runs its screen or list and the menu shows
//              itself again, until Esc or F7.
//   SET_DATE   sets the date the program keeps as today (never the computer's clock).
//   SETNAME    the list of family/business names; SETNUPD is its record form.
//   SET_PASS   changes the master password (asked for the current one first).
//   SETALERT   switches the due-date alert on ("1") or off (anything else).
//   BACKUP     copies the data files into the backup directory.

#include "app/program.h"

namespace qp::shell {

void SYSSETUP(app::Program& p);
void SET_DATE(app::Program& p);
void SETNAME(app::Program& p);
void SETNUPD(app::Program& p);
void SET_PASS(app::Program& p);
void SETALERT(app::Program& p);
void BACKUP(app::Program& p);

}  // namespace qp::shell
