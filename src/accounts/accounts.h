#pragma once
// The account procedures: the account list and form, the balance list and the
// opening balance form, the choice of the account to work with and the change of
// account from the main posting screen.
//
//   AccountList (ACT_STBL)  accounts in number order; run for a choice (kSelect) it picks
//             one (left in p.ledger.AC).
//   AccountForm (ACT_SUPD)  the account form: kAdd, kChange or kDelete.
//             Deleting removes only the ACCTS record: the balance and postings stay on file.
//   BalanceList (ACT_OTBL)  balances in account number order; Ins opens a balance through
//             OpeningBalanceForm.
//   OpeningBalanceForm (OP_BAL)  opens an account's balance (kAdd): one opening posting
//             and one balance record, filed together or not at all. Change and delete
//             are refused.
//   PickAccount (PICKACT1)  asks for the account to work with; on return
//             p.variables.ActiveAccount holds it and p.ledger.PO.ACTNO equals it (the
//             account need not have a balance yet). Left without a choice, the account
//             active before stays. ChooseAccount does the same and says whether an
//             account was chosen.
//   ChangeAccount (CHGACCT)  starts the main posting screen again (which asks for the
//             account).

#include "app/program.h"
#include "ui/form.h"
#include "ui/table.h"

namespace qp::accounts {

ui::TableResult AccountList(app::Program& p, ui::RecordAction mode);
ui::FormEnd AccountForm(app::Program& p, ui::RecordAction mode);
ui::TableResult BalanceList(app::Program& p, ui::RecordAction mode);
ui::FormEnd OpeningBalanceForm(app::Program& p, ui::RecordAction mode);
void PickAccount(app::Program& p);
bool ChooseAccount(app::Program& p);
void ChangeAccount(app::Program& p);

}  // namespace qp::accounts
