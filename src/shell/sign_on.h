#pragma once
// The sign-on (PASSWORD): reads the family name, the alert switch and the stored master
// password, runs the due-date alert, then asks for the password until the user signs
// on or leaves with F7 (or Esc at the first field). Once signed on, `signed_on` runs:
// the main posting screen (MainScreen) in the program, which the start-up hands in; the
// screen asks again when it returns. The typed password is shown as asterisks only and
// is cleared after every sign-on and when the screen is left.

#include <string>

#include "app/program.h"
#include "ui/form.h"

namespace qp::shell {

void SignOn(app::Program& p, const app::Procedure& signed_on);

// The sign-on screen, its password field bound to `typed`; completing the field checks
// it against p.variables.StoredPassword (platform::PasswordMatches), clears it, and runs
// `signed_on` when they match.
ui::FormScreen SignOnScreen(app::Program& p, std::string& typed, app::Procedure signed_on);

// The stored password into p.variables.StoredPassword. An empty file means no password; a file that
// cannot be read lets nobody in: the stop box shows why, Enter reads again, Esc gives up (false,
// StoredPassword untouched).
bool ReadStoredPassword(app::Program& p);

// The family name the program uses: the first in FN:BY_FNAME order ("" when there is
// none, or after the stop box when it cannot be read).
std::string FirstFamilyName(app::Program& p);

// The message shown after a wrong password.
inline constexpr char kWrongPassword[] = "WRONG PASSWORD, TRY AGAIN!";

}  // namespace qp::shell
