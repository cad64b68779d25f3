/*
 * Runs a loop that draws the window, waits for one event and acts on it, until a key code for
 * leaving comes. A click is first turned into a key code, so Act handles mouse and keyboard alike.
 * The PagedText keeps the position and the last match, and each pass redraws from it; the viewer
 * itself holds just the status note and whether a search has succeeded. The search text belongs to
 * the caller, so it outlasts the run.
 */
#include "ui/text_viewer.h"

#include <algorithm>
#include <optional>

#include "ui/clicked_word.h"
#include "ui/form.h"
#include "ui/library.h"
#include "ui/procedure_window.h"

namespace qp::ui {

namespace {

constexpr int kStatusRow = kViewerRows + 1;
// Clicked compares these words in capitals, so a label changed here must change there too. The
// literal is split before "Esc" because E is a hex digit and would otherwise be read as part of
// the \xB3 escape.
constexpr char kLegend[] =
    "F1=Help\xB3\x18\x19 PgUp PgDn Home End\xB3/=Find\xB3n=Next\xB3"
    "Esc=Return";

using Move = PagedText::Move;

// An empty result means the key is no move, and Act goes on to test it for the search keys.
std::optional<Move> MoveFor(KeyCode k) {
  switch (k) {
    case key::kUp:
      return Move::kLineUp;
    case key::kDown:
      return Move::kLineDown;
    case key::kPgUp:
      return Move::kPageUp;
    case key::kPgDn:
      return Move::kPageDown;
    case key::kHome:
    case key::kCtrlHome:
    case key::kCtrlPgUp:
      return Move::kHome;
    case key::kEnd:
    case key::kCtrlEnd:
    case key::kCtrlPgDn:
      return Move::kEnd;
    case key::kLeft:
      return Move::kLeft;
    case key::kRight:
      return Move::kRight;
    default:
      return std::nullopt;
  }
}

class Viewer {
 public:
  // search is dereferenced here, so it must not be null; the viewer keeps references, and
  // everything passed in must outlive it.
  Viewer(Console& console, const ViewerScreen& screen, PagedText& text, std::string* search)
      : console_(console), screen_(screen), text_(text), search_(*search) {}

  void Run() {
    Screen& s = console_.screen();
    const CallerState caller(console_, screen_.name);
    const std::vector<FormText> no_texts;
    const ProcedureWindows windows(s, kLegend, {{1, 1, kStatusRow, kCols}, kViewerAttr, Border::kNone},
                                   no_texts);
    s.HideCursor();
    for (bool going = true; going;) {
      Draw();
      going = Act(ReadKey());
    }
    console_.HideMouseCursor();
  }

 private:
  // The next key, or the key a click stands for.
  KeyCode ReadKey() {
    const Event e = console_.ReadEvent();
    // Cleared after the event arrives, not before, so a note stays readable during the wait and
    // Act can still set a new one.
    note_.clear();
    return e.is_click() ? Clicked(e.click()) : e.key();
  }

  // Returns false when the viewer leaves.
  bool Act(KeyCode k) {
    if (k == key::kEsc || k == key::kCtrlEsc) return false;
    if (k == key::kHelp) {
      ShowHelp(console_);
    } else if (const std::optional<Move> m = MoveFor(k)) {
      if (!text_.Go(*m)) console_.Beep();
    } else if (k == '/') {
      if (Ask()) Found(text_.Search(search_));
    } else if (k == 'n' || k == 'N') {
      // Text kept from an earlier run has not been looked for in this one, so the first "n" starts
      // a search from the window's top; after a success it steps to the next match.
      if (search_.empty())
        Said("Press / to search first");
      else
        Found(searched_ ? text_.NextMatch() : text_.Search(search_));
    }
    return true;
  }

