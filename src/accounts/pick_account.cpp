// The choice of the account to work with, and the change of account from the main
// posting screen.

#include <string>

#include "accounts/accounts.h"
#include "accounts/screens.h"
#include "data/layouts.h"

namespace qp::accounts {

namespace {

// Screen row and column of the note that the chosen account is being loaded.
constexpr int kLoadingRow = 7, kLoadingCol = 13;

// Whether the account typed into ActiveAccount has a record; leaves it in p.L.AC.
bool AccountOnFile(ext::Program& p) {
  if (p.v.ActiveAccount == 0) return true;  // the check refuses a blank number
  p.L.AC.ACTNO = p.v.ActiveAccount;
  return p.L.ACCTS.GetKey(data::AC_BY_ACTNO).ok();
}

}  // namespace

ui::FormScreen PickAccountScreen(ext::Program& p) {
  ui::FormScreen s;
  s.name = "PICKACT1";
  s.kind = ui::FormKind::kMemory;
  s.window = {3, 10, 6, 40};
  s.texts = {{2, 3, "Type Sys ID# to use?:"}, {3, 3, "F2="}, {3, 6, "Done"}};
  ui::FormField number("ActiveAccount", 2, 24, ui::Picture::Number(2),
                       ui::BindNumber(p.v.ActiveAccount));
  number.lookup.find = [&p](ui::Form&) { return AccountOnFile(p); };
  number.lookup.pick = [&p](ui::Form&) { ACT_STBL(p); };
  number.lookup.take = [&p](ui::Form&) { p.v.ActiveAccount = p.L.AC.ACTNO; };
  number.check = [&p](ui::Form&) {
    return p.v.ActiveAccount == 0 ? ui::Verdict::Stay() : ui::Verdict::Next();
  };
  s.fields = {number};
  s.on_open = [&p](ui::Form&) {
    p.v.PostAccountName.clear();
    return ui::Verdict::Next();
  };
  s.on_save = [&p](ui::Form& f) {
    f.console().screen().WriteText(kLoadingRow, kLoadingCol,
                                   "Loading Sys ID#:" + std::to_string(p.v.ActiveAccount));
    f.console().Present();
    p.L.PO.ACTNO = p.v.ActiveAccount;
    return ui::Verdict::Next();
  };
  return s;
}

void PICKACT1(ext::Program& p) {
  const ui::FormScreen screen = PickAccountScreen(p);
  // Left without a choice (F7, Esc), a number typed there is no account to work with:
  // the account active before stays.
  const int16_t before = p.v.ActiveAccount;
  if (ui::Form(p.con, screen).Run() != ui::FormEnd::kSaved) p.v.ActiveAccount = before;
}

void CHGACCT(ext::Program& p) {
  // The new main screen is a list in its normal use, whatever the command word that
  // called this (RecordAction 2) asked of its own procedures.
  const int action = p.g.RecordAction;
  p.g.RecordAction = 0;
  ext::Call(p, p.procs.QPMAIN);
  p.g.RecordAction = action;
}

}  // namespace qp::accounts
