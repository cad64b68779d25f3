/*
 * Fills the six setup and backup entries of app::Procedures, replacing what they held and leaving
 * other entries alone.
 */
#include "shell/register.h"
#include "shell/setup.h"

namespace qp::shell {

void RegisterSetup(app::Procedures& procs) {
  procs.setup_menu = SetupMenu;
  procs.set_date_form = SetDateForm;
  procs.family_name_list = FamilyNameList;
  procs.set_password_form = SetPasswordForm;
  procs.alert_switch_form = AlertSwitchForm;
  procs.backup_form = BackupForm;
}

}  // namespace qp::shell
