// The system setup menu: the four settings screens and the five lists kept from here.

#include <iterator>

#include "shell/setup.h"
#include "shell/setup_screens.h"

namespace qp::shell {
namespace {

struct SetupItem {
  const char* text;
  app::Procedure app::Procedures::*run;
};

constexpr SetupItem kItems[] = {
    {"1-Set date", &app::Procedures::set_date_form},
    {"2-Set family-business Name", &app::Procedures::family_name_list},
    {"3-Update-Add password", &app::Procedures::set_password_form},
    {"4-Turn on/off duedate alert", &app::Procedures::alert_switch_form},
    {"5-Add opening account balance", &app::Procedures::balance_list},
    {"6-Update Expense Item List", &app::Procedures::expense_item_list},
    {"7-Update Expense Categories", &app::Procedures::expense_category_list},
    {"8-Update Income Source List", &app::Procedures::income_source_list},
    {"9-Update Income Categories", &app::Procedures::income_category_list},
};

}  // namespace

ui::MenuScreen SetupMenuScreen(app::Program& p) {
  ui::MenuScreen s;
  s.name = "SYSSETUP";
  s.window = {1, 47, 21, 78};
  s.attr = 30;
  s.texts = {{20, 7, "Esc key to"}, {20, 18, "Exit"}, {20, 23, "Menu"}};
  for (int i = 0; i < static_cast<int>(std::size(kItems)); ++i)
    s.items.push_back({static_cast<char>('1' + i), 2 + 2 * i, 48, 30, 30, kItems[i].text});
  s.run = [&p](ui::Console&, int n) {
    if (n >= 1 && n <= static_cast<int>(std::size(kItems)))
      app::Call(p, p.procedures.*kItems[n - 1].run);
  };
  return s;
}

void SetupMenu(app::Program& p) {
  const ui::MenuScreen s = SetupMenuScreen(p);
  ui::Menu(p.console, s).Run();
}

}  // namespace qp::shell
