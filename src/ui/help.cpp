/*
 * Turns plain help text into topics and shows one of them in a scrolling window. Each line is
 * cleaned first and then tested as a header, and the lines that follow collect under the latest
 * header in a map keyed by upper-cased name, so lookups must upper-case their argument too.
 * ShowHelp takes the procedure name and the help file from the console, and either shows a message
 * or passes the topic to ShowHelpText, which runs its own key loop until the user leaves.
 */
#include "ui/help.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ui/library.h"

namespace qp::ui {

namespace {

// Changes a to z only, whatever the locale; other bytes, accented letters included, must match
// exactly in a topic name.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return out;
}

// Tabs to blanks (stops every 8 columns), trailing blanks and CR dropped.
std::string CleanLine(std::string_view raw) {
  std::string out;
  for (char ch : raw) {
    if (ch == '\t') {
      // One byte counts as one column: a tab after 3 characters adds 5 blanks, one after 8 adds a
      // full 8.
      out.append(8 - out.size() % 8, ' ');
    } else if (ch != '\r') {
      out.push_back(ch);
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// "[NAME]" alone on a line (blanks around allowed) names a topic.
bool HeaderName(const std::string& line, std::string* name) {
  std::size_t b = line.find_first_not_of(' ');
  // CleanLine has already cut trailing blanks, so looking at the last character is enough. A lone
  // "[" fails here, which keeps the length in the next step from going below zero.
  if (b == std::string::npos || line[b] != '[' || line.back() != ']') return false;
  // For "  [ADD ITEM]", b is 2 and the size 12, so 8 characters are taken from position 3.
  std::string inner = line.substr(b + 1, line.size() - b - 2);
  const std::size_t f = inner.find_first_not_of(' '), l = inner.find_last_not_of(' ');
  // "[ ]" and "[A] [B]" are ordinary text, not headers.
  if (f == std::string::npos || inner.find_first_of("[]") != std::string::npos) return false;
  *name = inner.substr(f, l - f + 1);
  return true;
}

}  // namespace

HelpFile HelpFile::Parse(std::string_view text) {
  HelpFile file;
  // Stays valid while topics are added, because std::map does not move its elements.
  HelpTopic* current = nullptr;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = CleanLine(text.substr(pos, end - pos));
    pos = end + 1;
    std::string name;
    if (HeaderName(line, &name)) {
      HelpTopic& t = file.topics_[Upper(name)];
      // A repeated header keeps the spelling of the first one.
      if (t.name.empty()) t.name = name;
      current = &t;
    } else if (current != nullptr) {
      current->lines.push_back(line);
    }
  }
  // Blank lines at the end of a topic only separate it from the next header.
  for (auto& [key, topic] : file.topics_)
    while (!topic.lines.empty() && topic.lines.back().empty()) topic.lines.pop_back();
  return file;
}

std::optional<HelpFile> HelpFile::Load(const std::string& path) {
  // Binary mode leaves line ends as they are in the file; CleanLine removes the CR.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return Parse(text.str());
}

const HelpTopic* HelpFile::Find(std::string_view topic) const {
  auto it = topics_.find(Upper(topic));
  // The fallback name is in mixed case while the keys are in capitals, hence Upper here as well.
  if (it == topics_.end()) it = topics_.find(Upper(kGlobalTopic));
  return it == topics_.end() ? nullptr : &it->second;
}

// Unlike Find, does not fall back on the global topic.
bool HelpFile::Has(std::string_view topic) const {
  return topics_.count(Upper(topic)) > 0;
}

std::optional<std::string> FindHelpFile(const std::string& exe_dir, const char* help_dir_env) {
  namespace fs = std::filesystem;
  std::vector<fs::path> candidates{fs::path(kHelpFileName)};
  if (help_dir_env != nullptr && *help_dir_env != '\0')
    candidates.push_back(fs::path(help_dir_env) / kHelpFileName);
  if (!exe_dir.empty())
    candidates.push_back(fs::path(exe_dir) / ".." / "share" / "quillpurse" / kHelpFileName);
  for (const fs::path& p : candidates) {
    // The error_code form does not throw, so a path that cannot be examined is just passed over.
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return std::nullopt;
}

void ShowHelpText(Console& console, const HelpTopic& topic) {
  constexpr uint8_t kAttr = 0x1F, kTitleAttr = 0x1E;
  // Rows 3 to 22 and columns 5 to 76: 18 by 68 of text, plus the border and one blank at each
  // side.
  constexpr Area kRect{3, 5, 3 + kHelpLines + 1, 5 + kHelpWidth + 3};
  Screen& s = console.screen();
  const bool had_cursor = s.CursorVisible();
  const int cursor_row = s.CursorRow(), cursor_col = s.CursorCol();
  const WindowId w = s.OpenWindow(WindowSpec{.rect = kRect,
                                             .attr = kAttr,
                                             .border = Border::kDouble,
                                             .title = " Help: " + topic.name + " ",
                                             .title_attr = kTitleAttr,
                                             .shadow = true});
  s.Write(kRect.bottom, kRect.left + 2, " \x18\x19 PgUp PgDn Home End  Esc=leave ", kTitleAttr);
  s.HideCursor();
  const int count = static_cast<int>(topic.lines.size());
  // With 40 lines the last top is 22, so the final page is full; a topic of 18 lines or fewer
  // cannot scroll.
  const int last_top = std::max(count - kHelpLines, 0);
  int top = 0;
  for (;;) {
    for (int i = 0; i < kHelpLines; ++i) {
      std::string line = top + i < count ? topic.lines[top + i] : std::string();
      // Cuts long lines and pads short ones, so that each row overwrites what the previous
      // position left there.
      line.resize(kHelpWidth, ' ');
      s.Write(kRect.top + 1 + i, kRect.left + 2, line, kAttr);
    }
    const KeyCode k = console.ReadKey();
    if (k == key::kEsc || k == key::kCtrlEsc) break;
    switch (k) {
      case key::kUp:
        top -= 1;
        break;
      case key::kDown:
        top += 1;
        break;
      case key::kPgUp:
        top -= kHelpLines;
        break;
      case key::kPgDn:
        top += kHelpLines;
        break;
      case key::kHome:
      case key::kCtrlHome:
      case key::kCtrlPgUp:
        top = 0;
        break;
      case key::kEnd:
      case key::kCtrlEnd:
      case key::kCtrlPgDn:
        top = last_top;
        break;
      default:
        break;
    }
    // The moves above may overshoot: PgDn from 20 gives 38, which comes back to 22 when that is
    // the last top.
    top = std::clamp(top, 0, last_top);
  }
  s.CloseWindow(w);
  if (had_cursor) s.PlaceCursor(cursor_row, cursor_col);
}

void ShowHelp(Console& console) {
  const std::string& name = console.globals().CurrentProcedure;
  const HelpFile* file = console.help_file();
  if (file == nullptr) {
    ShowMessage(console, "The help file DI2000.HLP was not found");
    return;
  }
  const HelpTopic* topic = file->Find(name);
  if (topic == nullptr) {
    ShowMessage(console, "No help is available for this screen");
    return;
  }
  ShowHelpText(console, *topic);
}

}  // namespace qp::ui
