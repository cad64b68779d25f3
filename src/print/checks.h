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

struct CheckSelection {
  CheckStyle style = CheckStyle::kStyle1;
  int16_t account = 0;      // ActiveAccount
  int32_t date = 0;         // CheckDate: the posting date of the checks (day number)
  int32_t first_check = 0;  // CheckNumber: the lowest check number printed
  int32_t last_check = 0;   // LastCheckNumber: the highest check number printed
};

// "WALLET1" or "WALLET2": the name and help topic of a style's run.
std::string_view CheckRunName(CheckStyle style);

// Prints the selected checks through RunReport (report_run.h): same outcomes, same
// hooks, and the report file is removed after every run. A run that selects no check
// is still complete and delivered. Reads POSTIT and EXITEMS through the ledger's
// tables (their record buffers and positions change); writes nothing to the ledger.
RunOutcome RunChecks(data::Ledger& ledger, const CheckSelection& selection,
                     const RunTarget& target);

}  // namespace qp::print
