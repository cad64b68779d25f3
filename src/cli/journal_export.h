#pragma once
// The journal half of di2000 export (export.h): the postings of `view` as a plain-text
// accounting journal in `path`.

#include <string>

#include "cli/data_view.h"
#include "cli/verb_context.h"

namespace qp::cli {

// An account name part for the journal: PC text in UTF-8, with the characters the
// journal tools read as syntax (":" between account levels, ";" before comments,
// brackets and parentheses around virtual accounts, "@" and "=" before prices and
// assertions, tabs and runs of blanks before amounts) replaced by "-" and single blanks.
std::string JournalAccountPart(std::string_view pc);

// False when the postings cannot be read or the file cannot be written (told on
// ctx.err). Damaged postings are left out and named on ctx.err; the run then fails.
// *written: the file was written.
bool ExportJournal(VerbContext& ctx, DataView& view, const std::string& path, bool* written);

}  // namespace qp::cli
