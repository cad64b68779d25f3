// The statement's ending balance, asked in a small window of the reconciliation list.

#include "accounts/reconcile.h"
#include "ui/binding.h"

namespace qp::accounts {

// The field is bound to `balance` itself, so the caller's variable must live as long as the
// description.
ui::FormScreen StatementFormScreen(int64_t& balance) {
  ui::FormScreen s;
  s.name = "REC_STMT";
  s.kind = ui::FormKind::kMemory;
  s.window = {10, 17, 13, 63};
  s.texts = {{2, 3, "Statement ending balance:"}, {3, 3, "F2="}, {3, 6, "Done"},
             {3, 12, "F7="}, {3, 15, "Cancel"}};
  s.fields = {{"StatementBalance", 2, 30, ui::Picture::Amount(14), ui::BindCents(balance)}};
  s.start_field = "StatementBalance";
  s.esc_leaves_at_start = true;
  return s;
}

// The form edits a copy, so leaving it without saving keeps the stored balance. A saved 0.00 still
// makes an entry in the map and counts as a known balance, unlike an account with none.
bool StatementForm(app::Program& p) {
  auto& known = p.variables.StatementBalance;
  const auto it = known.find(p.variables.ActiveAccount);
  int64_t balance = it != known.end() ? it->second : 0;
  const ui::FormScreen screen = StatementFormScreen(balance);
  if (ui::Form(p.console, screen).Run() != ui::FormEnd::kSaved) return false;
  known[p.variables.ActiveAccount] = balance;
  return true;
}

}  // namespace qp::accounts
