#pragma once
// The screen descriptions of system setup and the backup: window, texts, fields and
// each screen's own checks. The procedures in setup.h run them; the layout test
// checks every one of them.

#include "app/program.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "ui/table.h"

namespace qp::shell {

// The setup menu; each item runs its procedure through p.procs.
ui::MenuScreen SysSetupMenu(app::Program& p);
// The date screen: month, day and year make the program's today.
ui::FormScreen SetDateForm(app::Program& p);
// The list of family/business names and its record form.
ui::TableScreen SetNameTable(app::Program& p);
ui::FormScreen SetNameForm(app::Program& p);
// The password screen. `accepted` is set while the current password typed matches
// the stored one; nothing is saved without it.
ui::FormScreen SetPassForm(app::Program& p, bool& accepted);
// The alert switch screen.
ui::FormScreen SetAlertForm(app::Program& p);
// The backup screen; shows where the copies go.
ui::FormScreen BackupForm(app::Program& p);

}  // namespace qp::shell
