#pragma once
// The help file: plain text, one topic per procedure, each introduced by a header
// line naming it in brackets ("[PASSWORD]"); the format is described in
// docs/help-format.md. F1 shows the topic of the running procedure in a window the
// user scrolls.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qp::ui {

class Console;

inline constexpr char kHelpFileName[] = "DI2000.HLP";
inline constexpr char kGlobalTopic[] = "Global";

struct HelpTopic {
  std::string name;  // as written in its header line
  std::vector<std::string> lines;
};

class HelpFile {
 public:
  // Reads topics from the text of a help file. Lines before the first header are
  // ignored; topic names compare without regard to case; a repeated name adds its
  // lines to the topic. Trailing blanks and carriage returns are dropped.
  static HelpFile Parse(std::string_view text);
  // Loads a file; nullopt when it cannot be read.
  static std::optional<HelpFile> Load(const std::string& path);

  // The topic named `topic`, else "Global"; null when neither exists.
  const HelpTopic* Find(std::string_view topic) const;
  bool Has(std::string_view topic) const;
  std::size_t TopicCount() const { return topics_.size(); }

 private:
  std::map<std::string, HelpTopic> topics_;  // keyed by the upper-cased name
};

// Where the help file is looked for, in order: the current directory, the directory
// named by DI2000_HELP_DIR (when set and not empty), then `<exe_dir>/../share/quillpurse`.
// Returns the first existing path; nullopt when there is none.
std::optional<std::string> FindHelpFile(const std::string& exe_dir, const char* help_dir_env);

// Shows a topic in a window of 18 lines by 68 columns (longer lines are cut); Up,
// Down, PgUp, PgDn, Home and End scroll, Esc or F7 leaves, other keys are ignored.
void ShowHelpText(Console& console, const HelpTopic& topic);
inline constexpr int kHelpLines = 18;
inline constexpr int kHelpWidth = 68;

// F1: the topic of the running procedure (Globals::CurrentProcedure), else "Global";
// a message when the program has no help file or neither topic.
void ShowHelp(Console& console);

}  // namespace qp::ui
