// The command words of the main posting screen: what each calls and how.

#include "accounts/accounts.h"
#include "accounts/postings.h"
#include "accounts/reconcile.h"
#include "data/dates.h"
#include "app/account_postings.h"
#include "shell/main_screen.h"
#include "shell/register.h"
#include "shell/setup.h"
#include "ui/stop_box.h"

namespace qp::shell {

using ui::key::Alt;

const std::vector<MainCommand>& MainCommands() {
  constexpr ui::RecordAction kChange = ui::RecordAction::kChange, kNone = ui::RecordAction::kNone;
  // The Reports area starts two columns left of its word and stops short of its end.
  static const std::vector<MainCommand> commands = {
      {Alt('O'), 1, 2, 13, AsCommand<accounts::AccountList>, kChange, 2, "Open_account",
       "the list of accounts: add, rename or delete one"},
      {Alt('C'), 1, 16, 32, AsCommand<accounts::ReconcileList>, kChange, 16, "reConcile_account",
       "reconcile the account against a bank statement"},
      {Alt('R'), 1, 34, 43, AsCommand<OpenReportsMenu>, kChange, 36, "Reports_menu",
       "the reports menu"},
      {Alt('S'), 1, 51, 62, AsCommand<SetupMenu>, kChange, 51, "System_setup",
       "the setup menu: date, name, password, alert, opening balances, the lists"},
      {Alt('B'), 1, 67, 77, AsCommand<BackupForm>, kChange, 67, "Backup_data",
       "copy the data files into the backup folder"},
      {Alt('H'), 3, 2, 15, AsCommand<accounts::ChangeAccount>, kChange, 2, "cHange_account",
       "work with another account (F7 comes back)"},
      {Alt('D'), 3, 20, 26, AsCommand<accounts::DepositForm>, kNone, 20, "Deposit",
       "post a deposit"},
      {Alt('W'), 3, 31, 38, AsCommand<accounts::WithdrawalForm>, kNone, 31, "Withdraw",
       "post a withdrawal or a check"},
      {Alt('P'), 3, 49, 60, AsCommand<PrintChecks>, kChange, 49, "Print_checks",
       "print checks on check forms, or a test form to line them up"},
      {Alt('M'), 3, 65, 76, AsCommand<accounts::MemoryCheckForm>, kChange, 65, "Memory_check",
       "a quick check to a payee on file, filled in from its expense item"},
      {Alt('G'), 13, 25, 38, AsCommand<accounts::DepositChangeForm>, kNone, 25, "chanGe_deposit",
       "change the deposit under the bar"},
      {Alt('L'), 13, 44, 57, AsCommand<accounts::DepositDeleteForm>, kNone, 44, "deLete_deposit",
       "delete the deposit under the bar"},
      {Alt('N'), 22, 25, 38, AsCommand<accounts::WithdrawalChangeForm>, kNone, 25, "chaNge_expense",
       "change the withdrawal under the bar"},
      {Alt('E'), 22, 43, 56, AsCommand<accounts::WithdrawalDeleteForm>, kNone, 43, "delete_Expense",
       "delete the withdrawal under the bar"},
  };
  return commands;
}

const std::vector<ui::KeyCode>& MainInertKeys() {
  using namespace ui::key;
  static const std::vector<ui::KeyCode> keys = {kEnter, kCtrlEnter, kIns, kDel};
  return keys;
}

ui::KeyCode MainCommandAt(const std::vector<MainCommand>& commands, int row, int col) {
  for (const MainCommand& c : commands)
    if (ui::Area{c.row, c.first_col, c.row, c.last_col}.Contains(row, col)) return c.key;
  return ui::key::kNone;
}

bool RunMainCommand(app::Program& p, const std::vector<MainCommand>& commands, ui::Table& table,
                    app::AccountPostings& postings, ui::KeyCode key) {
  const MainCommand* command = nullptr;
  for (const MainCommand& c : commands)
    if (c.key == key) command = &c;
  if (command == nullptr) return false;

  // Where the page begins, to find it again afterwards.
  const uint32_t first = table.FirstRecord();
  int32_t first_date = data::kNoDate;
  if (first != 0 && postings.Read(first).ok()) first_date = p.ledger.PO.POSTDATE;
  // The posting under the bar goes into the buffer for the procedure to act on. With
  // nothing listed the buffer is emptied, so that no change or delete form takes up a
  // posting of another account left there; it keeps the active account's number.
  if (const uint32_t bar = table.BarRecord(); bar != 0) {
    // A posting that fails to read is none to act on: the command does not run.
    if (const ui::CursorStatus s = postings.Read(bar); s.failed()) {
      ui::StopBoxOrEnd(p.console, s.text);
      return true;
    }
  } else {
    p.ledger.POSTIT.Clear();
    p.ledger.PO.ACTNO = p.variables.ActiveAccount;
  }

  app::Call(p, command->run, command->mode);

  table.RefillFrom(first == 0 ? 0 : postings.Relocate(first_date, first));
  return true;
}

}  // namespace qp::shell
