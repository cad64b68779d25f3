#pragma once
// System setup: the setup menu and its small settings screens, and the backup of
// the data files.
//
//   SetupMenu (SYSSETUP)  the setup menu; each item runs its screen or list and the menu
//              shows itself again, until Esc or F7.
//   SetDateForm (SET_DATE)  sets the date the program keeps as today (never the
//              computer's clock).
//   FamilyNameList (SETNAME)  the list of family/business names; FamilyNameForm
//              (SETNUPD) is its record form.
//   SetPasswordForm (SET_PASS)  changes the master password (asked for the current one
//              first).
//   AlertSwitchForm (SETALERT)  switches the due-date alert on ("1") or off (anything
//              else).
//   BackupForm (BACKUP)  copies the data files into the backup directory.

#include "app/program.h"
#include "ui/form.h"

namespace qp::shell {

void SetupMenu(app::Program& p);
void SetDateForm(app::Program& p);
void FamilyNameList(app::Program& p);
ui::FormEnd FamilyNameForm(app::Program& p, ui::RecordAction mode);
void SetPasswordForm(app::Program& p);
void AlertSwitchForm(app::Program& p);
void BackupForm(app::Program& p);

}  // namespace qp::shell
