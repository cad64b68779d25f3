#pragma once
// The screen descriptions of system setup and the backup: window, texts, fields and
// each screen's own checks. The procedures in setup.h run them; the layout test
// checks every one of them.

#include "ext/program.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "ui/table.h"

namespace qp::shell {

// The setup menu; each item runs its procedure through p.procs.
ui::MenuScreen SysSetupMenu(ext::Program& p);
// The date screen: month, day and year make the program's today.
ui::FormScreen SetDateForm(ext::Program& p);
// The list of family/business names and its record form.
ui::TableScreen SetNameTable(ext::Program& p);
ui::FormScreen SetNameForm(ext::Program& p);
// The password screen. `accepted` is set while the current password typed matches
// the stored one; nothing is saved without it.
ui::FormScreen SetPassForm(ext::Program& p, bool& accepted);
// The alert switch screen.
ui::FormScreen SetAlertForm(ext::Program& p);
// The backup screen; shows where the copies go.
ui::FormScreen BackupForm(ext::Program& p);

}  // namespace qp::shell
