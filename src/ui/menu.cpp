/*
 * Runs a bar menu as one event loop: Run opens the windows, paints the items and passes clicks to
 * HandleClick and keys to HandleKey until one of them returns false. Both act through MoveBar,
 * which repaints the old and the new item, and RunItem, which calls the menu's callback and paints
 * again. They share bar_, the 1-based number of the highlighted item, which must lie within
 * 1..count() whenever an item is read.
 */
#include "ui/menu.h"

#include <algorithm>
#include <cctype>

#include "ui/clicked_word.h"

namespace qp::ui {

namespace {

bool IsOneOf(const std::string& word, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (word == w) return true;
  return false;
}

char Upper(int c) {
  return static_cast<char>(std::toupper(c & 0xFF));
}

}  // namespace

ScreenLayout LayoutOf(const MenuScreen& s) {
  ScreenLayout out = WindowLayout(s.name, {s.window, s.attr, s.border}, s.texts);
  for (const MenuItem& m : s.items) out.menu_items.push_back({m.text, m.bar()});
  if (s.note.text)
    out.fields.push_back({"note", Area::Sized(ScreenRow(s.window, s.note.row),
                                              ScreenCol(s.window, s.note.col), 1, s.note.width)});
  return out;
}

void Menu::Draw() {
  if (screen_.note.text) {
    std::string text = screen_.note.text();
    // Blanks up to the full width wipe out a longer earlier note; text beyond the width is cut.
    text.resize(static_cast<size_t>(std::max(0, screen_.note.width)), ' ');
    console_.screen().Write(ScreenRow(screen_.window, screen_.note.row),
                            ScreenCol(screen_.window, screen_.note.col), text, screen_.attr);
  }
  DrawMenu(console_, screen_.items);
  if (count() > 0) DrawMenuItem(console_, screen_.items[bar_ - 1], screen_.bar_attr);
}

void Menu::MoveBar(int n) {
  if (count() == 0) return;
  // The old item gets its own colour back first, since its number is lost once bar_ changes.
  DrawMenuItem(console_, screen_.items[bar_ - 1], screen_.items[bar_ - 1].colour);
  bar_ = n;
  DrawMenuItem(console_, screen_.items[bar_ - 1], screen_.bar_attr);
}

bool Menu::RunItem() {
  Globals& g = console_.globals();
  if (screen_.items[bar_ - 1].leaves) return false;
  DrawMenuItem(console_, screen_.items[bar_ - 1], screen_.items[bar_ - 1].colour);
  if (screen_.run) screen_.run(console_, bar_);
  // The callback may have left another procedure's name here, so this menu's name is set again
  // before it repaints.
  g.CurrentProcedure = screen_.name;
  Draw();
  return true;
}

bool Menu::HandleClick(const Click& click) {
  if (click.button == MouseButton::kRight) return false;  // the right button leaves
  const int row = click.row, col = click.col;
  for (int n = 1; n <= count(); ++n) {
    const MenuItem& m = screen_.items[n - 1];
    if (m.bar().Contains(row, col)) {
      MoveBar(n);
      return RunItem();
    }
  }
  const ClickedWord cw = ReadClickedWord(console_.screen(), row, col);
  const std::string& word = cw.part.empty() ? cw.word : cw.part;
  if (IsOneOf(word, {"HELP", "?", "ABOUT", "F1"})) {
    ShowHelp(console_);
  } else if (IsOneOf(word, {"CANCEL", "ABORT", "EXIT", "RETURN", "ESC", "ESCAPE", "QUIT", "DONE",
                            "F7"})) {
    return false;
  }
  return true;
}

bool Menu::HandleKey(KeyCode k) {
  const int n = count();
  switch (k) {
    case key::kEsc:
    case key::kCtrlEsc:
      return false;
    case key::kHelp:
      ShowHelp(console_);
      return true;
    case key::kUp:
      MoveBar(bar_ == 1 ? n : bar_ - 1);
      return true;
    case key::kDown:
      MoveBar(bar_ == n ? 1 : bar_ + 1);
      return true;
    case key::kHome:
      MoveBar(1);
      return true;
    case key::kEnd:
      MoveBar(n);
      return true;
    case key::kEnter:
      return RunItem();
    default:
      break;
  }
  // std::isalnum is defined only for unsigned char values and EOF, so codes above 255 are turned
  // away first.
  if (k > 255 || !std::isalnum(k)) return true;
  int found = 0, matches = 0, second = 0;
  for (int step = 1; step <= n; ++step) {
    // Starts after the bar, wraps round and ends on the bar item itself: with 5 items and the bar
    // on 4 the order is 5, 1, 2, 3, 4.
    const int i = (bar_ - 1 + step) % n + 1;
    if (Upper(screen_.items[i - 1].hot) != Upper(k)) continue;
    if (++matches == 1) found = i;
    if (matches == 2) second = i;
  }
  if (matches == 1) {
    MoveBar(found);
    return RunItem();
  }
  if (matches > 1) {
    MoveBar(second);
  }
  return true;
}

void Menu::Run() {
  Screen& s = console_.screen();
  const CallerState caller(console_, screen_.name);

  const ProcedureWindows windows(
      s,
      "F1=Help\xB3\x1B\x12\x1A Home End to select then Enter, or press first letter\xB3"
      "Esc=cancel",
      {screen_.window, screen_.attr, screen_.border}, screen_.texts);
  s.HideCursor();
  // std::clamp needs an upper bound no lower than 1, even for an empty menu; start item 9 of 5
  // becomes 5.
  bar_ = std::clamp(screen_.start_item, 1, std::max(1, count()));
  Draw();

  int64_t idle_at = console_.clock().MonotonicMs();
  for (;;) {
    const Event e = console_.ReadEvent(kMenuIdleMs);
    if (e.is_click()) {
      if (!HandleClick(e.click())) break;
      continue;
    }
    const KeyCode k = e.key();
    if (k == key::kNone) {
      const int64_t now = console_.clock().MonotonicMs();
      if (screen_.idle && now - idle_at >= kMenuIdleMs) {
        idle_at = now;
        screen_.idle(console_);
      }
      continue;
    }
    // Without items only the two escape keys get through, because Enter would read items[bar_ - 1]
    // from an empty list.
    if (count() == 0 && k != key::kEsc && k != key::kCtrlEsc) continue;
    if (!HandleKey(k)) break;
  }

  console_.HideMouseCursor();
}

}  // namespace qp::ui
