#pragma once
// The screen descriptions of the account procedures, for the procedures themselves
// and for the layout check. Bindings and checks refer to `p`, which must outlive
// the description. The opening balance form keeps state of its own, made by the form
// itself: its layout is given for the layout check.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/program.h"
#include "ui/form.h"
#include "ui/table.h"

namespace qp::accounts {

ui::TableScreen AccountListScreen(app::Program& p);
ui::FormScreen AccountFormScreen(app::Program& p);
ui::TableScreen BalanceListScreen(app::Program& p);
ui::ScreenLayout OpeningBalanceLayout(app::Program& p);
ui::FormScreen PickAccountScreen(app::Program& p);

// A whole number from 1 to 99: the account numbers the program keeps.
inline bool IsAccountNumber(int n) {
  return n >= 1 && n <= 99;
}
// What the account forms say of a number outside them.
inline constexpr char kAccountNumberRange[] = "Account number must be 1 to 99";

// The leading digits typed into a list's locator as an account number.
int16_t LocatorNumber(std::string_view text);

// The name of account `number`, blank when it has no account record. The account
// buffer is left as it was.
std::string AccountName(data::Ledger& L, int16_t number);

// An account number right-aligned in two columns (blank for 0), as the lists and the
// posting forms show it.
std::string TwoDigits(int n);

}  // namespace qp::accounts
