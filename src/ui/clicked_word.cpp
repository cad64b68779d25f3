/*
 * Turns a click position into the word forms that the click tables are searched with.
 * ReadClickedWord takes the word under the click from the screen, cuts out the part between
 * separators, joins it with its neighbours, and last works out the core without arrows. The order
 * matters, because the arrow step reuses the normalised word and both neighbours found before it.
 */
#include "ui/clicked_word.h"

namespace qp::ui {

namespace {

bool IsPartBreak(char ch) {
  return ch == '=' || ch == ',' || ch == '/' || ch == '(' || ch == ')' || ch == ':';
}

bool IsArrow(char ch) {
  return ArrowOf(static_cast<uint8_t>(ch)) != Arrow::kNone;
}

// The word with arrow characters removed from both ends.
std::string StripArrows(std::string_view w, bool* stripped) {
  std::size_t b = 0, e = w.size();
  while (b < e && IsArrow(w[b])) ++b;
  while (e > b && IsArrow(w[e - 1])) --e;
  *stripped = b > 0 || e < w.size();
  return std::string(w.substr(b, e - b));
}

bool AllArrows(std::string_view w) {
  // A missing neighbour has empty text, and it must not count as an arrow.
  if (w.empty()) return false;
  for (char ch : w)
    if (!IsArrow(ch)) return false;
  return true;
}

// The word one blank before (dir -1) or after (dir +1) `hit`; empty when the gap is
// not exactly one space.
WordHit Neighbour(const Screen& screen, const WordHit& hit, int dir) {
  const int gap = dir > 0 ? hit.last_col + 1 : hit.first_col - 1;
  if (screen.At(hit.row, gap).ch != ' ' || gap < 1 || gap > kCols) return WordHit{};
  return screen.WordAt(hit.row, gap + dir);
}

}  // namespace

Arrow ArrowOf(uint8_t ch) {
  switch (ch) {
    case 24:
    case 30:
      return Arrow::kUp;
    case 25:
    case 31:
      return Arrow::kDown;
    case 16:
    case 26:
    case 175:
      return Arrow::kRight;
    case 17:
    case 27:
    case 174:
      return Arrow::kLeft;
    default:
      return Arrow::kNone;
  }
}

std::string NormaliseWord(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  std::string out(text.substr(b, e - b));
  // Only a to z change, so arrow characters pass through untouched.
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return out;
}

ClickedWord ReadClickedWord(const Screen& screen, int row, int col) {
  ClickedWord out;
  const WordHit hit = screen.WordAt(row, col);
  // Set before the early return, so a click on a blank still reports its character.
  out.clicked = hit.clicked;
  out.clicked_arrow = ArrowOf(hit.clicked);
  if (hit.empty()) return out;
  out.word = NormaliseWord(hit.text);

  // Widens from the clicked character to the nearest separators: in "F1=Help", a click at offset 3
  // gives b = 3, e = 7 and the part "HELP". A click on the "=" itself leaves the part empty.
  std::size_t b = hit.offset, e = hit.offset;
  while (b > 0 && !IsPartBreak(hit.text[b - 1])) --b;
  while (e < hit.text.size() && !IsPartBreak(hit.text[e])) ++e;
  if (!IsPartBreak(hit.text[hit.offset])) out.part = NormaliseWord(hit.text.substr(b, e - b));

  const WordHit next = Neighbour(screen, hit, +1);
  const WordHit prev = Neighbour(screen, hit, -1);
  if (!next.empty()) out.with_next = out.word + " " + NormaliseWord(next.text);
  if (!prev.empty()) out.with_prev = NormaliseWord(prev.text) + " " + out.word;

  bool stripped = false;
  out.core = StripArrows(out.word, &stripped);
  out.arrowed = stripped;
  if (out.core.empty()) {
    // A lone arrow: the word it belongs to stands beside it.
    bool unused = false;
    // The word after the arrow is tried before the one in front of it. `arrowed` is already true
    // here, since stripping emptied the word.
    for (const WordHit* n : {&next, &prev}) {
      if (n->empty()) continue;
      std::string core = StripArrows(NormaliseWord(n->text), &unused);
      if (!core.empty()) {
        out.core = std::move(core);
        break;
      }
    }
  } else if (!stripped) {
    // A word with no arrows of its own still counts as arrowed when a neighbour one blank away
    // consists wholly of arrows.
    out.arrowed = AllArrows(next.text) || AllArrows(prev.text);
  }
  return out;
}

}  // namespace qp::ui
