// The system setup menu: the four settings screens and the five lists kept from here.

#include <vector>

#include "accounts/accounts.h"
#include "budget/budget.h"
#include "shell/setup.h"
#include "shell/setup_screens.h"

namespace qp::shell {

// The list is built on the first call and lives until the program ends, so the reference returned
// stays valid for the menu callback that keeps it.
const std::vector<SetupItem>& SetupItems() {
  static const std::vector<SetupItem> items = {
      {"1-Set date", SetDateForm},
      {"2-Set family-business Name", FamilyNameList},
      {"3-Update-Add password", SetPasswordForm},
      {"4-Turn on/off duedate alert", AlertSwitchForm},
      {"5-Add opening account balance", Upkeep<accounts::BalanceList>},
      {"6-Update Expense Item List", Upkeep<budget::ExpenseItemList>},
      {"7-Update Expense Categories", Upkeep<budget::ExpenseCategoryList>},
      {"8-Update Income Source List", Upkeep<budget::IncomeSourceList>},
      {"9-Update Income Categories", Upkeep<budget::IncomeCategoryList>},
  };
  return items;
}

ui::MenuScreen SetupMenuScreen(app::Program& p, const std::vector<SetupItem>& items) {
  ui::MenuScreen s;
  s.name = "SYSSETUP";
  s.window = {1, 47, 21, 78};
  s.attr = 30;
  s.texts = {{20, 7, "Esc key to"}, {20, 18, "Exit"}, {20, 23, "Menu"}};
  // Nine items take rows 2 to 18, two apart, with the characters '1' to '9'; a tenth would get
  // ':', since the character is counted up from '1'.
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    s.items.push_back({static_cast<char>('1' + i), 2 + 2 * i, 48, 30, 30, items[i].text});
  // The item number n counts from 1, so 3 runs items[2], the password screen; a number outside the
  // list runs nothing.
  s.run = [&p, &items](ui::Console&, int n) {
    if (n >= 1 && n <= static_cast<int>(items.size())) app::Call(p, items[n - 1].run);
  };
  return s;
}

void SetupMenu(app::Program& p) {
  const ui::MenuScreen s = SetupMenuScreen(p);
  ui::Menu(p.console, s).Run();
}

}  // namespace qp::shell
