// The choice of the account to work with, and the change of account from the main
// posting screen.

#include <string>

#include "accounts/accounts.h"
#include "accounts/posting_checks.h"
#include "accounts/screens.h"
#include "data/layouts.h"

namespace qp::accounts {

namespace {

// Screen row and column of the note that the chosen account is being loaded.
constexpr int kLoadingRow = 7, kLoadingCol = 13;

}  // namespace

ui::FormScreen PickAccountScreen(app::Program& p) {
  ui::FormScreen s;
  s.name = "PICKACT1";
  s.kind = ui::FormKind::kMemory;
  s.window = {3, 10, 6, 40};
  s.texts = {{2, 3, "Type Sys ID# to use?:"}, {3, 3, "F2="}, {3, 6, "Done"}};
  ui::FormField number("ActiveAccount", 2, 24, ui::Picture::Number(2),
                       ui::BindNumber(p.variables.ActiveAccount));
  number.lookup = app::NumberLookup(
      p, AccountLookup(p, [&p] { return p.variables.ActiveAccount; }), p.variables.ActiveAccount,
      [&p] { p.variables.ActiveAccount = p.ledger.AC.ACTNO; }, "Account");
  number.check = [&p](ui::Form&) {
    return p.variables.ActiveAccount == 0 ? ui::Verdict::Stay("Sys ID# cannot be blank")
                                          : ui::Verdict::Next();
  };
  s.fields = {number};
  s.on_save = [&p](ui::Form& f) {
    f.console().screen().WriteText(kLoadingRow, kLoadingCol,
                                   "Loading Sys ID#:" + std::to_string(p.variables.ActiveAccount));
    f.console().Present();
    p.ledger.PO.ACTNO = p.variables.ActiveAccount;
    return ui::Verdict::Next();
  };
  return s;
}

bool ChooseAccount(app::Program& p) {
  const ui::FormScreen screen = PickAccountScreen(p);
  // Left without a choice (F7, Esc), a number typed there is no account to work with:
  // the account active before stays.
  const int16_t before = p.variables.ActiveAccount;
  if (ui::Form(p.console, screen).Run() == ui::FormEnd::kSaved) return true;
  p.variables.ActiveAccount = before;
  return false;
}

void PickAccount(app::Program& p) {
  ChooseAccount(p);
}

void ChangeAccount(app::Program& p) {
  app::Call(p, p.procedures.main_screen);
}

}  // namespace qp::accounts
