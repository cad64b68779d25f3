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
  if (rec == 0 || !cursor_.Read(rec)) return true;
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
  if (rec == 0 || !cursor_.Read(rec)) return;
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
  const KeyCode k = ShowMessage(console_, screen_.can_add ? kEmptyWithAdd : kEmptyNoAdd);
  if (!screen_.can_add || k != key::kIns) return false;
  Add();
  return !page_.empty();
}

bool Table::Click(KeyCode* k) {
  Globals& g = console_.globals();
  *k = key::kNone;
  const MouseButton button = console_.LastButton();
  const int row = console_.PressRow(), col = console_.PressCol();
  const Area list = ListArea();
  const bool in_list = list.Contains(row, col);
  const int clicked_row =
      std::min((row - list.top) / screen_.lines_per_row + 1, std::max(1, rows_on_page()));
  const ClickContext context{nullptr, list};
  if (button == MouseButton::kLeft) {
    if (in_list) {
      if (rows_on_page() == 0) return true;
      bar_ = clicked_row;
      if (lookup_ || console_.DoubleClicked()) *k = key::kEnter;
      return true;
    }
    if (screen_.click_key) {
      *k = screen_.click_key(row, col);
      if (*k != key::kNone) return true;
    }
    if (screen_.window.Contains(row, col)) {
      if (col == list.right + 1 && row >= list.top && row <= list.bottom) {
        const int middle = (list.top + list.bottom) / 2;
        repeat_ = ScrollBarKey(row == list.top      ? ScrollZone::kTopArrow
                               : row == list.bottom ? ScrollZone::kBottomArrow
                               : row <= middle      ? ScrollZone::kUpperTrack
                                                    : ScrollZone::kLowerTrack);
        return true;
      }
      if (!screen_.words_in_window) return true;
    }
    *k = LeftClickKey(console_, ClickMode::kTable, context);
  } else {
    g.ExitRequested = false;  // the press's own mark: the button's action decides
    const KeyCode action = button == MouseButton::kRight ? g.RightAction : g.MidAction;
    if (in_list) {
      if (action == Globals::kLeave || action == key::kCtrlEsc) return false;
      if (action != key::kHelp) bar_ = clicked_row;
      *k = action;
      return true;
    }
    *k = button == MouseButton::kRight ? RightClickKey(console_, ClickMode::kTable, context)
                                       : MiddleClickKey(console_, ClickMode::kTable, context);
  }
  if (g.RestartRequested) {
    g.RestartRequested = false;
    *k = key::kNone;
  }
  if (g.ExitRequested) {
    g.ExitRequested = false;
    return false;
  }
  return true;
}

bool Table::Dispatch(KeyCode k) {
  if (screen_.on_key) {
    const TableKey own = screen_.on_key(*this, k);
    // A key of the table's own that is not a character ends the typed locator text,
    // as every other such key does.
    if (own != TableKey::kNotMine && (k < 32 || k > 254)) locator_.clear();
    switch (own) {
      case TableKey::kDone:
        return true;
      case TableKey::kRefill:
        Refill();
        return true;
      case TableKey::kLeave:
        return false;
      case TableKey::kNotMine:
        break;
    }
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

  const ProcedureWindows windows(s, lookup_ ? kLookupLegend : kNormalLegend,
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
    g.WaitingForInput = true;
    KeyCode k = repeat_       ? console_.ReadKey(kScrollRepeatMs)
                : search_due_ ? console_.ReadKey(g.TypingDelay * 10)
                              : console_.ReadKey();
    g.WaitingForInput = false;
    DrawBar(false);
    if (repeat_ != 0) {  // a scroll-bar press repeats while the button stays down
      if (k == key::kNone && console_.MouseButtonDown()) {
        ScrollBarMove(repeat_);
        continue;
      }
      repeat_ = 0;
      if (k == key::kNone) continue;
    }
    if (k == key::kNone && search_due_) {  // the user paused: look the text up
      search_due_ = false;
      Search();
      continue;
    }
    if (k == key::kMouseClick && !Click(&k)) break;
    if (repeat_ != 0) {
      ScrollBarMove(repeat_);
      continue;
    }
    show_marks_ = k == key::kGreyPlus || k == key::kGreyMinus;
    if (!Dispatch(k) || picked_) break;
  }

  console_.ClearPress();
  g.ExitRequested = false;
  if (lookup_ && !picked_) console_.keyboard().SetLastKey(key::kEsc);
  const TableResult result{picked_, picked_ ? cursor_.RecordNumber() : 0};
  cursor_.Release();
  page_.clear();
  s.HideCursor();
  return result;
}

}  // namespace qp::ui
