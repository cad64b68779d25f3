/*
 * Runs the export verb: the journal's target is checked first, then one DataView is opened and
 * handed to the CSV and journal exporters, so both work from the same copies in memory. Each part
 * is optional, and a failure in the first does not keep the second from running. The exit code is
 * kExitOk only when each requested part succeeded.
 */
#include "cli/export.h"

#include "app/books_files.h"
#include "cli/csv_export.h"
#include "cli/data_view.h"
#include "cli/journal_export.h"
#include "cli/ledger_access.h"

namespace qp::cli {

int RunExport(VerbContext& ctx, const ExportOptions& options) {
  if (!HoldsBooks(ctx, "export")) return kExitFailed;
  if (!options.journal_file.empty() && ctx.env.IsDirectory(options.journal_file)) {
    std::fprintf(ctx.err, "di2000 export: %s is a folder: give the journal a file name.\n",
                 options.journal_file.c_str());
    return kExitFailed;
  }
  if (app::IsBooksFile(options.journal_file, ctx.data_dir)) {
    std::fprintf(ctx.err, "di2000 export: %s is one of the books' own files in the data folder; "
                 "give the journal another name.\n", options.journal_file.c_str());
    return kExitFailed;
  }
  std::unique_ptr<DataView> view;
  if (data::Status s = DataView::Open(&ctx.env, ctx.data_dir, &view); !s.ok()) {
    ReportDirectoryProblem(ctx, "export", s);
    return kExitFailed;
  }
  for (const std::string& note : view->journal_notes())
    std::fprintf(ctx.err, "di2000 export: %s\n", note.c_str());
  bool ok = true;
  if (!options.csv_dir.empty()) {
    bool written = false;
    // ok and written are separate answers: with a damaged record left out, the files are reported
    // as written and the run still fails.
    ok = ExportCsvFiles(ctx, *view, options.csv_dir, &written) && ok;
    if (written)
      std::fprintf(ctx.out, "Wrote the data files as CSV to %s (PW.dat, the master password, "
                   "is not exported).\n", options.csv_dir.c_str());
  }
  if (!options.journal_file.empty()) {
    bool written = false;
    // The call stands left of && so that it runs even when the CSV part failed.
    ok = ExportJournal(ctx, *view, options.journal_file, &written) && ok;
    if (written)
      std::fprintf(ctx.out, "Wrote the postings as a journal to %s.\n",
                   options.journal_file.c_str());
  }
  return ok ? kExitOk : kExitFailed;
}

}  // namespace qp::cli
