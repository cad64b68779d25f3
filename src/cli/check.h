#pragma once
// di2000 check: are the books sound? Reads every data file once and tells, in plain
// sentences on ctx.out:
//  - files that are missing, headers and record slots that are damaged;
//  - keys that disagree with the records (a missing, damaged or out-of-date key file,
//    or entries that do not match the records), and records left out of a unique key
//    because another has the same value;
//  - postings filed under an account that does not exist, balance records without an
//    account, accounts with postings but no balance record;
//  - every account whose balance record differs from its opening balance plus its
//    deposits less its withdrawals, with the difference and the postings' sum;
//  - committed changes in the journal not yet written into the data files.
//
// Without `repair` nothing is opened for writing. With it the journal is applied and the
// keys are rebuilt (as the program's start does), then the files are checked again;
// balances and damaged records are never changed, only reported.
//
// Results: kExitOk when nothing was found (or everything found was repaired),
// kExitFailed otherwise or when the directory is in use by a running program.

#include "cli/verb_context.h"

namespace qp::cli {

struct CheckOptions {
  bool repair = false;
};

int RunCheck(VerbContext& ctx, const CheckOptions& options);

}  // namespace qp::cli
