/*
 * Opens the data directory and its files for the command-line verbs and turns failures into
 * messages. OpenLedger and HoldsBooks both report through ReportDirectoryProblem, while
 * OpenForVerb prints nothing and returns a status that FileProblem can put into words.
 */
#include "cli/ledger_access.h"

#include "cli/data_view.h"

namespace qp::cli {

void ReportDirectoryProblem(VerbContext& ctx, const char* verb, const data::Status& s) {
  const char* dir = ctx.data_dir.c_str();
  switch (s.code()) {
    case data::Code::kSharingViolation:
      std::fprintf(ctx.err,
                   "di2000 %s: the data directory %s is in use by a running di2000 or another "
                   "program; close it and try again.\n",
                   verb, dir);
      break;
    case data::Code::kFileNotFound:
      // A plain file standing at the directory's path can arrive under this code too, so the path
      // is looked at again to choose the message.
      if (ctx.env.Exists(ctx.data_dir) && !ctx.env.IsDirectory(ctx.data_dir))
        std::fprintf(ctx.err, "di2000 %s: the data directory %s is a file, not a folder.\n",
                     verb, dir);
      else
        std::fprintf(ctx.err, "di2000 %s: there is no data directory %s.\n", verb, dir);
      break;
    default:
      std::fprintf(ctx.err, "di2000 %s: the data directory %s cannot be used: %s.\n", verb, dir,
                   s.text());
  }
}

bool OpenLedger(VerbContext& ctx, const char* verb, std::unique_ptr<data::Ledger>* out) {
  const data::Status s = data::Ledger::Open(&ctx.env, ctx.data_dir, out);
  if (!s.ok()) ReportDirectoryProblem(ctx, verb, s);
  return s.ok();
}

bool HoldsBooks(VerbContext& ctx, const char* verb) {
  if (!ctx.env.IsDirectory(ctx.data_dir)) {
    // No open was tried here; the status is made up to reach the messages for a missing folder or
    // a file in its place.
    ReportDirectoryProblem(ctx, verb, data::Status(data::Code::kFileNotFound, ctx.data_dir));
    return false;
  }
  // One existing file is enough, and none is opened, so its contents are not checked.
  for (const data::FileDef* def : KnownFiles())
    if (ctx.env.Exists(data::JoinPath(ctx.data_dir, def->name + ".dat"))) return true;
  std::fprintf(ctx.err,
               "di2000 %s: there are no data files in %s; give the folder of the books with "
               "--data-dir.\n",
               verb, ctx.data_dir.c_str());
  return false;
}

// An Ok result alone does not mean the file is open: without create, a missing file also returns
// Ok, so callers must look at *missing before reading.
data::Status OpenForVerb(data::RecordFile& file, bool create, bool rebuild, bool* missing) {
  *missing = false;
  data::Status s = file.Open();
  switch (s.code()) {
    case data::Code::kOk:
    // A file opened earlier counts as success, so calling this twice on one file is harmless.
    case data::Code::kFileAlreadyOpen:
      return data::Status::Ok();
    case data::Code::kFileNotFound:
      if (create) return file.Create();
      *missing = true;
      return data::Status::Ok();
    case data::Code::kKeyFileMustBeRebuilt:
      return rebuild ? file.Rebuild() : data::Status::Ok();
    default:
      return s;
  }
}

std::string FileProblem(const data::RecordFile& file, const data::Status& s) {
  return file.def().name + ".dat: " + s.text();
}

}  // namespace qp::cli
