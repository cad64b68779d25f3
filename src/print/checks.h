#pragma once
// Check printing: one 17-line form per check written as a withdrawal, with the amount
// in words and the payee's address from the expense item of the same name.
//
// The checks printed are the postings with a check number, read in ascending check
// number (postings with check number 0 are never read), whose posting date is the
// chosen date, whose account is the chosen account and whose check number lies in
// first_check..last_check. The forms follow each other without form feeds: the run's
// page is one form of 17 lines, its page header and footer a carriage return each.
//
// Printing changes nothing on file: the same checks can be printed again.

#include <cstdint>
#include <string_view>

#include "data/ledger.h"
#include "print/report_run.h"

namespace qp::print {

// The two check layouts ("Which check type?" 1 and 2).
enum class CheckStyle { kStyle1 = 1, kStyle2 = 2 };

// Where a form is moved on the paper, so that it lands on the preprinted check.
//
// rows:    that many empty lines (bare line feeds) before the form's first line. The
//          form stays 17 lines, so a run of many forms stays aligned: the lines added
//          at the top are taken from the blank lines at the form's foot. A shift of
//          more rows than the form has blank at its foot (MaxRowShift) moves the form
//          by that many only: its last printed row then stands on its 17th line, and
//          nothing of one check is cut off or printed on the next.
// columns: that many blanks before every line that holds anything (every field and
//          text moves right); lines grow by as much.
// Values below 0 count as 0 and above kMaxShift as kMaxShift. Both 0: the bytes of
// the unshifted form. Shifts apply to check forms and the test form only.
struct FormShift {
  int rows = 0;
  int columns = 0;
  bool operator==(const FormShift&) const = default;
};
inline constexpr int kMaxShift = 9;

// The blank lines at the foot of a style's form: the most rows it can be moved down.
int MaxRowShift(CheckStyle style);

struct CheckSelection {
  CheckStyle style = CheckStyle::kStyle1;
  int16_t account = 0;      // ActiveAccount
  int32_t date = 0;         // CheckDate: the posting date of the checks (day number)
  int32_t first_check = 0;  // CheckNumber: the lowest check number printed
  int32_t last_check = 0;   // LastCheckNumber: the highest check number printed
  FormShift shift = {};     // the style's shift, from the check shifts file
};

// "WALLET1" or "WALLET2": the name and help topic of a style's run.
std::string_view CheckRunName(CheckStyle style);

// Prints the selected checks through RunReport (report_run.h): same outcomes, same
// hooks, and the report file is removed after every run. A run that selects no check
// is still complete and delivered. Reads POSTIT and EXITEMS through the ledger's
// tables (their record buffers and positions change); writes nothing to the ledger.
RunOutcome RunChecks(data::Ledger& ledger, const CheckSelection& selection,
                     const RunTarget& target);

// Prints one test form of `style`, so that the user sees where each field lands on
// the paper: the style's form with every field at its place in its full width, text
// fields filled with "X", dates as "99/99/99", the check number as "9999" and the
// amounts as the largest their mask holds (" 999,999.99 ": the digits, the comma and
// the point at their positions), the fixed "$" as it is. The same bytes around it as a
// run of one check (its carriage returns, 17 lines, line ends), moved by `shift`;
// reads nothing. Runs through RunReport like the checks: same outcomes and hooks (one
// progress call, cancel polled once), the report file removed after the run.
RunOutcome RunTestForm(CheckStyle style, FormShift shift, const RunTarget& target);

}  // namespace qp::print
