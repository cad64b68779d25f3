// The due-date alert of the sign-on: the expense items that fall due tomorrow.

#include <string>
#include <vector>

#include "base/calendar.h"
#include "budget/budget.h"
#include "budget/list_parts.h"
#include "data/dates.h"
#include "data/layouts.h"
#include "ui/library.h"
#include "ui/procedure_window.h"

namespace qp::budget {

namespace {

constexpr ui::Area kAlertWindow{1, 26, 24, 55};  // 24 rows by 30 columns
constexpr uint8_t kAlertAttr = 30;               // yellow on blue
constexpr int kCounterRow = 4, kCounterCol = 22;
// An item takes two rows, the due day above the name. Eight items fill window rows 7 to 22, just
// above the closing text on row 23.
constexpr int kFirstItemRow = 7;
// The counter starts here and falls by one a step until the step number passes it.
constexpr int kCounterStart = 600;
constexpr int kCounterStepMs = 2;

std::vector<ui::FormText> AlertTexts() {
  return {{1, 4, "Due Date Alert Reminder"},
          {2, 2, "The following expense"},
          {3, 2, "item(s) are due tomorrow."},
          {4, 2, "Time is running out!"},
          {6, 3, "Due/Expense item:"},
          {23, 3, "Press enter when"},
          {23, 20, "DONE"}};
}

// The items whose due day is `day`, in due-day key order, at most kAlertItems.
std::vector<data::ExitemsRecord> ItemsDueOn(app::Program& p, int day) {
  std::vector<data::ExitemsRecord> items;
  data::Table<data::ExitemsRecord>& t = p.ledger.EXITEMS;
  // The buffer is cleared before the due day goes in, so nothing of an earlier record is left
  // beside the search value.
  t.Clear();
  t.rec.DUEDATE = static_cast<int16_t>(day);
  if (!t.Set(data::EX_BY_DUEDATE).ok()) return items;
  // Equal days lie together in key order, so the first other day ends the walk. The count is
  // tested first: with the list full, no further record is read. Next reuses t.rec, hence the copy
  // of each record.
  while (static_cast<int>(items.size()) < kAlertItems && t.Next().ok() && t.rec.DUEDATE == day)
    items.push_back(t.rec);
  return items;
}

void RunCounter(ui::Console& con) {
  ui::Screen& s = con.screen();
  const int row = ScreenRow(kAlertWindow, kCounterRow), col = ScreenCol(kAlertWindow, kCounterCol);
  int count = kCounterStart;
  // The limit falls while the step rises: step s runs as long as s <= 600 - (s - 1), which holds
  // up to s = 300. The counter thus shows 599 down to 300, and the pauses add up to about 0.6
  // seconds.
  for (int step = 1; step <= count; ++step) {
    --count;
    s.Write(row, col, data::FormatTime(count), kAlertAttr);
    con.Present();
    con.clock().SleepMs(kCounterStepMs);
  }
}

}  // namespace

int TomorrowsDay(int32_t today) {
  const data::CivilDate d = data::CivilFromDay(today);
  // A day of 0 means no usable date and is passed on as 0. Both callers test for day > 0, as a
  // search for 0 would match items whose due day is 0.
  if (d.day == 0) return 0;
  // 28 February gives 1 in 2023 but 29 in 2024.
  return d.day >= base::DaysInMonth(d.year, d.month) ? 1 : d.day + 1;
}

bool ItemsDueTomorrow(app::Program& p) {
  const int day = TomorrowsDay(p.clock.Today());
  const bool due = day > 0 && !ItemsDueOn(p, day).empty();
  // The answer is already in `due`, so the file need not stay open. DueDateAlert searches again
  // for itself.
  p.ledger.EXITEMS.Close();
  return due;
}

ui::ScreenLayout DueAlertLayout() {
  // Uses the same constants as DueDateAlert's drawing; a position changed in only one of the two
  // makes the layout differ from the screen.
  ui::ScreenLayout out =
      ui::WindowLayout("DOALERT", {kAlertWindow, kAlertAttr, ui::Border::kSingle}, AlertTexts());
  out.fields.push_back({"counter", ui::Area::Sized(ScreenRow(kAlertWindow, kCounterRow),
                                                   ScreenCol(kAlertWindow, kCounterCol), 1, 8)});
  for (int i = 0; i < kAlertItems; ++i) {
    const int row = ScreenRow(kAlertWindow, kFirstItemRow + 2 * i);
    out.fields.push_back({"due day", ui::Area::Sized(row, ScreenCol(kAlertWindow, 3), 1, 2)});
    out.fields.push_back({"EX:ENAME", ui::Area::Sized(row + 1, ScreenCol(kAlertWindow, 3), 1, 25)});
  }
  return out;
}

void DueDateAlert(app::Program& p) {
  ui::Console& con = p.console;
  const ui::ProcedureScope scope(p.globals, "DOALERT");
  const int day = TomorrowsDay(p.clock.Today());
  con.Beep(100, 25);
  con.Beep(200, 25);
  con.Beep(300, 25);
  const std::vector<data::ExitemsRecord> items = day > 0 ? ItemsDueOn(p, day) : decltype(items){};
  // The items are copies, so the file can be closed before they are drawn.
  p.ledger.EXITEMS.Close();
  if (items.empty()) {
    ui::ShowMessage(con, ui::kEmptyNoAdd);
    return;
  }

  ui::Screen& s = con.screen();
  const ui::ProcedureWindows windows(s, "Press any key to continue",
                                     {kAlertWindow, kAlertAttr, ui::Border::kSingle}, AlertTexts());
  // The separator under the heading, joined to the frame.
  const int sep = ScreenRow(kAlertWindow, 5);
  s.Put(sep, kAlertWindow.left, 195, kAlertAttr);
  for (int c = kAlertWindow.left + 1; c < kAlertWindow.right; ++c) s.Put(sep, c, 196, kAlertAttr);
  s.Put(sep, kAlertWindow.right, 180, kAlertAttr);
  for (size_t i = 0; i < items.size(); ++i) {
    const int row = ScreenRow(kAlertWindow, kFirstItemRow + 2 * static_cast<int>(i));
    const int col = ScreenCol(kAlertWindow, 3);
    s.Write(row, col, DueDayPicture().Format(int64_t{items[i].DUEDATE}), kAlertAttr);
    s.Write(row + 1, col, std::string(items[i].ENAME.trimmed()), kAlertAttr);
  }
  s.HideCursor();
  RunCounter(con);
  static_cast<void>(con.ReadEvent());  // any key or click goes on
}

}  // namespace qp::budget
