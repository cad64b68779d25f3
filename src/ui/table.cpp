#include "ui/table.h"

#include <algorithm>

#include "ui/key_tables.h"
#include "ui/library.h"

namespace qp::ui {

namespace {

// The bars alone part the groups (a bar breaks words for clicks as a blank does),
// so the longer lookup legend still ends inside column 80.
constexpr char kNormalLegend[] =
    "F1=Help\xB3\x12 Home End (^)PgUp (^)PgDn\xB3"
    "Enter=change Ins/Del\xB3"
    "Esc=exit";
constexpr char kLookupLegend[] =
    "F1=Help\xB3\x12 Home End (^)PgUp (^)PgDn\xB3"
    "Enter=select Ins/Del ^Enter=edit\xB3"
    "F7,Esc=quit";

}  // namespace

ScreenLayout LayoutOf(const TableScreen& s) {
  ScreenLayout out = WindowLayout(s.name, {s.window, s.attr, s.border}, s.texts);
  out.fields.push_back(
      {"list", Area::Sized(ScreenRow(s.window, s.list_row), ScreenCol(s.window, s.list_col),
                           s.page_size * s.lines_per_row, s.list_width)});
  if (s.locator_length > 0)
    out.fields.push_back(
        {"locator", Area::Sized(ScreenRow(s.window, s.locator_row),
                                ScreenCol(s.window, s.locator_col), 1, s.locator_length)});
  return out;
}

Area Table::ListArea() const {
  const int top = screen_.window.top + screen_.list_row - 1;
  const int left = screen_.window.left + screen_.list_col - 1;
  return {top, left, top + screen_.page_size * screen_.lines_per_row - 1,
          left + screen_.list_width - 1};
}

Area Table::RowArea(int row) const {
  const Area list = ListArea();
  const int top = list.top + (row - 1) * screen_.lines_per_row;
  return {top, list.left, top + screen_.lines_per_row - 1, list.right};
}

void Table::Draw() {
  Screen& s = console_.screen();
  for (int row = 1; row <= screen_.page_size; ++row) {
    const Area a = RowArea(row);
    for (int l = 0; l < screen_.lines_per_row; ++l) {
      std::string text;
      if (row <= rows_on_page()) text = page_[row - 1].lines[static_cast<size_t>(l)];
      text.resize(static_cast<size_t>(screen_.list_width), ' ');
      s.Write(a.top + l, a.left, text, screen_.attr);
    }
  }
  if (screen_.locator_length > 0) {
    std::string shown = locator_;
    shown.resize(static_cast<size_t>(screen_.locator_length), ' ');
    s.Write(screen_.window.top + screen_.locator_row - 1,
            screen_.window.left + screen_.locator_col - 1, shown, screen_.attr);
  }
  // The scroll bar: an arrow at each end and, on the track between, a block where the
  // page stands in the list.
  const Area list = ListArea();
  const int bar_col = list.right + 1;
  if (console_.globals().MousePresent && bar_col < screen_.window.right) {
    const int marker = MarkerRow(list.Height() - 2);
    for (int r = list.top; r <= list.bottom; ++r) {
      const uint8_t ch = r == list.top                ? 30
                         : r == list.bottom           ? 31
                         : r - list.top - 1 == marker ? 219
                                                      : 176;
      s.Put(r, bar_col, ch, screen_.attr);
    }
  }
}

int Table::MarkerRow(int track_rows) {
  if (marker_known_) return marker_;
  marker_known_ = true;
  marker_ = -1;
  uint64_t before = 0, total = 0;
  if (track_rows < 1 || page_.empty() || !cursor_.Place(page_.front().recno, &before, &total))
    return marker_;
  // The page's first row over the rows a page can start at: top at the start, bottom
  // when the page ends the list.
  const uint64_t starts = total > page_.size() ? total - page_.size() : 0;
  const uint64_t at = std::min(before, starts);
  marker_ =
      starts == 0
          ? 0
          : static_cast<int>((at * static_cast<uint64_t>(track_rows - 1) + starts / 2) / starts);
  return marker_;
}

void Table::DrawBar(bool on) {
  if (page_.empty()) return;
  console_.screen().Colour(RowArea(bar_), on ? screen_.bar_attr : screen_.attr);
}

bool Table::Update(RecordAction action) {
  return screen_.update && screen_.update(console_, action) == FormEnd::kSaved;
}

void Table::Add() {
  const uint32_t before = BarRecord();
  const int row = bar_;
  if (screen_.clear_for_add) screen_.clear_for_add();
  if (Update(RecordAction::kAdd))
    FillAround(cursor_.RecordNumber(), row);
  else if (before != 0)
    FillAround(before, row);
  else
    FillFirst();
}

bool Table::Change(bool pick) {
  const uint32_t rec = BarRecord();
  if (rec == 0 || !Done(cursor_.Read(rec))) return true;
  if (pick) {
    picked_ = true;
    return false;
  }
  if (Update(RecordAction::kChange)) {
    if (cursor_.RecordNumber() == rec)
      Refill();
    else
      FillAround(cursor_.RecordNumber(), bar_);
  }
  return true;
}

void Table::Delete() {
  const uint32_t rec = BarRecord();
  if (rec == 0 || !Done(cursor_.Read(rec))) return;
  if (!Update(RecordAction::kDelete)) return;
  // The page is read again from its first row (the next one when the first went), so
  // the rows below the deleted one move up to the bar and the bar keeps its row; on a
  // page that became shorter than the bar row, the bar goes to its last row. A page
  // that held only the deleted record gives way to the last page, the bar at its end.
  const int row = bar_;
  uint32_t anchor = 0;
  for (const Entry& e : page_)
    if (e.recno != rec) {
      anchor = e.recno;
      break;
    }
  if (anchor == 0) {
    FillLast();
    bar_ = std::max(1, rows_on_page());
    return;
  }
  FillFrom(anchor);
  bar_ = std::min(row, std::max(1, rows_on_page()));
}

bool Table::EmptyTable() {
  const KeyCode k = ShowMessage(console_, screen_.can_add ? kEmptyWithAdd : kEmptyNoAdd).key();
  if (!screen_.can_add || k != key::kIns) return false;
  Add();
  return !page_.empty();
}

bool Table::HandleClick(const Click& click, KeyCode* k) {
  Globals& g = console_.globals();
  *k = key::kNone;
  const int row = click.row, col = click.col;
  const Area list = ListArea();
  const bool in_list = list.Contains(row, col);
  const int clicked_row =
      std::min((row - list.top) / screen_.lines_per_row + 1, std::max(1, rows_on_page()));
  const bool left = click.button == MouseButton::kLeft;
  KeyCode* button_action = click.button == MouseButton::kRight ? &g.RightAction : &g.MidAction;
  ClickAction a;
  if (left) {
    if (in_list) {
      if (rows_on_page() == 0) return true;
      const bool on_a_row = (row - list.top) / screen_.lines_per_row < rows_on_page();
      bar_ = clicked_row;
      if (screen_.on_shift_click && click.shift && on_a_row)
        return Apply(screen_.on_shift_click(*this));
      if (lookup_ || click.double_click) *k = key::kEnter;
      return true;
    }
    if (screen_.click_key) {
      *k = screen_.click_key(row, col);
      if (*k != key::kNone) return true;
    }
    if (screen_.window.Contains(row, col)) {
      if (const Area scroll_bar{list.top, list.right + 1, list.bottom, list.right + 1};
          scroll_bar.Contains(row, col)) {
        // The track pages towards the side of the mark the click is on; on the mark, or
        // with none shown, the track's halves decide.
        const int marker = MarkerRow(list.Height() - 2);  // -1: none shown
        const int mark_row = list.top + 1 + marker;
        const bool upper = marker < 0 || row == mark_row ? row <= (list.top + list.bottom) / 2
                                                         : row < mark_row;
        repeat_ = ScrollBarKey(row == list.top      ? ScrollZone::kTopArrow
                               : row == list.bottom ? ScrollZone::kBottomArrow
                               : upper              ? ScrollZone::kUpperTrack
                                                    : ScrollZone::kLowerTrack);
        return true;
      }
      if (!screen_.words_in_window) return true;
    }
    a = TableClickAction(console_.screen(), click, list);
  } else {
    if (in_list) {  // the button's action on the clicked row
      if (*button_action == Globals::kLeave || *button_action == key::kCtrlEsc) return false;
      if (*button_action != key::kHelp) bar_ = clicked_row;
      *k = *button_action;
      return true;
    }
    a = TableButtonAction(console_.screen(), click, *button_action);
  }
  switch (a.kind) {
    case ClickAction::Kind::kKey:
      *k = a.key;
      break;
    case ClickAction::Kind::kType:
      console_.keyboard().Press(a.key);
      break;
    case ClickAction::Kind::kLeave:
      return false;
    case ClickAction::Kind::kHelp:
      ShowHelp(console_);
      break;
    case ClickAction::Kind::kSetButton:
      *button_action = a.key;
      break;
    case ClickAction::Kind::kNothing:
    case ClickAction::Kind::kSelectField:
    case ClickAction::Kind::kClearField:
      break;
  }
  return true;
}

bool Table::Apply(TableKey own) {
  switch (own) {
    case TableKey::kRefill:
      Refill();
      break;
    case TableKey::kRow:
      RereadBarRow();
      break;
    case TableKey::kRowThenDown:
      RereadBarRow();
      Down();
      break;
    case TableKey::kLeave:
      return false;
    case TableKey::kNotMine:
    case TableKey::kDone:
      break;
  }
  return true;
}

void Table::RereadBarRow() {
  if (page_.empty()) return;
  Entry& e = page_[static_cast<size_t>(bar_ - 1)];
  if (Done(cursor_.Read(e.recno))) e = Capture();
}

bool Table::EditsLocator(KeyCode k) const {
  if (screen_.locator_length == 0) return false;
  TableAction action = TableAction::kNothing;
  if (TableBindingOf(k, &action)) return action == TableAction::kLocatorBack;
  return k >= 32 && k <= 254;
}

bool Table::Dispatch(KeyCode k) {
  if (screen_.on_key) {
    const TableKey own = screen_.on_key(*this, k);
    // A key of the table's own that is not a character ends the typed locator text,
    // as every other such key does.
    if (own != TableKey::kNotMine && (k < 32 || k > 254)) locator_.clear();
    if (own != TableKey::kNotMine) return Apply(own);
  }
  TableAction action = TableAction::kNothing;
  if (TableBindingOf(k, &action)) {
    switch (action) {
      case TableAction::kNothing:
        return true;
      case TableAction::kLeave:
        return false;
      case TableAction::kHelp:
        ShowHelp(console_);
        return true;
      case TableAction::kDown:
        Down();
        return true;
      case TableAction::kUp:
        Up();
        return true;
      case TableAction::kPageDown:
        PageDown();
        return true;
      case TableAction::kPageUp:
        PageUp();
        return true;
      case TableAction::kLast:
        FillLast();
        bar_ = rows_on_page();
        return true;
      case TableAction::kFirst:
        FillFirst();
        bar_ = 1;
        return true;
      case TableAction::kAdd:
        if (screen_.can_add) Add();
        return true;
      case TableAction::kChangeOrPick:
        return Change(lookup_);
      case TableAction::kChange:
        return Change(false);
      case TableAction::kDelete:
        Delete();
        return true;
      case TableAction::kLocatorBack:
        if (screen_.locator_length > 0 && !locator_.empty()) {
          locator_.pop_back();
          search_due_ = true;
        }
        return true;
    }
  }
  if (screen_.locator_length > 0 && k >= 32 && k <= 254) {
    if (static_cast<int>(locator_.size()) < screen_.locator_length) {
      locator_ += static_cast<char>(k);
      search_due_ = true;
    }
  } else {
    locator_.clear();
  }
  return true;
}

TableResult Table::Run(RecordAction mode) {
  Globals& g = console_.globals();
  Screen& s = console_.screen();
  const CallerState caller(console_, screen_.name);
  lookup_ = mode == RecordAction::kSelect;
  picked_ = false;

  const ProcedureWindows windows(s,
                                 !screen_.legend.empty() ? std::string_view(screen_.legend)
                                 : lookup_               ? kLookupLegend
                                                         : kNormalLegend,
                                 {screen_.window, screen_.attr, screen_.border}, screen_.texts);

  if (lookup_)
    FillAtBuffer();
  else
    FillEntry();
  for (;;) {
    if (page_.empty()) {
      FillEntry();
      if (page_.empty() && !screen_.stay_when_empty) {
        Draw();
        if (EmptyTable()) continue;
        break;
      }
    }
    bar_ = std::clamp(bar_, 1, std::max(1, rows_on_page()));
    Draw();
    DrawBar(true);
    if (screen_.on_show) screen_.on_show(*this);
    if (screen_.locator_length > 0)
      s.PlaceCursor(screen_.window.top + screen_.locator_row - 1,
                    screen_.window.left + screen_.locator_col - 1 +
                        std::min(static_cast<int>(locator_.size()), screen_.locator_length - 1));
    else
      s.HideCursor();
    // Keys typed ahead are taken without showing each step, but a mark (Grey+ or
    // Grey-) is shown before the next key is taken.
    if (show_marks_) console_.Present();
    show_marks_ = false;
    const Event e = repeat_       ? console_.ReadEvent(kScrollRepeatMs)
                    : search_due_ ? console_.ReadEvent(g.TypingDelay * 10)
                                  : console_.ReadEvent();
    KeyCode k = e.key();
    DrawBar(false);
    failure_shown_ = false;  // a failed read is shown once for what this input does
    if (repeat_ != 0) {      // a scroll-bar press repeats while the button stays down
      if (e.none() && console_.MouseButtonDown()) {
        ScrollBarMove(repeat_);
        continue;
      }
      repeat_ = 0;
      if (e.none()) continue;
    }
    if (e.none() && search_due_) {  // the user paused: look the text up
      search_due_ = false;
      Search();
      continue;
    }
    // A key that does not edit the typed text, pressed before the pause, acts on the
    // record the text finds: the text is looked up first.
    if (search_due_ && !e.is_click() && !EditsLocator(k)) {
      search_due_ = false;
      Search();
    }
    // A click chooses among the rows as shown: it ends the typed text, unsearched.
    if (e.is_click()) {
      search_due_ = false;
      locator_.clear();
    }
    if (e.is_click() && !HandleClick(e.click(), &k)) break;
    if (repeat_ != 0) {
      ScrollBarMove(repeat_);
      continue;
    }
    show_marks_ = k == key::kGreyPlus || k == key::kGreyMinus;
    if (!Dispatch(k) || picked_) break;
  }

  console_.ClearPress();
  if (lookup_ && !picked_) console_.keyboard().SetLastKey(key::kEsc);
  const TableResult result{picked_, picked_ ? cursor_.RecordNumber() : 0};
  cursor_.Release();
  page_.clear();
  s.HideCursor();
  return result;
}

}  // namespace qp::ui
