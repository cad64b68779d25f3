#pragma once
// The command-line verbs of di2000 and their options:
//
//   di2000 import --account N FILE [--dry-run] [--category CAT] ...   import.h
//   di2000 export --csv DIR | --journal FILE                          export.h
//   di2000 check [--repair]                                           check.h
//
// AddVerbs declares them on the program's command line (CLI11), RunVerb runs the one
// the command line chose.

#include <string>

#include "cli/check.h"
#include "cli/export.h"
#include "cli/import.h"
#include "cli/verb_context.h"

namespace CLI {
class App;
}

namespace qp::cli {

struct VerbOptions {
  enum class Verb { kNone, kImport, kExport, kCheck };
  Verb verb = Verb::kNone;
  ImportOptions import;
  ExportOptions exports;
  CheckOptions check;
};

// Adds the three verbs to `app` as subcommands; a parse fills *out (which must outlive
// it) and sets out->verb to the verb given. Options of `app` itself may stand after the
// verb too (di2000 import --data-dir DIR ...).
void AddVerbs(CLI::App& app, VerbOptions* out);

// Runs options.verb; its exit code (verb_context.h). kNone is a programming error.
int RunVerb(VerbContext& ctx, const VerbOptions& options);

}  // namespace qp::cli
