// Disk File: the report copied, byte for byte, into a file the user names.

#include <filesystem>
#include <string_view>

#include "data/journal.h"
#include "platform/pc_charset.h"
#include "print/delivery.h"
#include "print/delivery_io.h"

namespace qp::print {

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

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The names the program keeps for itself in the data folder: the books and their keys,
// a rebuild's listing of duplicates, the journal, and reports in the making (removed at
// the next start).
bool IsBooksFile(std::string_view name) {
  return EndsWith(name, ".dat") || EndsWith(name, ".key") || EndsWith(name, ".BLD") ||
         name == data::kJournalName ||
         (name.size() == 11 && name.substr(0, 3) == "TPM" && EndsWith(name, ".TMP"));
}

// `path` with "." and ".." taken out and no trailing slash, as written (links are not
// followed).
std::string Lexical(const std::string& path) {
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

DeliveryResult CopyToFile(const DeliveryContext& ctx, const std::string& report,
                          const std::string& typed_name) {
  std::string error;
  const std::string target = ResolveCopyName(typed_name, ctx.start_dir, ctx.home_dir, &error);
  if (target.empty()) return DeliveryResult::Failed(error);
  if (target.back() == '/' || ctx.fs.IsDirectory(target)) {
    return DeliveryResult::Failed(target + " is a folder: type the name of a file in it");
  }
  const std::string dir = DirectoryOf(target);
  if (!ctx.data_dir.empty() && IsBooksFile(NameOf(target)) &&
      Lexical(dir.empty() ? "." : dir) == Lexical(ctx.data_dir)) {
    return DeliveryResult::Failed(NameOf(target) +
                                  " is one of the books' own files in the data folder: type "
                                  "another name");
  }
  if (!dir.empty() && !ctx.fs.IsDirectory(dir)) {
    return DeliveryResult::Failed("There is no folder " + dir +
                                  ": type the name of one that exists");
  }
  std::string temp;
  CopyStep step;
  data::Status s =
      WriteCopyBeside(ctx.fs, report, target, ".tmp", nullptr, /*durable=*/true, &temp, &step);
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
