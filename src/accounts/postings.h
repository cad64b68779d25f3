#pragma once
// The posting procedures: deposits, withdrawals and checks, memory checks, their
// change and delete forms, and the list of payees already paid.
//
//   DepositForm (I_POSTU)  posts a new deposit to the account in its Sys ID field
//             (proposed as ActiveAccount) and raises that account's balance; asked to
//             change or delete, it closes at once.
//   DepositChangeForm (ICHANGE)  changes the deposit in p.ledger.PO (the record last read
//             from POSTIT) and corrects the balances by what the change moves; asked to
//             add, it closes at once.
//   DepositDeleteForm (IDELETE)  deletes the deposit in p.ledger.PO and takes it off its
//             account's balance.
//   WithdrawalForm (EX_PUPD)  posts a new withdrawal on a form laid out like a check.
//   MemoryCheckForm (EX_MEMCK)  the same, filled in from the expense item chosen as payee.
//   WithdrawalChangeForm (XCHANGE)  changes the withdrawal in p.ledger.PO;
//             WithdrawalDeleteForm (XDELETE) deletes it.
//   PayeeList (PAYTOLUP)  the payees on file, for a choice (kSelect): the chosen
//             posting stays in p.ledger.PO.
//
// Every posting, change and deletion writes the balance record(s) and the posting as
// one atomic step (posting_step.h); a failure shows the stop box and writes nothing.
// A new posting needs its account's balance record; the change and delete forms
// refuse an account without one. The deposit change and delete forms beep and do not
// open unless p.ledger.PO holds a deposit on file; those of a withdrawal likewise.
// Each form is run in the mode its caller gives (the main screen: change for the memory
// check, none for the others; the delete forms show the text of a change) and returns
// kSaved after a completed posting, change or deletion.

#include <cstdint>
#include <string>

#include "app/program.h"
#include "data/layouts.h"
#include "ui/form.h"
#include "ui/table.h"

namespace qp::accounts {

ui::FormEnd DepositForm(app::Program& p, ui::RecordAction mode);
ui::FormEnd DepositChangeForm(app::Program& p, ui::RecordAction mode);
ui::FormEnd DepositDeleteForm(app::Program& p, ui::RecordAction mode);
ui::FormEnd WithdrawalForm(app::Program& p, ui::RecordAction mode);
ui::FormEnd MemoryCheckForm(app::Program& p, ui::RecordAction mode);
ui::FormEnd WithdrawalChangeForm(app::Program& p, ui::RecordAction mode);
ui::FormEnd WithdrawalDeleteForm(app::Program& p, ui::RecordAction mode);
ui::TableResult PayeeList(app::Program& p, ui::RecordAction mode);

// What a change or delete form keeps while it runs: the posting it works on, as it was
// on file when the form opened, the answer and the note shown over the answer.
struct HeldPosting {
  data::PostitRecord before;
  uint32_t recno = 0;
  std::string answer;
  std::string note;
};

// The screen descriptions, for the procedures and the layout check. `p` and `held`
// must outlive them. The new posting forms keep state of their own, made by the form
// itself: their layouts are given for the layout check.
ui::ScreenLayout DepositLayout(app::Program& p);
ui::FormScreen DepositChangeScreen(app::Program& p, HeldPosting& held);
ui::FormScreen DepositDeleteScreen(app::Program& p, HeldPosting& held);
ui::ScreenLayout WithdrawalLayout(app::Program& p);
ui::ScreenLayout MemoryCheckLayout(app::Program& p);
ui::FormScreen WithdrawalChangeScreen(app::Program& p, HeldPosting& held);
ui::FormScreen WithdrawalDeleteScreen(app::Program& p, HeldPosting& held);
ui::TableScreen PayeeListScreen(app::Program& p);

}  // namespace qp::accounts
