#pragma once
// The key table: every key and mouse action of the main posting screen and of the
// lists, made from the tables the screens act on (MainCommands, MainInertKeys, the list
// bindings, scroll bar, clicked and button words of ui/key_tables.h, the reconciliation
// list's keys (accounts::ReconcileKeys), the program-wide key aliases), so it cannot say
// something the program does not do. Printed by `di2000 --help keys` and written into
// the user's guide.

#include <string>
#include <vector>

namespace qp::shell {

struct KeyGuideRow {
  std::string keys;   // "Alt-O", "Esc, Ctrl-Esc, F7"; empty for a mouse-only row
  std::string mouse;  // "click Open_account", "the words EXIT, QUIT"; may be empty
  std::string does;
};

struct KeyGuideSection {
  std::string title;
  std::vector<KeyGuideRow> rows;
};

std::vector<KeyGuideSection> KeyGuide();

// The table as plain text for a terminal, at most 79 columns wide.
std::string KeyGuideText();
// The table as Markdown: a "###" heading and a table per section.
std::string KeyGuideMarkdown();

}  // namespace qp::shell
