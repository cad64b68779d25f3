// Disk File: the report copied, byte for byte, into a file the user names.

#include "app/books_files.h"
#include "platform/pc_charset.h"
#include "print/delivery.h"
#include "print/delivery_io.h"

namespace qp::print {

// An empty return is the failure signal, and *error is set just in those cases. Only "~" alone or
// a leading "~/" stands for the home folder: "~/a.txt" joins home_dir with "a.txt", while "~a.txt"
// is taken as an ordinary name under start_dir.
std::string ResolveCopyName(const std::string& typed_name, const std::string& start_dir,
                            const std::string& home_dir, std::string* error) {
  // Typed in the PC character set; file names on this system are UTF-8.
  const std::string name = TrimBlanks(platform::PcToUtf8(typed_name));
  if (name.empty()) {
    *error = "Type the name of the file to copy the report to";
    return {};
  }
  if (name == "~" || name.rfind("~/", 0) == 0) {
    if (home_dir.empty()) {
      *error = "The home folder is not known (HOME is not set): type the whole path";
      return {};
    }
    return name == "~" ? home_dir : data::JoinPath(home_dir, name.substr(2));
  }
  if (name[0] == '/') return name;
  return data::JoinPath(start_dir, name);
}

namespace {

// The name is checked before a byte is written; then the report goes into a temporary file beside
// the target, which is renamed over it, and the folder is synced. Messages are built here in UTF-8
// and converted by CopyReportToFile.
DeliveryResult CopyToFile(const DeliveryContext& ctx, const std::string& report,
                          const std::string& typed_name) {
  std::string error;
  const std::string target = ResolveCopyName(typed_name, ctx.start_dir, ctx.home_dir, &error);
  if (target.empty()) return DeliveryResult::Failed(error);
  // A trailing slash is refused even where no such folder exists, since no file name is left after
  // it.
  if (target.back() == '/' || ctx.fs.IsDirectory(target)) {
    return DeliveryResult::Failed(target + " is a folder: type the name of a file in it");
  }
  const std::string dir = DirectoryOf(target);
  // This must come before the copy is made: the rename below would replace a books' file with the
  // report.
  if (app::IsBooksFile(target, ctx.data_dir)) {
    return DeliveryResult::Failed(NameOf(target) +
                                  " is one of the books' own files in the data folder: type "
                                  "another name");
  }
  // An empty dir means a bare name, which refers to the current folder, so there is nothing to
  // look up.
  if (!dir.empty() && !ctx.fs.IsDirectory(dir)) {
    return DeliveryResult::Failed("There is no folder " + dir +
                                  ": type the name of one that exists");
  }
  std::string temp;
  CopyStep step;
  data::Status s =
      WriteCopyBeside(ctx.fs, report, target, ".tmp", nullptr, /*durable=*/true, &temp, &step);
  // The copy is complete and synced by now and lies in the target's folder, so the rename puts it
  // in place in one step and an earlier file of that name stays whole until then. WriteCopyBeside
  // removes its own copy when it fails; after a failed rename the removal falls to this function.
  if (s.ok()) {
    step = CopyStep::kWrite;
    s = ctx.fs.Rename(temp, target);
    if (!s.ok()) (void)ctx.fs.Remove(temp);
  }
  if (!s.ok()) {
    switch (step) {
      case CopyStep::kCreate:
        return DeliveryResult::Failed("Cannot write a file in " + (dir.empty() ? "." : dir) + ": " +
                                      Reason(s));
      case CopyStep::kRead:
        return DeliveryResult::Failed(CannotReadReport(report, s));
      case CopyStep::kWrite:
        break;
    }
    return DeliveryResult::Failed("Cannot write " + target + ": " + Reason(s) +
                                  " (the file was not changed)");
  }
  // The new name is not safe on the disk until its folder is.
  s = ctx.fs.SyncDir(dir.empty() ? "." : dir);
  // The target already has its new contents here, so the message says so, although the result
  // counts as a failure.
  if (!s.ok()) {
    return DeliveryResult::Failed("Copied to " + target +
                                  ", but the disk did not confirm it: " + Reason(s));
  }
  return DeliveryResult::Done("Copied to " + target);
}

}  // namespace

DeliveryResult CopyReportToFile(const DeliveryContext& ctx, const std::string& report,
                                const std::string& typed_name) {
  return ForTheScreen(CopyToFile(ctx, report, typed_name));
}

}  // namespace qp::print
