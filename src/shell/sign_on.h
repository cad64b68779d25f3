#pragma once
// The sign-on (PASSWORD): reads the family name, the alert switch and the stored master
// password, runs the due-date alert, then asks for the password until the user signs
// on (the main screen is called, and the screen asks again when it returns) or leaves with F7
// (or Esc at the first field). The typed password is shown as asterisks only and is
// cleared after every sign-on and when the screen is left.

#include "app/program.h"
#include "ui/form.h"

namespace qp::shell {

void SignOn(app::Program& p);

// The sign-on screen, bound to p.variables.TypedPassword; completing the password field
// checks it against p.variables.StoredPassword (platform::PasswordMatches).
ui::FormScreen SignOnScreen(app::Program& p);

// The message shown after a wrong password.
inline constexpr char kWrongPassword[] = "WRONG PASSWORD, TRY AGAIN!";

}  // namespace qp::shell
