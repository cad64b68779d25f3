// The balance list: one entry of two lines per opened account.

#include <string>

#include "accounts/accounts.h"
#include "accounts/screens.h"
#include "app/ledger_views.h"
#include "data/layouts.h"
#include "data/money.h"

namespace qp::accounts {

// Lists balance records in account number order, each as a number and name line followed by an
// amount line. The balance record supplies only the number and amount; the name is looked up in
// the accounts file for every first line drawn, without disturbing the AC buffer. Adding goes on
// to the opening balance form, which refuses change and delete.
ui::TableScreen BalanceListScreen(app::Program& p) {
  ui::TableScreen s;
  s.name = "ACT_OTBL";
  s.window = {1, 46, 20, 75};  // 20 rows by 30 columns
  s.border = ui::Border::kDouble;
  s.texts = {{2, 4, "If on file type SysNo:"},
             {4, 4, "#"},
             {4, 9, "Acct Name/Balance"},
             {15, 3, "Ins key to"},
             {15, 14, "Add"},
             {15, 18, "new item"},
             {16, 2, "You cannot delete or change"},
             {17, 2, "a balance from this screen."},
             {18, 2, "Use Withdraw & Deposit menu"},
             {19, 2, "to change or zero an account"},
             {20, 3, "F7 to "},
             {20, 9, "Exit"}};
  s.locator_row = 2;
  s.locator_col = 27;
  s.locator_length = 2;
  s.list_row = 5;
  s.list_col = 4;
  // Five entries of two lines fill rows 5 to 14, just above the help text on row 15.
  s.page_size = 5;
  s.lines_per_row = 2;
  // The first line needs 2 + 3 + 20 = 25 columns for a full 20-character name; the second needs 10
  // + 14 = 24.
  s.list_width = 25;
  s.row_text = [&p](int line) {
    if (line == 0)
      return TwoDigits(p.ledger.BA.ACTNO) + "   " + AccountName(p.ledger, p.ledger.BA.ACTNO);
    return std::string(10, ' ') + data::FormatMoney(p.ledger.BA.BALANCE, 14);
  };
  s.clear_for_add = [&p] { p.ledger.BAL.Clear(); };
  s.update = [&p](ui::Console&, ui::RecordAction mode) { return OpeningBalanceForm(p, mode); };
  return s;
}

ui::TableResult BalanceList(app::Program& p, ui::RecordAction mode) {
  const ui::TableScreen screen = BalanceListScreen(p);
  app::LedgerCursor<data::BalRecord> cursor(
      p.ledger.BAL, data::BA_BY_ACTNO,
      [](data::BalRecord& r, std::string_view text) { r.ACTNO = LocatorNumber(text); });
  return ui::Table(p.console, screen, cursor).Run(mode);
}

}  // namespace qp::accounts
