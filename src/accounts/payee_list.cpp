// The payees already paid, for a report question to pick one from.

#include <string>

#include "accounts/posting_step.h"
#include "accounts/postings.h"
#include "app/ledger_views.h"
#include "data/dates.h"

namespace qp::accounts {

ui::TableScreen PayeeListScreen(app::Program& p) {
  ui::TableScreen s;
  s.name = "PAYTOLUP";
  s.window = {3, 21, 19, 58};  // 17 rows; wide enough for a whole payee and a date
  s.texts = {
      {2, 3, "Select the expense item to use"}, {3, 3, "and press  enter  key"}, {4, 3, "Pay to:"}};
  s.list_row = 5;
  s.list_col = 2;
  s.page_size = 12;
  s.list_width = 35;
  s.locator_length = 0;  // no locator: typed characters are ignored
  s.can_add = false;
  // Deposits have no payee: only withdrawals and checks are listed.
  s.filter = [&p] { return IsWithdrawal(p.ledger.PO); };
  s.row_text = [&p](int) {
    std::string payee(p.ledger.PO.PAYTO.trimmed());
    payee.resize(25, ' ');
    return " " + payee + " " + data::FormatDate(p.ledger.PO.POSTDATE);
  };
  return s;
}

ui::TableResult PayeeList(app::Program& p, ui::RecordAction mode) {
  const ui::TableScreen screen = PayeeListScreen(p);
  app::LedgerCursor<data::PostitRecord> cursor(p.ledger.POSTIT, data::PO_BY_PAYTO);
  return ui::Table(p.console, screen, cursor).Run(mode);
}

}  // namespace qp::accounts
