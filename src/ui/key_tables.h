#pragma once
// The tables the screen engines read their keys and clicks from: the keys of a list
// (table procedure) and what each does, the scroll bar's parts, the words a click on
// the screen turns into keys, the words that give a list's right and middle buttons
// an action, and the names of the keys. The engines act on these tables alone, so a
// key table printed from them (di2000 --help keys, the user's guide) says what the
// program does.

#include <span>
#include <string>
#include <string_view>

#include "ui/keys.h"

namespace qp::ui {

// --- Key names: "Enter", "PgUp", "Ctrl-PgDn", "Alt-O", "F7", "Shift-F3", "A".

// The name of `k`; a key only the program produces (the help key, the mouse-click key,
// the keys of clicked words) is named in angle brackets ("<help>").
std::string KeyName(KeyCode k);
// The key of `name` as KeyName writes it (letters in any case); kNone when none has it.
KeyCode KeyFromName(std::string_view name);
// Whether `k` is a key of the keyboard (not one the program makes up).
bool IsKeyboardKey(KeyCode k);

// --- The keys of a list.

enum class TableAction {
  kNothing,      // the key is taken and does nothing
  kLeave,        // leave the list (a lookup: without a choice)
  kHelp,         // the help of the list
  kDown,         // the bar one row down, scrolling at the bottom
  kUp,           // the bar one row up, scrolling at the top
  kPageDown,     // the next page
  kPageUp,       // the page before
  kLast,         // the last page, the bar on the last row
  kFirst,        // the first page, the bar on the first row
  kAdd,          // a new record through the list's form (where the list adds)
  kChangeOrPick, // change the record under the bar; in a lookup, pick it
  kChange,       // change the record under the bar, also in a lookup
  kDelete,       // delete the record under the bar (the form asks first)
  kLocatorBack,  // take back the last character typed at the locator
};

struct TableBinding {
  KeyCode key;
  TableAction action;
};

// Every key a list acts on, in the order the help shows them. Characters not in the
// table go to the locator where the list has one; any other key ends the typed locator.
std::span<const TableBinding> TableBindings();
// The action of `k` in TableBindings; false when the table does not have it.
bool TableBindingOf(KeyCode k, TableAction* action);

// The parts of a list's scroll bar and the key a left press on each acts as (held
// down, it repeats).
enum class ScrollZone { kTopArrow, kUpperTrack, kLowerTrack, kBottomArrow };
struct ScrollBarBinding {
  ScrollZone zone;
  KeyCode key;
};
std::span<const ScrollBarBinding> ScrollBarBindings();
KeyCode ScrollBarKey(ScrollZone zone);

// --- Clicked words.

enum class WordAction : uint8_t {
  kKey,       // the key
  kSave,      // Enter when deleting (confirms), else Ctrl-Enter (the save pass)
  kExit,      // leave by Esc (a form)
  kExitOnly,  // leave, no key (a table)
  kHelp,      // show the help
};

struct ClickWord {
  std::string_view text;  // upper case; two words with one blank between
  WordAction what;
  KeyCode key = 0;
};

// What a left click on a word means in a form and in a list.
std::span<const ClickWord> FormClickWords();
std::span<const ClickWord> TableClickWords();

// Words that, clicked with the right or middle button in a list, give that button
// the action of the key `right` or `middle` on the rows of the list.
struct ButtonWord {
  std::string_view text;
  KeyCode right, middle;
};
std::span<const ButtonWord> ButtonWords();

}  // namespace qp::ui
