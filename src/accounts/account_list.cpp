// The account list and the account form.

#include <string>

#include "accounts/accounts.h"
#include "accounts/screens.h"
#include "app/ledger_views.h"
#include "data/layouts.h"

namespace qp::accounts {

// Describes the account list and form and runs them over one shared record buffer, p.ledger.AC.
// The list takes each row's text from that buffer and its update callback opens the form, whose
// fields are bound to the same buffer, so the record loaded there is the one shown or edited. The
// screens' callbacks hold p by reference, so p must outlive them. The small text helpers also
// serve the balance list.
std::string TwoDigits(int n) {
  if (n == 0) return "  ";
  std::string s = std::to_string(n);
  return s.size() < 2 ? " " + s : s;
}

std::string AccountName(data::Ledger& L, int16_t number) {
  // The read by key goes through the shared AC buffer, so a copy is put back afterwards whether or
  // not the account was found. An account not on file gives an empty name.
  const data::AcctsRecord saved = L.AC;
  L.AC.ACTNO = number;
  std::string name;
  if (L.ACCTS.GetKey(data::AC_BY_ACTNO).ok()) name = L.AC.ACCTNAME.trimmed();
  L.AC = saved;
  return name;
}

// Reads leading digits and stops at the first other character: "12a" gives 12, while "" and "a1"
// give 0.
int16_t LocatorNumber(std::string_view text) {
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return static_cast<int16_t>(n);
}

ui::TableScreen AccountListScreen(app::Program& p) {
  ui::TableScreen s;
  s.name = "ACT_STBL";
  s.window = {2, 26, 24, 55};  // 23 rows by 30 columns
  s.border = ui::Border::kDouble;
  s.texts = {{1, 2, "Type System I.D.# to select"},
             {2, 3, "Locate ID#:"},
             {3, 4, "#"},
             {3, 8, "Account name"},
             {22, 3, "F7="},
             {22, 6, "Exit"}};
  s.locator_row = 2;
  s.locator_col = 15;
  s.locator_length = 2;
  s.list_row = 4;
  s.list_col = 3;
  // 18 rows from row 4 end on row 21, leaving row 22 for the exit text.
  s.page_size = 18;
  s.list_width = 26;
  s.row_text = [&p](int) {
    return TwoDigits(p.ledger.AC.ACTNO) + "   " + std::string(p.ledger.AC.ACCTNAME.trimmed());
  };
  s.clear_for_add = [&p] { p.ledger.ACCTS.Clear(); };
  s.update = [&p](ui::Console&, ui::RecordAction mode) { return AccountForm(p, mode); };
  return s;
}

ui::TableResult AccountList(app::Program& p, ui::RecordAction mode) {
  const ui::TableScreen screen = AccountListScreen(p);
  app::LedgerCursor<data::AcctsRecord> cursor(
      p.ledger.ACCTS, data::AC_BY_ACTNO,
      [](data::AcctsRecord& r, std::string_view text) { r.ACTNO = LocatorNumber(text); });
  return ui::Table(p.console, screen, cursor).Run(mode);
}

ui::FormScreen AccountFormScreen(app::Program& p) {
  ui::FormScreen s;
  s.name = "ACT_SUPD";
  s.kind = ui::FormKind::kRecord;
  s.window = {6, 15, 15, 64};
  s.message_row = 2;
  s.texts = {{1, 3, "Setup or Change an Account item"},
             {3, 3, "System I.D. No:"},
             {4, 5, "Account Name:"},
             {5, 3, "Actual Acct No:"},
             {6, 3, "Use System Setup Menu to set opening balance"},
             {9, 3, "F7 key to"},
             {9, 13, "Exit"},
             {9, 18, "or  Ctrl Enter to"},
             {9, 36, "Save"}};
  ui::FormField number("AC:ACTNO", 3, 18, ui::Picture::Number(2),
                       ui::BindNumber(p.ledger.AC.ACTNO));
  number.key = data::AC_BY_ACTNO.index;
  number.check = [&p](ui::Form&) {
    if (!IsAccountNumber(p.ledger.AC.ACTNO)) return ui::Verdict::Stay(kAccountNumberRange);
    // The balance buffer takes the same number, once it has passed the range test.
    p.ledger.BA.ACTNO = p.ledger.AC.ACTNO;
    return ui::Verdict::Next();
  };
  s.fields = {number,
              {"AC:ACCTNAME", 4, 18, ui::Picture::Text(20), app::BindField(p.ledger.AC.ACCTNAME)},
              {"AC:REALNO", 5, 18, ui::Picture::Text(15), app::BindField(p.ledger.AC.REALNO)}};
  return s;
}

ui::FormEnd AccountForm(app::Program& p, ui::RecordAction mode) {
  const ui::FormScreen screen = AccountFormScreen(p);
  app::LedgerStore<data::AcctsRecord> store(p.ledger.ACCTS);
  return ui::Form(p.console, screen, &store).Run(mode);
}

}  // namespace qp::accounts
