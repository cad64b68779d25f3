#pragma once
// Opening the data directory and its files for a verb, with the messages the user sees
// when that fails.

#include <memory>
#include <string>

#include "cli/verb_context.h"
#include "data/ledger.h"
#include "data/record_file.h"
#include "data/status.h"

namespace qp::cli {

// Tells on ctx.err, prefixed by "di2000 <verb>: ", why the data directory cannot be
// used: `s` is the failure of opening it (missing, in use, unreadable).
void ReportDirectoryProblem(VerbContext& ctx, const char* verb, const data::Status& s);

// Opens the ledger on ctx.data_dir, taking the directory's lock. On failure prints why
// on ctx.err, prefixed by "di2000 <verb>: ", and returns false: the directory is
// missing, in use by a running copy of the program (or another program), or unusable.
bool OpenLedger(VerbContext& ctx, const char* verb, std::unique_ptr<data::Ledger>* out);

// True when ctx.data_dir is a folder holding at least one data file. Else prints why not
// on ctx.err, prefixed by "di2000 <verb>: " (no such folder, a file in its place, no data
// files in it), so that a verb run in the wrong folder says so instead of finding no
// books there, and leaves nothing behind.
bool HoldsBooks(VerbContext& ctx, const char* verb);

// Opens one file of the directory. With `create` a missing file is created empty, else it
// sets *missing (read it as empty); with `rebuild` keys that must be rebuilt are rebuilt,
// as at the program's start, else the file stays open for reading in record order only.
// Other failures are returned.
data::Status OpenForVerb(data::RecordFile& file, bool create, bool rebuild, bool* missing);

// "POSTIT.dat: INVALID DATA FILE" for a failure of `file`.
std::string FileProblem(const data::RecordFile& file, const data::Status& s);

}  // namespace qp::cli
