/*
 * Keeps the check form shifts in a small text file of name=value lines, in a folder found from the
 * environment. One table of keys drives both writing and parsing, so the two cannot drift apart.
 * Load gives usable shifts in every case and a message only when there is new damage to tell; Save
 * writes a complete new file and renames it over the old one. They share told_, the damage last
 * reported, which a sound or missing file or a good save clears.
 */
#include "print/check_shifts.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "print/delivery_io.h"

namespace qp::print {

namespace {

// Load does not read a longer file into memory, and ParseCheckShifts refuses longer text.
constexpr uint64_t kMaxFileSize = 4096;
constexpr char kUnreadable[] = "unreadable";

struct Key {
  std::string_view name;
  CheckStyle style;
  int FormShift::*value;
};
// The order here is the order of the lines in the file, and a row's position is also its index in
// the parser's seen array.
constexpr Key kKeys[] = {
    {"style1.rows", CheckStyle::kStyle1, &FormShift::rows},
    {"style1.columns", CheckStyle::kStyle1, &FormShift::columns},
    {"style2.rows", CheckStyle::kStyle2, &FormShift::rows},
    {"style2.columns", CheckStyle::kStyle2, &FormShift::columns},
};

// Carriage returns are cut as well, so a file with CR LF line ends parses the same. Blanks inside
// the text stay.
std::string_view Trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Whether the variable is set to an absolute path.
bool IsAbsolute(const std::optional<std::string>& path) {
  return path && !path->empty() && (*path)[0] == '/';
}

}  // namespace

// XDG_CONFIG_HOME wins over HOME. A relative path is passed over, as it would mean a different
// folder for each working directory. The result is empty when neither serves; with an empty
// folder, Load gives no shifts and Save refuses.
std::string ConfigurationDirectory(const platform::EnvironmentLookup& environment) {
  if (!environment) return {};
  const std::optional<std::string> xdg = environment("XDG_CONFIG_HOME");
  if (IsAbsolute(xdg)) return data::JoinPath(*xdg, "quillpurse");
  const std::optional<std::string> home = environment("HOME");
  if (IsAbsolute(home)) return data::JoinPath(data::JoinPath(*home, ".config"), "quillpurse");
  return {};
}

std::string FormatCheckShifts(const CheckShifts& shifts) {
  std::string text = "# Quillpurse 2000: where check forms are moved on the paper (0 to 9)\n";
  for (const Key& k : kKeys) {
    // Keeps the written value in range: a negative shift goes out as 0, one above kMaxShift as
    // kMaxShift.
    const int value = std::clamp(shifts.of(k.style).*k.value, 0, kMaxShift);
    text.append(k.name).append("=").append(std::to_string(value)).append("\n");
  }
  return text;
}

bool ParseCheckShifts(std::string_view text, CheckShifts* shifts, int* line) {
  *shifts = CheckShifts{};
  *line = 0;
  if (text.size() > kMaxFileSize) return false;
  CheckShifts read;
  bool seen[std::size(kKeys)] = {};
  for (size_t from = 0; from < text.size();) {
    ++*line;
    size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view whole = Trimmed(text.substr(from, end - from));
    // When the last line has no newline, end is the text's size, and going one past it ends the
    // loop.
    from = end + 1;
    if (whole.empty() || whole[0] == '#') continue;
    const size_t equals = whole.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view name = Trimmed(whole.substr(0, equals));
    const std::string_view value = Trimmed(whole.substr(equals + 1));
    const auto key = std::find_if(std::begin(kKeys), std::end(kKeys),
                                  [name](const Key& k) { return k.name == name; });
    if (key == std::end(kKeys)) return false;
    bool& given = seen[key - std::begin(kKeys)];
    // Refuses a repeated key and anything but a single digit, such as "", "-1" or "10". The length
    // is tested first, so value[0] exists when it is read.
    if (given || value.size() != 1 || value[0] < '0' || value[0] > '9') return false;
    given = true;
    read.of(key->style).*key->value = value[0] - '0';
  }
  *shifts = read;
  *line = 0;
  return true;
}

// path_ is built from dir_, and members are initialised in the order of their declaration, so dir_
// must be declared before path_.
CheckShiftsFile::CheckShiftsFile(data::Env& fs, std::string config_dir)
    : fs_(fs),
      dir_(std::move(config_dir)),
      path_(dir_.empty() ? std::string() : data::JoinPath(dir_, kCheckShiftsFileName)) {}

CheckShiftsFile::Loaded CheckShiftsFile::Load() {
  Loaded result;
  if (path_.empty()) return result;
  // What is wrong, as told: "" when the file is sound or missing.
  std::string damage;
  std::string text;
  std::unique_ptr<data::File> file;
  uint64_t size = 0;
  // Asked before opening, so that a folder of this name is told as unreadable whatever opening it
  // would give.
  data::Status s = fs_.IsDirectory(path_)
                       ? data::Status(data::Code::kReadFailed, path_ + ": is a folder")
                       : fs_.Open(path_, data::OpenMode::kReadOnly, &file);
  if (s.ok()) s = file->Size(&size);
  if (s.ok() && size <= kMaxFileSize) {
    data::ByteBuffer bytes;
    s = data::ReadAll(file.get(), &bytes);
    text.assign(bytes.begin(), bytes.end());
  }
  // A missing file is the normal state before the first save and gives no message. Clearing told_
  // lets damage be told again if a bad file turns up later.
  if (s.code() == data::Code::kFileNotFound) {
    told_.clear();
    return result;
  }
  if (!s.ok()) {
    result.status = s;
    damage = kUnreadable;
  } else {
    int line = 0;
    // A file over the limit is not parsed, so line stays 0 and the message says "too long".
    if (size > kMaxFileSize || !ParseCheckShifts(text, &result.shifts, &line))
      damage = line == 0 ? "too long" : "line " + std::to_string(line);
  }
  if (damage.empty()) {
    told_.clear();
    return result;
  }
  // The same damage is told of once: the same file text (or the same failure to read).
  const std::string fingerprint = damage + '\n' + text;
  if (fingerprint != told_) {
    result.message = damage == kUnreadable
                         ? std::string(kCheckShiftsFileName) +
                               " cannot be read: printing without shifts"
                         : std::string(kCheckShiftsFileName) + " is damaged (" + damage +
                               "): printing without shifts";
    told_ = fingerprint;
  }
  return result;
}

// Collects from the deepest folder up, then creates in reverse, since a parent must exist before
// its child: for /a/b/c with only /a there, /a/b is made first, then /a/b/c. It stops at the first
// failure and leaves the folders already made.
data::Status CheckShiftsFile::MakeFolders() {
  // The missing folders, from the configuration folder up to the first that exists.
  std::vector<std::string> missing;
  for (std::string d = dir_; !d.empty() && d != "/" && !fs_.IsDirectory(d); d = DirectoryOf(d))
    missing.push_back(d);
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    data::Status s = fs_.MakeDirectory(*it);
    if (!s.ok()) return s;
  }
  return data::Status::Ok();
}

