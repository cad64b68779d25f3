/*
 * Builds the guide to keys and mouse actions as data first and as text second. Each section
 * function turns binding tables of the ui, accounts and main screen code into rows of keys, mouse
 * action and effect, with a few rows written out by hand. KeyGuide puts the sections in order, and
 * KeyGuideText and KeyGuideMarkdown lay the same rows out as plain columns or as Markdown tables.
 * Keys taken from the tables are mostly passed through KeysActingAs, so the guide also names the
 * keys that aliases turn into them.
 */
#include "shell/key_guide.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "accounts/reconcile.h"
#include "shell/main_screen.h"
#include "ui/globals.h"
#include "ui/key_tables.h"
#include "ui/keyboard.h"

namespace qp::shell {

namespace {

using ui::KeyCode;

// The separator goes in only once something has been written, so an empty list gives "" and empty
// parts at the front leave no stray separator.
std::string Join(const std::vector<std::string>& parts, std::string_view between = ", ") {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += between;
    out += p;
  }
  return out;
}

// The keyboard keys that act as `k`: `k` itself when it is one, then the keys the
// program-wide aliases turn into it.
std::vector<std::string> KeysActingAs(KeyCode k) {
  // Built once and kept, since the section functions call this for many keys and each call tries
  // the whole range of codes.
  static const ui::KeyAliases aliases = ui::KeyAliases::ProgramDefaults();
  std::vector<std::string> names;
  // A key that an alias turns into something else is left out under its own name, because pressing
  // it would not act as k.
  if (ui::IsKeyboardKey(k) && aliases.Apply(k) == k) names.push_back(ui::KeyName(k));
  // Aliases are found by trying every code from 1 to 8191 as the key pressed. A key with a code of
  // 8192 or more would not be listed. The test against k keeps k from being named twice.
  for (int c = 1; c < 8192; ++c) {
    const auto from = static_cast<KeyCode>(c);
    if (from != k && aliases.Apply(from) == k && ui::IsKeyboardKey(from))
      names.push_back(ui::KeyName(from));
  }
  return names;
}

// The effect of a list action in the words of the guide. The switch has no default, so an action
// added to the enum without a case here falls through to the empty text and its row would explain
// nothing.
std::string Does(ui::TableAction action) {
  using ui::TableAction;
  switch (action) {
    case TableAction::kNothing:
      return "nothing";
    case TableAction::kLeave:
      return "leave the list (one opened for a choice: without choosing)";
    case TableAction::kHelp:
      return "the help of the screen";
    case TableAction::kDown:
      return "the bar one row down (the list scrolls at the bottom)";
    case TableAction::kUp:
      return "the bar one row up (the list scrolls at the top)";
    case TableAction::kPageDown:
      return "the next page";
    case TableAction::kPageUp:
      return "the page before";
    case TableAction::kLast:
      return "the last page, the bar on its last row";
    case TableAction::kFirst:
      return "the first page, the bar on its first row";
    case TableAction::kAdd:
      return "add an entry through the list's form";
    case TableAction::kChangeOrPick:
      return "change the entry under the bar; in a list opened for a choice, choose it";
    case TableAction::kChange:
      return "change the entry under the bar, also in a list opened for a choice";
    case TableAction::kDelete:
      return "delete the entry under the bar (the form asks first)";
    case TableAction::kLocatorBack:
      return "take back the last character typed at the locator";
  }
  return {};
}

// The words a left click turns into `k` in a list (help and leaving included).
std::vector<std::string> WordsFor(KeyCode k) {
  std::vector<std::string> words;
  for (const ui::ClickWord& w : ui::TableClickWords()) {
    // Help and exit words are matched by their kind and not by the key stored with them; the other
    // words count only when their key is exactly k.
    const bool same = (w.what == ui::WordAction::kKey && w.key == k) ||
                      (w.what == ui::WordAction::kHelp && k == ui::key::kHelp) ||
                      (w.what == ui::WordAction::kExitOnly && k == ui::key::kEsc);
    if (same) words.emplace_back(w.text);
  }
  return words;
}

// Two words "A" and "B" give "click A or B". No words give an empty text, which the renderers take
// as no mouse action.
std::string Words(const std::vector<std::string>& words) {
  return words.empty() ? std::string() : "click " + Join(words, " or ");
}

KeyGuideSection MainScreenSection() {
  KeyGuideSection s{"Main posting screen", {}};
  for (const MainCommand& c : MainCommands()) {
    std::string does = c.does;
    // A command without a function to run still gets its row, marked as not there yet.
    if (!c.run) does += " (not there yet: a beep)";
    s.rows.push_back({ui::KeyName(c.key), std::string("click ") + c.word, does});
  }
  s.rows.push_back({"", "click Help", "the help of the screen"});
  std::vector<std::string> inert;
  // The aliases of an inert key are inert too, so they are listed along with it.
  for (KeyCode k : MainInertKeys())
    for (const std::string& name : KeysActingAs(k)) inert.push_back(name);
  s.rows.push_back({Join(inert), "", "nothing: no form belongs to this list"});
  s.rows.push_back({"a date (MM/DD/YY)", "",
                    "typed at \"What Date?\": the list from the first posting on or after it"});
  s.rows.push_back({"", "", "every other key and click as in the lists below"});
  return s;
}

KeyGuideSection ListSection() {
  KeyGuideSection s{"Lists", {}};
  // One row per action, in the order of its first key.
  std::vector<ui::TableAction> order;
  // The map sorts by action, so the order of first appearance is kept apart in the vector.
  // Bindings for the actions X, Y, X give the order X, Y, with two keys under X.
  std::map<ui::TableAction, std::vector<KeyCode>> keys;
  for (const ui::TableBinding& b : ui::TableBindings()) {
    if (b.action == ui::TableAction::kNothing) continue;
    // Indexing creates an empty list at the first sight of an action; the test must therefore come
    // before the key is added.
    if (keys[b.action].empty()) order.push_back(b.action);
    keys[b.action].push_back(b.key);
  }
  for (ui::TableAction a : order) {
    std::vector<std::string> names, words;
    for (KeyCode k : keys[a]) {
      for (const std::string& n : KeysActingAs(k)) names.push_back(n);
      for (const std::string& w : WordsFor(k)) words.push_back(w);
    }
    s.rows.push_back({Join(names), Words(words), Does(a)});
  }
  s.rows.push_back({"letters, digits", "",
                    "typed at the locator (\"Locate:\"): the bar to the first entry that "
                    "begins with them"});

  s.rows.push_back({"", "click a row",
                    "the bar to that row; in a list opened for a choice, choose it"});
  {
    std::vector<std::string> enter;
    // Double-click is described through Enter, so the keys aliased to Enter are named as well.
    for (const std::string& n : KeysActingAs(ui::key::kEnter)) enter.push_back(n);
    s.rows.push_back({"", "double-click a row", "as " + Join(enter, " or ")});
  }
  for (const ui::ScrollBarBinding& b : ui::ScrollBarBindings()) {
    // The lookup below uses at(), which throws for a zone missing from this map: a new scroll zone
    // with a binding needs its text here.
    static const std::map<ui::ScrollZone, std::string> zones = {
        {ui::ScrollZone::kTopArrow, "press the scroll bar's top arrow"},
        {ui::ScrollZone::kUpperTrack, "press the scroll bar above its block"},
        {ui::ScrollZone::kLowerTrack, "press the scroll bar below its block"},
        {ui::ScrollZone::kBottomArrow, "press the scroll bar's bottom arrow"}};
    s.rows.push_back({"", zones.at(b.zone), "as " + ui::KeyName(b.key) + ", again while held"});
  }

  // The right and middle buttons: their action at first, and the words that set it.
  const ui::Globals fresh;
  // A key with a general list binding is described by what it does; any other is only named, since
  // its effect depends on the list.
  auto action_name = [](KeyCode k) {
    ui::TableAction a;
    if (ui::TableBindingOf(k, &a)) return Does(a);
    return "as " + ui::KeyName(k) + ", in a list that uses that key";
  };
  // One pass per button, right and then middle, giving two rows each. Words that set the same key
  // are grouped, so two such words "A" and "B" appear once as "A/B: ..."; the groups come in the
  // order of the key codes, not of the table.
  for (const bool right : {true, false}) {
    std::map<KeyCode, std::vector<std::string>> by_action;
    for (const ui::ButtonWord& w : ui::ButtonWords())
      by_action[right ? w.right : w.middle].emplace_back(w.text);
    std::vector<std::string> sets;
    for (const auto& [k, list] : by_action) sets.push_back(Join(list, "/") + ": " + action_name(k));
    const std::string button = right ? "right" : "middle";
    s.rows.push_back({"", button + "-click a row",
                      "the " + button + " button's action, at first: " +
                          action_name(right ? fresh.RightAction : fresh.MidAction)});
    s.rows.push_back({"", button + "-click a word",
                      "gives the " + button + " button a new action: " + Join(sets, "; ")});
  }
  return s;
}

KeyGuideSection ReconcileSection() {
  KeyGuideSection s{"Reconciliation list (Alt-C)", {}};
  for (const accounts::ReconcileKey& r : accounts::ReconcileKeys()) {
    std::vector<std::string> names;
    for (KeyCode k : r.keys)
      for (const std::string& n : KeysActingAs(k)) names.push_back(n);
    // The mouse column is filled for the marking command alone; its click word is written here and
    // does not come from the table.
    const bool marks = r.command == accounts::ReconcileCommand::kMarkTagged;
    s.rows.push_back({Join(names), marks ? "click Alt-M" : "", r.does});
  }
  s.rows.push_back({"", "Shift + left click a row", "turn that posting's tag over; the bar stays"});
  s.rows.push_back({"", "", "every other key and click as in the lists above"});
  return s;
}

// Words that stand for keys only some lists act on (the tagging keys, for instance).
KeyGuideSection OtherWordsSection() {
  KeyGuideSection s{"Words for the keys of particular lists", {}};
  std::vector<KeyCode> order;
  std::map<KeyCode, std::vector<std::string>> words;
  for (const ui::ClickWord& w : ui::TableClickWords()) {
    ui::TableAction unused;
    // Words for keys with a general binding are skipped, as the section on lists already shows
    // them beside their action. The action returned is not needed, only whether there is one.
    if (w.what != ui::WordAction::kKey || ui::TableBindingOf(w.key, &unused)) continue;
    if (words[w.key].empty()) order.push_back(w.key);
    words[w.key].emplace_back(w.text);
  }
  for (KeyCode k : order) {
    const std::string name = ui::KeyName(k);
    const std::string does = ui::IsKeyboardKey(k) ? "as " + name + ", in a list that uses that key"
                                                  : "nothing: no list of this program uses it";
    // A code that no keyboard key produces has no name worth showing, so its keys column stays
    // empty and only the click is listed.
    s.rows.push_back({ui::IsKeyboardKey(k) ? name : "", Words(words[k]), does});
  }
  return s;
}

KeyGuideSection EverywhereSection() {
  KeyGuideSection s{"Everywhere", {}};
  const ui::KeyAliases aliases = ui::KeyAliases::ProgramDefaults();
  for (int c = 1; c < 8192; ++c) {
    const auto from = static_cast<KeyCode>(c);
    const KeyCode to = aliases.Apply(from);
    // Only real changes count: a key that the aliases leave alone, or a code that is not on the
    // keyboard, gets no row.
    if (to == from || !ui::IsKeyboardKey(from)) continue;
    if (ui::key::IsPrintable(to)) continue;  // a character typed another way
    std::string does = to == ui::key::kHelp ? "help" : "acts as " + ui::KeyName(to);
    if (to == ui::key::kCtrlEnter) does += " (save, done)";
    if (to == ui::key::kCtrlEsc) does += " (leave)";
    s.rows.push_back({ui::KeyName(from), "", does});
  }
  return s;
}

// `text` cut into lines of at most `width` characters at blanks.
std::vector<std::string> Wrap(const std::string& text, size_t width) {
  // Filled greedily: at width 7, "one two three" gives "one two" (exactly 7) and "three". A word
  // longer than the width is not broken but takes a line of its own. Empty text gives no lines at
  // all.
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Whether `text` is a list of key names ("Esc, Ctrl-Esc, F7").
bool KeyNames(const std::string& text) {
  size_t at = 0;
  while (at <= text.size()) {
    // After the last name find returns npos, and the minimum turns that into the end of the text.
    // For "Esc, F7" the pieces are 0 to 3 and 5 to 7; then the position becomes 9, past the size,
    // and the loop ends.
    const size_t end = std::min(text.find(", ", at), text.size());
    if (ui::KeyFromName(text.substr(at, end - at)) == ui::key::kNone) return false;
    at = end + 2;
  }
  return true;
}

std::string MarkdownCell(const std::string& text, bool keys) {
  if (text.empty()) return "";
  // Decided on the raw text, before escaping changes it. One piece that is not a key name leaves
  // the whole cell as plain text.
  const bool code = keys && KeyNames(text);
  std::string out;
  for (char c : text) {
    // A bare bar would end the table cell, so it gets a backslash.
    if (c == '|') out += '\\';
    out += c;
  }
  return code ? "`" + out + "`" : out;
}

}  // namespace

// The order matters to the reader: rows of the main screen refer to "the lists below" and rows of
// the reconciliation list to "the lists above", so the section on lists must stay between them.
std::vector<KeyGuideSection> KeyGuide() {
  return {EverywhereSection(), MainScreenSection(), ListSection(), ReconcileSection(),
          OtherWordsSection()};
}

std::string KeyGuideText() {
  // Keys are wrapped at 22 columns to leave a gap of two before column 24; descriptions get the
  // remaining 55.
  constexpr size_t kKeys = 24, kWidth = 79;
  std::string out =
      "Keys and mouse actions of the main posting screen and the lists. F1 on any\n"
      "screen shows its own help.\n";
  for (const KeyGuideSection& s : KeyGuide()) {
    out += "\n" + s.title + "\n" + std::string(s.title.size(), '-') + "\n";
    for (const KeyGuideRow& r : s.rows) {
      std::vector<std::string> left = Wrap(r.keys, kKeys - 2);
      std::string does = r.does;
      // Plain text has no mouse column, so the mouse action joins the description: "click a row:
      // ..." when there are no keys, "...; or click Alt-M" when there are.
      if (!r.mouse.empty()) does = r.keys.empty() ? r.mouse + ": " + does : does + "; or " + r.mouse;
      std::vector<std::string> right = Wrap(does, kWidth - kKeys);
      // The two columns wrap separately, so the row takes as many lines as the longer one.
      for (size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        std::string line = i < left.size() ? left[i] : "";
        // Padding is added only when a description follows, so a line with keys alone has no
        // trailing blanks.
        if (i < right.size()) {
          line.resize(kKeys, ' ');
          line += right[i];
        }
        out += line + "\n";
      }
    }
  }
  return out;
}

std::string KeyGuideMarkdown() {
  std::string out;
  for (const KeyGuideSection& s : KeyGuide()) {
    out += "### " + s.title + "\n\n| Keys | Mouse | What it does |\n|---|---|---|\n";
    for (const KeyGuideRow& r : s.rows)
      out += "| " + MarkdownCell(r.keys, true) + " | " + MarkdownCell(r.mouse, false) + " | " +
             MarkdownCell(r.does, false) + " |\n";
    out += "\n";
  }
  // Every section ends with a blank line to part it from the next; the last one is dropped,
  // leaving a single newline at the end.
  if (!out.empty()) out.pop_back();
  return out;
}

}  // namespace qp::shell
