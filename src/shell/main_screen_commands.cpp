// The command words of the main posting screen: what each calls and how.

#include "accounts/accounts.h"
#include "accounts/postings.h"
#include "data/dates.h"
#include "shell/account_postings.h"
#include "shell/main_screen.h"
#include "shell/register.h"
#include "shell/setup.h"

namespace qp::shell {

using ui::key::Alt;

const std::vector<MainCommand>& MainCommands() {
  // The Reports area starts two columns left of its word and stops short of its end.
  // Reconciliation and the reports menu are not there yet.
  static const std::vector<MainCommand> commands = {
      {Alt('O'), 1, 2, 13, accounts::AccountList, true},
      {Alt('C'), 1, 16, 32, nullptr, true},  // reconcile an account
      {Alt('R'), 1, 34, 43, nullptr, true},  // the reports menu
      {Alt('S'), 1, 51, 62, SetupMenu, true},
      {Alt('B'), 1, 67, 77, BackupForm, true},
      {Alt('H'), 3, 2, 15, accounts::ChangeAccount, true},
      {Alt('D'), 3, 20, 26, accounts::DepositForm, false},
      {Alt('W'), 3, 31, 38, accounts::WithdrawalForm, false},
      {Alt('P'), 3, 49, 60, PrintChecks, true},
      {Alt('M'), 3, 65, 76, accounts::MemoryCheckForm, true},
      {Alt('G'), 13, 25, 38, accounts::DepositChangeForm, false},
      {Alt('L'), 13, 44, 57, accounts::DepositDeleteForm, false},
      {Alt('N'), 22, 25, 38, accounts::WithdrawalChangeForm, false},
      {Alt('E'), 22, 43, 56, accounts::WithdrawalDeleteForm, false},
  };
  return commands;
}

ui::KeyCode MainCommandAt(const std::vector<MainCommand>& commands, int row, int col) {
  for (const MainCommand& c : commands)
    if (row == c.row && col >= c.first_col && col <= c.last_col) return c.key;
  return ui::key::kNone;
}

bool RunMainCommand(app::Program& p, const std::vector<MainCommand>& commands, ui::Table& table,
                    AccountPostings& postings, ui::KeyCode key) {
  const MainCommand* command = nullptr;
  for (const MainCommand& c : commands)
    if (c.key == key) command = &c;
  if (command == nullptr) return false;

  // Where the page begins, to find it again afterwards.
  const uint32_t first = table.FirstRecord();
  int32_t first_date = data::kNoDate;
  if (first != 0 && postings.Read(first)) first_date = p.ledger.PO.POSTDATE;
  // The posting under the bar goes into the buffer for the procedure to act on. With
  // nothing listed the buffer is emptied, so that no change or delete form takes up a
  // posting of another account left there; it keeps the active account's number.
  if (const uint32_t bar = table.BarRecord(); bar != 0) {
    postings.Read(bar);
  } else {
    p.ledger.POSTIT.Clear();
    p.ledger.PO.ACTNO = p.variables.ActiveAccount;
  }

  const int action = p.globals.RecordAction;
  if (command->as_change) p.globals.RecordAction = 2;
  app::Call(p, command->run);
  p.globals.RecordAction = action;

  table.RefillFrom(first == 0 ? 0 : postings.Relocate(first_date, first));
  return true;
}

}  // namespace qp::shell