data::Status CheckShiftsFile::Save(const CheckShifts& shifts, std::string* message) {
  message->clear();
  if (path_.empty()) {
    *message = std::string("No folder for ") + kCheckShiftsFileName +
               ": set HOME or XDG_CONFIG_HOME";
    return data::Status(data::Code::kFileNotFound, "no configuration folder");
  }
  data::Status s = MakeFolders();
  std::string temp;
  if (s.ok()) {
    std::unique_ptr<data::File> file;
    // The temporary file lies in the same folder because a rename replaces a file in one step only
    // within one file system. Until then the old file stays whole.
    s = CreateBeside(fs_, path_, ".tmp", &temp, &file);
    if (s.ok()) {
      const std::string text = FormatCheckShifts(shifts);
      s = file->WriteAt(0, text.data(), text.size());
      // Synced before the rename; otherwise a crash could leave the real name on a file whose
      // contents never reached the disk.
      if (s.ok()) s = file->Sync();
      file.reset();
      if (s.ok()) s = fs_.Rename(temp, path_);
      // The result of the removal is dropped so that s still holds the failure that gets reported.
      if (!s.ok()) (void)fs_.Remove(temp);
    }
  }
  // The rename is a change to the folder, so the folder is synced as well to make it last through
  // a crash.
  if (s.ok()) s = fs_.SyncDir(dir_);
  if (!s.ok()) {
    *message = std::string("Cannot save ") + kCheckShiftsFileName + ": " + Reason(s);
    return s;
  }
  told_.clear();
  return s;
}

}  // namespace qp::print
