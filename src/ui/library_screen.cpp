// The console's start-up, the message window, menu item drawing and the Shift state.

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "ui/library.h"

namespace qp::ui {

void StartUpConsole(Console& console) {
  Screen& s = console.screen();
  s.Clear(7);
  s.HideCursor();
  if (console.InitMouse()) console.ShowMouseCursor();
  console.globals().mode_texts.CentreForStartUp();
  console.keyboard().RestoreAliases(KeyAliases::ProgramDefaults());
  console.HideMouseCursor();
}

namespace {

// `text` in lines of at most `width` characters, broken at blanks (a word longer than
// a line is cut); at least one line.
std::vector<std::string> WrapAt(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(at, end - at);
    at = end;
    if (word.empty()) break;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    while (word.size() > width) {
      lines.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

Event ShowMessage(Console& console, std::string_view text) {
  Screen& s = console.screen();
  const std::vector<std::string> lines =
      text.size() <= 64 ? std::vector<std::string>{std::string(text)} : WrapAt(text, 64);
  WindowSpec spec;
  spec.rect = kMessageRect;
  spec.rect.bottom += static_cast<int>(lines.size()) - 1;
  spec.attr = kMessageAttr;
  spec.border = Border::kDouble;
  const WindowId w = s.OpenWindow(spec);
  int row = kMessageRect.top + 1;
  for (const std::string& line : lines)
    s.Write(row++, kMessageRect.left + 2, CentreIn(line, 64), kMessageAttr);
  s.Write(row + 1, kMessageRect.left + 2, CentreIn("Press any key to continue", 64), kMessageAttr);
  const bool was_cursor = s.CursorVisible();
  const int cursor_row = s.CursorRow(), cursor_col = s.CursorCol();
  s.HideCursor();
  const Event e = console.ReadEvent();  // a click counts as a key too
  s.CloseWindow(w);
  if (was_cursor) s.PlaceCursor(cursor_row, cursor_col);
  return e;
}

namespace {

// Position of the hot letter within the item text: its first occurrence as written,
// else in the other case; -1 when it does not occur within the bar.
int HotIndex(const MenuItem& item) {
  const std::size_t n = std::min<std::size_t>(item.text.size(), std::max(item.width, 0));
  const std::string_view text(item.text.data(), n);
  std::size_t at = text.find(item.hot);
  if (at == std::string_view::npos) {
    const unsigned char h = static_cast<unsigned char>(item.hot);
    const char other = static_cast<char>(std::isupper(h) ? std::tolower(h) : std::toupper(h));
    at = text.find(other);
  }
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

void DrawMenuItem(Console& console, const MenuItem& item, uint8_t colour) {
  Screen& s = console.screen();
  std::string text = item.text.substr(0, std::max(item.width, 0));
  text.resize(std::max(item.width, 0), ' ');
  s.Write(item.row, item.col, text, colour);
  const int hot = item.hot ? HotIndex(item) : -1;
  if (hot < 0) return;
  const uint8_t hot_attr =
      static_cast<uint8_t>((console.globals().HotLetterColour & 0x0F) | (colour & 0xF0));
  s.Put(item.row, item.col + hot, static_cast<uint8_t>(text[hot]), hot_attr);
}

void DrawMenu(Console& console, std::span<const MenuItem> items) {
  for (const MenuItem& item : items) DrawMenuItem(console, item, item.colour);
}

void SetHotLetterColour(Console& console, uint8_t colour) {
  console.globals().HotLetterColour = colour;
}

bool LeftShiftHeld(const Console& console) {
  return console.ShiftHeld();
}
bool RightShiftHeld(const Console& console) {
  return console.ShiftHeld();
}

}  // namespace qp::ui