  // The key a click stands for: the legend's words as their keys, Esc for the right
  // button; kNone for a click on nothing the viewer knows.
  KeyCode Clicked(const Click& click) {
    if (click.button == MouseButton::kRight) return key::kEsc;
    const ClickedWord cw = ReadClickedWord(console_.screen(), click.row, click.col);
    // The whole label or the piece of it clicked: "/" itself ends a piece.
    const std::string& part = cw.part.empty() ? cw.word : cw.part;
    if (cw.word == "/=FIND" || part == "FIND") return '/';
    if (cw.word == "N=NEXT" || part == "NEXT" || part == "N") return 'n';
    if (cw.word == "ESC=RETURN") return key::kEsc;
    const ClickAction a = FormClickAction(console_.screen(), click, nullptr, false);
    switch (a.kind) {
      case ClickAction::Kind::kKey:
        return a.key;
      case ClickAction::Kind::kLeave:
        return key::kEsc;
      case ClickAction::Kind::kHelp:
        return key::kHelp;
      case ClickAction::Kind::kType:
        // The key goes through the keyboard instead of being returned, so this pass ends with
        // kNone, on which Act does nothing.
        console_.keyboard().Press(a.key);
        return key::kNone;
      default:
        return key::kNone;
    }
  }

  // The search prompt over the status row; false when it was left with Esc or blank.
  bool Ask() {
    FormScreen s;
    s.name = screen_.name;
    s.window = {kStatusRow - 2, 14, kStatusRow, 67};
    s.texts = {{2, 3, screen_.prompt}};
    // The form edits a copy, so leaving with Esc or a blank text keeps the previous search.
    std::string typed = search_;
    // The field starts one blank after the prompt: the 11 characters of "Search for:" fill columns
    // 3 to 13, and the field begins at 4 + 11 = 15.
    s.fields = {FormField("search", 2, 4 + static_cast<int>(screen_.prompt.size()),
                          Picture::Text(36), BindText(typed))};
    s.start_field = "search";
    s.esc_leaves_at_start = true;
    s.mode_texts = false;
    const FormEnd end = Form(console_, s).Run();
    if (end != FormEnd::kSaved || typed.find_first_not_of(' ') == std::string::npos) return false;
    search_ = typed;
    return true;
  }

  void Found(bool found) {
    searched_ = searched_ || found;
    if (!found) Said("Not found: " + search_);
  }

  void Said(const std::string& why) {
    console_.Beep();
    note_ = why;
  }

  void Draw() {
    Screen& s = console_.screen();
    const std::vector<std::string> rows = text_.Window();
    for (int r = 0; r < kViewerRows; ++r) {
      std::string row = r < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(r)] : "";
      // Padding wipes what the previous draw left: with 5 rows of text, rows 6 to 23 are written
      // as blanks.
      row.resize(kCols, ' ');
      s.Write(r + 1, 1, row, kViewerAttr);
    }
    const PagedText::Shown m = text_.MatchShown();
    if (m.row >= 0 && m.row < static_cast<int>(rows.size()) && m.length > 0 && m.col >= 0 &&
        m.col < kCols) {
      const std::string& row = rows[static_cast<size_t>(m.row)];
      // Rows and columns of a match count from 0, those of the screen from 1. A match running past
      // the right edge is cut: at column 75 with length 10, 80 - 75 leaves 5 characters. The row
      // is read unpadded, and substr throws if the column lies beyond its end, so Window must
      // supply full-width rows.
      const int length = std::min(m.length, kCols - m.col);
      s.Write(m.row + 1, m.col + 1, row.substr(static_cast<size_t>(m.col), static_cast<size_t>(length)),
              kViewerMatchAttr);
    }
    std::string status = " " + (note_.empty() ? text_.Status() : note_);
    status.resize(kCols, ' ');
    s.Write(kStatusRow, 1, status, kViewerStatusAttr);
  }

  Console& console_;
  const ViewerScreen& screen_;
  PagedText& text_;
  std::string& search_;
  bool searched_ = false;  // a search of this run found its text: "n" goes on from there
  std::string note_;       // said in the status row until the next key
};

}  // namespace

void ViewText(Console& console, const ViewerScreen& screen, PagedText& text, std::string* search) {
  Viewer(console, screen, text, search).Run();
}

}  // namespace qp::ui
