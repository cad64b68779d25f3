#pragma once
// The check printing setup screen (WHATDATE), reached from the main posting screen's
// Alt-P: which check type, which account, the posting date of the checks and the
// range of check numbers; "Y" at "Printer Ready? Y=Yes" prints the checks of the
// chosen type, and the screen stays open for another date or range. Enter on its
// last field, F7, or Esc on its first field leave it.
//
//   Which check type?   "1" or "2"; "3" and "4" (and anything else) are refused. A
//                       click on one of the choices shown beside the field chooses it.
//   Which account?      an account on file (an unknown number opens the account list
//                       on the nearest one; left without a choice, the field stays);
//                       0 is taken as it is, and finds no check.
//   the date            as typed; today is proposed while none was given before.
//   Print from CheckNo  0 to 9999.     up to CheckNo   as typed.
// On entry the check type and both check numbers are blank; the account (the active
// account), the date and the answer keep what they held at the last run
// (p.variables.CheckDate, CheckPrinterReady).
//
// Two keys of the screen's own, in its legend:
//   F5  prints one test form of the chosen check type (every field at its place), so
//       that the user sees where the fields land on the paper;
//   F6  the check form shifts (CHKSHIFT): rows down and columns right, 0 to 9, for
//       each type, saved in checks.conf (print/check_shifts.h).
// Checks and test forms are moved by their type's shifts, read from checks.conf at each
// run; a damaged or unreadable file is told once in the message window while the
// screen is open, and the forms then print without shifts.

#include <cstdint>
#include <functional>
#include <string>

#include "app/program.h"
#include "print/check_shifts.h"
#include "print/report_run.h"
#include "print/report_screen.h"
#include "ui/form.h"
#include "ui/keys.h"

namespace qp::print {

// How the screen's runs reach the user: the program gives its report run on the screen
// (RunReportScreen: progress window, cancel with Esc or F7, failures told, the report
// file removed) and its print destination; tests give recording ones.
struct CheckPrinting {
  std::function<RunOutcome(app::Program& p, const ReportRunner& run, const Delivery& deliver)>
      run_on_screen;
  Delivery deliver;
};

inline constexpr ui::KeyCode kTestFormKey = ui::key::F(5);
inline constexpr ui::KeyCode kShiftsKey = ui::key::F(6);

// WHATDATE.
void CheckPrintingSetup(app::Program& p, const CheckPrinting& printing);

// --- The screens, for the layout check and for tests.

// What one CheckPrintingSetup keeps while it is open.
struct CheckSetup {
  explicit CheckSetup(app::Program& p);
  CheckShiftsFile shifts_file;  // tells of a damaged file once while the screen is open
  std::string account_name;     // shown beside the account number
  std::string style;            // "Which check type?": "1" to "4" ("1" and "2" print)
  int32_t first_check = 0;      // "Print from CheckNo:"
  int32_t last_check = 0;       // "up to CheckNo:"
};

ui::FormScreen CheckPrintingScreen(app::Program& p, CheckSetup& setup,
                                   const CheckPrinting& printing);

// CHKSHIFT: the shifts of both check types, the chosen type's first; F2 or Enter
// through saves them. A failed save says why and keeps the form open.
ui::FormScreen CheckShiftsScreen(app::Program& p, CheckSetup& setup, CheckShifts& shifts);
void CheckShiftsForm(app::Program& p, CheckSetup& setup);

// The file's shifts now; a damaged or unreadable file is told in the message window
// (once while the screen is open) and gives no shift.
CheckShifts LoadShifts(app::Program& p, CheckSetup& setup);

}  // namespace qp::print
