/*
 * Holds the constant tables that turn keys, scroll-bar presses and clicked words into what a list
 * or form does, and converts key codes to names and back. Callers take a whole table as a span, or
 * ask for one entry through TableBindingOf or ScrollBarKey, which return the first match from the
 * front. Scroll-bar parts and many words lead to keys, not to actions, so changing the binding of
 * such a key also changes what the click does. KeyName and KeyFromName read the same two name
 * tables, so a key added there is known in both directions.
 */
#include "ui/key_tables.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "ui/globals.h"

namespace qp::ui {

namespace {

// Each key may appear once, since the search stops at the first match. F1, F2 and F7 have no rows:
// under the default aliases they arrive as kHelp, kCtrlEnter and kCtrlEsc, which do.
constexpr TableBinding kTableBindings[] = {
    {key::kNone, TableAction::kNothing},
    {key::kDown, TableAction::kDown},
    {key::kRight, TableAction::kDown},
    {key::kUp, TableAction::kUp},
    {key::kLeft, TableAction::kUp},
    {key::kPgDn, TableAction::kPageDown},
    {key::kPgUp, TableAction::kPageUp},
    {key::kHome, TableAction::kFirst},
    {key::kCtrlPgUp, TableAction::kFirst},
    {key::kEnd, TableAction::kLast},
    {key::kCtrlPgDn, TableAction::kLast},
    {key::kEnter, TableAction::kChangeOrPick},
    {key::kCtrlEnter, TableAction::kChange},
    {key::kIns, TableAction::kAdd},
    {key::kDel, TableAction::kDelete},
    {key::kBackspace, TableAction::kLocatorBack},
    {key::kHelp, TableAction::kHelp},
    {key::kEsc, TableAction::kLeave},
    {key::kCtrlEsc, TableAction::kLeave},
};

// Arrows move by a row and the track by a page, because kTableBindings gives these four keys those
// actions.
constexpr ScrollBarBinding kScrollBar[] = {
    {ScrollZone::kTopArrow, key::kUp},
    {ScrollZone::kUpperTrack, key::kPgUp},
    {ScrollZone::kLowerTrack, key::kPgDn},
    {ScrollZone::kBottomArrow, key::kDown},
};

// Only kKey entries carry a key; in the others it stays 0 and the action alone decides. The same
// word can differ from the list table: SELECT is Alt-M here but Enter there.
constexpr ClickWord kFormWords[] = {
    {"OK", WordAction::kSave},
    {"SAVE", WordAction::kSave},
    {"ACCEPT", WordAction::kSave},
    {"DONE", WordAction::kSave},
    {"\xFB", WordAction::kSave},
    {"F2", WordAction::kSave},
    {"CANCEL", WordAction::kExit},
    {"ABORT", WordAction::kExit},
    {"EXIT", WordAction::kExit},
    {"RETURN", WordAction::kExit},
    {"ESC", WordAction::kExit},
    {"ESCAPE", WordAction::kExit},
    {"QUIT", WordAction::kExit},
    {"F7", WordAction::kExit},
    {"HELP", WordAction::kHelp},
    {"?", WordAction::kHelp},
    {"ABOUT", WordAction::kHelp},
    {"F1", WordAction::kHelp},
    {"PGUP", WordAction::kKey, key::kPgUp},
    {"PREV", WordAction::kKey, key::kPgUp},
    {"PREVIOUS", WordAction::kKey, key::kPgUp},
    {"PGDN", WordAction::kKey, key::kPgDn},
    {"NEXT", WordAction::kKey, key::kPgDn},
    {"MENU", WordAction::kKey, key::Alt('M')},
    {"SELECT", WordAction::kKey, key::Alt('M')},
};

// The words that save in a form, such as OK, SAVE and F2, only leave a list. Several keys used
// here, among them the grey keys, the Alt keys and the kClick keys, have no row in kTableBindings,
// so TableBindingOf returns false for them. The longer entries need exactly one blank between
// their words.
constexpr ClickWord kTableWords[] = {
    {"ADD", WordAction::kKey, key::kIns},
    {"INSERT", WordAction::kKey, key::kIns},
    {"INS", WordAction::kKey, key::kIns},
    {"EDIT", WordAction::kKey, key::kEnter},
    {"CHANGE", WordAction::kKey, key::kEnter},
    {"SELECT", WordAction::kKey, key::kEnter},
    {"MODIFY", WordAction::kKey, key::kEnter},
    {"CHG", WordAction::kKey, key::kEnter},
    {"MOD", WordAction::kKey, key::kEnter},
    {"UPDATE", WordAction::kKey, key::kEnter},
    {"ENTER", WordAction::kKey, key::kEnter},
    {"DELETE", WordAction::kKey, key::kDel},
    {"DEL", WordAction::kKey, key::kDel},
    {"KILL", WordAction::kKey, key::kDel},
    {"TOP", WordAction::kKey, key::kCtrlPgUp},
    {"FIRST", WordAction::kKey, key::kCtrlPgUp},
    {"BOTTOM", WordAction::kKey, key::kCtrlPgDn},
    {"LAST", WordAction::kKey, key::kCtrlPgDn},
    {"PGUP", WordAction::kKey, key::kPgUp},
    {"PGDN", WordAction::kKey, key::kPgDn},
    {"DOWN", WordAction::kKey, key::kDown},
    {"DN", WordAction::kKey, key::kDown},
    {"UP", WordAction::kKey, key::kUp},
    {"TAB", WordAction::kKey, key::kClickRight},
    {"SHIFT TAB", WordAction::kKey, key::kClickLeft},
    {"PAGE", WordAction::kKey, key::kClickPage},
    {"SORT", WordAction::kKey, key::kClickPage},
    {"SLIDE", WordAction::kKey, key::kClickPage},
    {"MOVE UP", WordAction::kKey, key::kGreyMinus},
    {"GREY-", WordAction::kKey, key::kGreyMinus},
    {"GRAY-", WordAction::kKey, key::kGreyMinus},
    {"MOVE DOWN", WordAction::kKey, key::kGreyPlus},
    {"GREY+", WordAction::kKey, key::kGreyPlus},
    {"GRAY+", WordAction::kKey, key::kGreyPlus},
    {"+", WordAction::kKey, key::Alt('N')},
    {"-", WordAction::kKey, key::Alt('P')},
    {"TAG", WordAction::kKey, key::kGreyPlus},
    {"MARK", WordAction::kKey, key::kGreyPlus},
    {"FLAG", WordAction::kKey, key::kGreyPlus},
    {"UNTAG", WordAction::kKey, key::kGreyMinus},
    {"UNMARK", WordAction::kKey, key::kGreyMinus},
    {"UNFLAG", WordAction::kKey, key::kGreyMinus},
    {"FLIP", WordAction::kKey, key::kGreyStar},
    {"SWAP", WordAction::kKey, key::kGreyStar},
    {"TOGGLE", WordAction::kKey, key::kGreyStar},
    {"TAG ALL", WordAction::kKey, key::Alt('T')},
    {"MARK ALL", WordAction::kKey, key::Alt('T')},
    {"FLAG ALL", WordAction::kKey, key::Alt('T')},
    {"UNTAG ALL", WordAction::kKey, key::Alt('U')},
    {"UNMARK ALL", WordAction::kKey, key::Alt('U')},
    {"UNFLAG ALL", WordAction::kKey, key::Alt('U')},
    {"FLIP ALL", WordAction::kKey, key::Alt('F')},
    {"SWAP ALL", WordAction::kKey, key::Alt('F')},
    {"TOGGLE ALL", WordAction::kKey, key::Alt('F')},
    {"COPY", WordAction::kKey, key::Alt('C')},
    {"DUPLICATE", WordAction::kKey, key::Alt('C')},
    {"HELP", WordAction::kHelp},
    {"?", WordAction::kHelp},
    {"ABOUT", WordAction::kHelp},
    {"F1", WordAction::kHelp},
    {"EXIT", WordAction::kExitOnly},
    {"QUIT", WordAction::kExitOnly},
    {"RETURN", WordAction::kExitOnly},
    {"ESC", WordAction::kExitOnly},
    {"OK", WordAction::kExitOnly},
    {"DONE", WordAction::kExitOnly},
    {"F2", WordAction::kExitOnly},
    {"F7", WordAction::kExitOnly},
    {"ACCEPT", WordAction::kExitOnly},
    {"SAVE", WordAction::kExitOnly},
};

// Both buttons get the same key except for the leave words: there the right button takes
// Globals::kLeave, while the middle one takes kCtrlEsc, which kTableBindings turns into leaving
// the list.
constexpr ButtonWord kButtonWords[] = {
    {"ADD", key::kIns, key::kIns},
    {"INSERT", key::kIns, key::kIns},
    {"TAG", key::kGreyPlus, key::kGreyPlus},
    {"UNTAG", key::kGreyMinus, key::kGreyMinus},
    {"SWAP", key::kGreyStar, key::kGreyStar},
    {"FLIP", key::kGreyStar, key::kGreyStar},
    {"TOGGLE", key::kGreyStar, key::kGreyStar},
    {"EDIT", key::kEnter, key::kEnter},
    {"CHANGE", key::kEnter, key::kEnter},
    {"SELECT", key::kEnter, key::kEnter},
    {"DELETE", key::kDel, key::kDel},
    {"HELP", key::kHelp, key::kHelp},
    {"?", key::kHelp, key::kHelp},
    {"EXIT", Globals::kLeave, key::kCtrlEsc},
    {"QUIT", Globals::kLeave, key::kCtrlEsc},
    {"RETURN", Globals::kLeave, key::kCtrlEsc},
    {"ESC", Globals::kLeave, key::kCtrlEsc},
};


// Searched by key in KeyName and by name in KeyFromName, so neither a key nor a name, in any
// letter case, may occur twice.
struct NamedKey {
  KeyCode key;
  std::string_view name;
};

// The keys with names of their own; F-keys, Ctrl- and Alt- letters and characters are
// named by rule.
constexpr NamedKey kNames[] = {
    {key::kEsc, "Esc"},
    {key::kEnter, "Enter"},
    {key::kBackspace, "Backspace"},
    {key::kTab, "Tab"},
    {key::kGreyStar, "Grey*"},
    {key::kHome, "Home"},
    {key::kUp, "Up"},
    {key::kPgUp, "PgUp"},
    {key::kGreyMinus, "Grey-"},
    {key::kLeft, "Left"},
    {key::kRight, "Right"},
    {key::kGreyPlus, "Grey+"},
    {key::kEnd, "End"},
    {key::kDown, "Down"},
    {key::kPgDn, "PgDn"},
    {key::kIns, "Ins"},
    {key::kDel, "Del"},
    {key::kShiftEsc, "Shift-Esc"},
    {key::kShiftEnter, "Shift-Enter"},
    {key::kShiftBackspace, "Shift-Backspace"},
    {key::kShiftTab, "Shift-Tab"},
    {key::kShiftGreyMinus, "Shift-Grey-"},
    {key::kShiftGreyPlus, "Shift-Grey+"},
    {key::kCtrlEsc, "Ctrl-Esc"},
    {key::kCtrlEnter, "Ctrl-Enter"},
    {key::kCtrlBackspace, "Ctrl-Backspace"},
    {key::kCtrlPrtSc, "Ctrl-PrtSc"},
    {key::kCtrlHome, "Ctrl-Home"},
    {key::kCtrlPgUp, "Ctrl-PgUp"},
    {key::kCtrlLeft, "Ctrl-Left"},
    {key::kCtrlRight, "Ctrl-Right"},
    {key::kCtrlEnd, "Ctrl-End"},
    {key::kCtrlPgDn, "Ctrl-PgDn"},
    {key::kShiftSpace, "Shift-Space"},
    {key::kCtrlSpace, "Ctrl-Space"},
    {key::kHelp, "<help>"},
    {key::kClickPage, "<page>"},
    {key::kClickLeft, "<left>"},
    {key::kClickRight, "<right>"},
    {key::kNone, "<none>"},
};

bool SameName(std::string_view a, std::string_view b) {
  // Given both ends, std::equal returns false for different lengths, so "F1" does not match "F12".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The cast matters for characters above 127: where char is signed they would be negative,
    // which std::tolower does not accept.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// F1..F12 and the Shift-, Ctrl- and Alt- F-keys: their prefix, first code and count.
struct FunctionKeys {
  std::string_view prefix;
  KeyCode first;
  // The codes from first to first + count - 1 belong to the row; plain F-keys reach 12, the
  // shifted ones 10.
  int count;
};
constexpr FunctionKeys kFunctionKeys[] = {
    {"F", key::F(1), 12},
    {"Shift-F", key::ShiftF(1), 10},
    {"Ctrl-F", key::CtrlF(1), 10},
    {"Alt-F", key::AltF(1), 10},
};

}  // namespace

// Tries the fixed names, then the F-key ranges, then the character ranges, and ends with the bare
// number, so the result is never empty.
std::string KeyName(KeyCode k) {
  for (const NamedKey& n : kNames)
    if (n.key == k) return std::string(n.name);
  // For 2055 the row starting at 2049 matches, and 2055 - 2049 + 1 gives "F7".
  for (const FunctionKeys& f : kFunctionKeys)
    if (k >= f.first && k < f.first + f.count) return std::string(f.prefix) + std::to_string(k - f.first + 1);
  // Has to come before the printable test, which would return a bare blank as the name.
  if (k == ' ') return "Space";
  if (key::IsPrintable(k)) return std::string(1, static_cast<char>(k));
  // Capital letters only, 577 to 602: 577 - 512 is 65, so the name is "Ctrl-A".
  if (k > 512 + 64 && k <= 512 + 90) return "Ctrl-" + std::string(1, static_cast<char>(k - 512));
  // Covers the characters 33 to 126, so 1103 gives "Alt-O".
  if (k > 1024 + 32 && k < 1024 + 127) return "Alt-" + std::string(1, static_cast<char>(k - 1024));
  return "<" + std::to_string(k) + ">";
}

KeyCode KeyFromName(std::string_view name) {
  for (const NamedKey& n : kNames)
    if (SameName(n.name, name)) return n.key;
  for (const FunctionKeys& f : kFunctionKeys)
    for (int i = 1; i <= f.count; ++i)
      if (SameName(std::string(f.prefix) + std::to_string(i), name))
        return static_cast<KeyCode>(f.first + i - 1);
  if (SameName(name, "Space")) return ' ';
  // Matches the prefix plus exactly one more character and sets c only then. Longer names such as
  // "Ctrl-PgDn" are not its business: kNames has already answered them.
  auto one = [&name](std::string_view prefix, KeyCode* c) {
    if (name.size() != prefix.size() + 1 || !SameName(name.substr(0, prefix.size()), prefix))
      return false;
    *c = static_cast<KeyCode>(static_cast<unsigned char>(name.back()));
    return true;
  };
  KeyCode c = 0;
  // "Ctrl-5" passes the length test but not isalpha, and ends as kNone. Letters may be in either
  // case, as key::Ctrl makes them capitals.
  if (one("Ctrl-", &c) && std::isalpha(c)) return key::Ctrl(static_cast<char>(c));
  if (one("Alt-", &c) && c > 32 && c < 127) return key::Alt(static_cast<char>(c));
  // Here case counts: "a" is 97 and "A" is 65. The unsigned step keeps characters above 127 within
  // 128 to 255 instead of wrapping to a large code.
  if (name.size() == 1) return static_cast<KeyCode>(static_cast<unsigned char>(name[0]));
  return key::kNone;
}

bool IsKeyboardKey(KeyCode k) {
  // Goes by the spelling of the name, so an entry in kNames that begins with '<' is not taken for
  // a keyboard key.
  return k != key::kNone && KeyName(k).front() != '<';
}

std::span<const TableBinding> TableBindings() { return kTableBindings; }

// Leaves *action untouched when it returns false, so the caller must check the result before using
// it.
bool TableBindingOf(KeyCode k, TableAction* action) {
  for (const TableBinding& b : kTableBindings)
    if (b.key == k) {
      *action = b.action;
      return true;
    }
  return false;
}

std::span<const ScrollBarBinding> ScrollBarBindings() { return kScrollBar; }

KeyCode ScrollBarKey(ScrollZone zone) {
  for (const ScrollBarBinding& b : kScrollBar)
    if (b.zone == zone) return b.key;
  // Reached only by a zone without a row; the four zones declared now all have one.
  return key::kNone;
}

// These spans view constant arrays that last as long as the program, so callers may keep them.
std::span<const ClickWord> FormClickWords() { return kFormWords; }
std::span<const ClickWord> TableClickWords() { return kTableWords; }
std::span<const ButtonWord> ButtonWords() { return kButtonWords; }

}  // namespace qp::ui
