/*
 * Decides by name and folder alone whether a path belongs to the program's own data; the file
 * itself is never opened.
 */
#include "app/books_files.h"

#include <filesystem>
#include <string_view>

#include "data/journal.h"

namespace qp::app {

namespace {

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// `path` made absolute, with "." and ".." taken out and no trailing slash.
std::string Lexical(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  if (ec) p = path;
  // A trailing slash would make the last component empty, and "books/" would then differ from
  // "books".
  std::string normal = p.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

}  // namespace

bool IsBooksFile(const std::string& path, const std::string& data_dir) {
  if (data_dir.empty() || path.empty()) return false;
  const std::filesystem::path p = Lexical(path);
  const std::string name = p.filename().string();
  // TPM, four characters and .TMP make the 11, as in TPM0012.TMP.
  const bool kept = EndsWith(name, ".dat") || EndsWith(name, ".key") || EndsWith(name, ".BLD") ||
                    name == data::kJournalName ||
                    (name.size() == 11 && name.substr(0, 3) == "TPM" && EndsWith(name, ".TMP"));
  // The folder must match exactly: a file in a subfolder does not count.
  return kept && p.parent_path().string() == Lexical(data_dir);
}

}  // namespace qp::app
