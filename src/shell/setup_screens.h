#pragma once
// The screen descriptions of system setup and the backup: window, texts, fields and
// each screen's own checks. The procedures in setup.h run them; the layout test
// checks every one of them.

#include <string>
#include <vector>

#include "app/program.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "ui/table.h"

namespace qp::shell {

// An item of the setup menu: its text and the procedure it runs (empty: not there yet).
struct SetupItem {
  const char* text;
  app::Procedure run;
};
// A list as a setup item: opened for upkeep.
template <ui::TableResult (*List)(app::Program&, ui::RecordAction)>
void Upkeep(app::Program& p) {
  List(p, ui::RecordAction::kNone);
}
// The nine items of the setup menu, in their order (the digit of item n is n).
const std::vector<SetupItem>& SetupItems();
// The setup menu with `items`, which must outlive it; each item runs its procedure.
ui::MenuScreen SetupMenuScreen(app::Program& p, const std::vector<SetupItem>& items = SetupItems());
using app::DateEntry;
// The date screen: month, day and year make the program's today.
ui::FormScreen SetDateScreen(app::Program& p, DateEntry& typed);
// The list of family/business names and its record form.
ui::TableScreen FamilyNameListScreen(app::Program& p);
ui::FormScreen FamilyNameFormScreen(app::Program& p);
// What the password screen keeps: the current password and the new one as typed, and
// whether the current one matched the stored one (nothing is saved without it). The
// current one is cleared as soon as it is checked.
struct PasswordEntry {
  std::string current, fresh;
  bool accepted = false;
};
// The password screen.
ui::FormScreen SetPasswordScreen(app::Program& p, PasswordEntry& typed);
// The alert switch screen.
ui::FormScreen AlertSwitchScreen(app::Program& p);
// The backup screen; shows where the copies go. `answer` is its "Y=Yes" field.
ui::FormScreen BackupScreen(app::Program& p, std::string& answer);

}  // namespace qp::shell
