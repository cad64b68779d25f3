// Filling and moving the page of a table: which records the rows show.

#include <algorithm>

#include "ui/stop_box.h"
#include "ui/table.h"

namespace qp::ui {

// Builds the table's page by stepping the cursor and capturing each record it passes, and moves
// the bar or the page when a key asks for it. Steps go through the row filter, and rows keep only
// record numbers and text, so a move past the page edge must first position the cursor at an edge
// row's record. The first-page and last-page flags can lag behind the file: false may only mean
// that the end has not been met yet.
Table::Entry Table::Capture() const {
  Entry e{cursor_.RecordNumber(), {}};
  for (int l = 0; l < screen_.lines_per_row; ++l)
    e.lines.push_back(screen_.row_text ? screen_.row_text(l) : std::string());
  return e;
}

// A failure returns false just like "nothing there", so the loops built on it end instead of
// retrying.
bool Table::Done(const CursorStatus& s) {
  if (s.failed() && !failure_shown_) {
    failure_shown_ = true;
    StopBoxOrEnd(console_, s.text);
  }
  return s.ok();
}

bool Table::Step(bool forward) {
  for (;;) {
    if (!Done(forward ? cursor_.Next() : cursor_.Previous())) return false;
    if (!screen_.filter || screen_.filter()) return true;
  }
}

// A row filter rules out asking the cursor, since the neighbour it reports might be a hidden
// record. Reading instead changes the buffer and the position.
bool Table::More(bool forward) {
  if (!screen_.filter) {
    const int more = cursor_.HasMore(forward);
    if (more >= 0) return more == 1;
  }
  return Step(forward);
}

void Table::FillFirst() {
  marker_known_ = false;
  page_.clear();
  const bool positioned = Done(cursor_.PositionStart());
  while (positioned && static_cast<int>(page_.size()) < screen_.page_size && Step(true))
    page_.push_back(Capture());
  first_page_ = true;
  // A list of exactly one full page leaves this false; a later move down finds the end.
  last_page_ = static_cast<int>(page_.size()) < screen_.page_size;
}

void Table::FillLast() {
  marker_known_ = false;
  page_.clear();
  const bool positioned = Done(cursor_.PositionEnd());
  while (positioned && static_cast<int>(page_.size()) < screen_.page_size && Step(false))
    page_.push_back(Capture());
  // Rows were gathered from the last record backwards.
  std::reverse(page_.begin(), page_.end());
  last_page_ = true;
  first_page_ = static_cast<int>(page_.size()) < screen_.page_size;
}

void Table::FillFrom(uint32_t first) {
  marker_known_ = false;
  // The read fills the buffer that Capture uses; the positioning makes the next step continue from
  // this record.
  if (!Done(cursor_.Read(first)) || !Done(cursor_.PositionAt(first))) return FillFirst();
  page_.clear();
  page_.push_back(Capture());
  last_page_ = false;
  while (static_cast<int>(page_.size()) < screen_.page_size) {
    if (!Step(true)) {
      last_page_ = true;
      break;
    }
    page_.push_back(Capture());
  }
  first_page_ = false;  // not known without a read; PgUp finds out
}

// Walks back up to `row` - 1 records to find the page's first row. With row 5 and only two records
// before it, the page starts two back and the record lands on row 3.
void Table::FillAround(uint32_t recno, int row) {
  if (!Done(cursor_.PositionAt(recno))) return FillFirst();
  uint32_t earliest = recno;
  int back = 0;
  while (back < row - 1 && Step(false)) {
    earliest = cursor_.RecordNumber();
    ++back;
  }
  FillFrom(earliest);
  if (back < row - 1) first_page_ = true;
  // Too few records follow to fill the page, so the last full page is taken and the record may sit
  // lower than asked.
  if (static_cast<int>(page_.size()) < screen_.page_size && !first_page_) FillLast();
  bar_ = 1;
  for (size_t i = 0; i < page_.size(); ++i)
    if (page_[i].recno == recno) bar_ = static_cast<int>(i) + 1;
}

void Table::FillEntry() {
  if (!screen_.start_at_end) return FillFirst();
  FillLast();
  bar_ = std::max(1, rows_on_page());
}

void Table::FillAtBuffer() {
  if (!Done(cursor_.PositionAtBuffer())) return FillEntry();
  // Positioning stops before the record, so a step is needed to read it.
  if (!Step(true)) {  // past the last key value: the last record
    if (!Done(cursor_.PositionEnd()) || !Step(false)) return FillEntry();
  }
  FillAround(cursor_.RecordNumber(), 1);
}

void Table::RefillFrom(uint32_t first) {
  if (first == 0 || !Done(cursor_.Read(first)) || !Done(cursor_.PositionAt(first))) {
    FillLast();
    bar_ = std::max(1, rows_on_page());
    return;
  }
  const int row = bar_;
  FillFrom(first);
  // The bar stays within the new page: row 12 becomes 9 when nine rows remain, and an empty page
  // gives 1.
  bar_ = std::min(row, std::max(1, rows_on_page()));
}

void Table::Refill() {
  if (page_.empty()) return FillFirst();
  const int row = bar_;
  FillFrom(page_.front().recno);
  bar_ = std::min(row, std::max(1, rows_on_page()));
}

void Table::Down() {
  const int n = rows_on_page();
  if (n == 0) return;
  if (bar_ < n) {
    ++bar_;
  } else if (n < screen_.page_size) {
    bar_ = 1;
  } else if (Done(cursor_.PositionAt(page_.back().recno)) && Step(true)) {
    page_.erase(page_.begin());
    page_.push_back(Capture());
    marker_known_ = false;
    console_.screen().Scroll(ListArea(), screen_.lines_per_row, screen_.attr);
    first_page_ = false;
  } else {
    last_page_ = true;
  }
}

void Table::Up() {
  if (page_.empty()) return;
  if (bar_ > 1) {
    --bar_;
  } else if (Done(cursor_.PositionAt(page_.front().recno)) && Step(false)) {
    page_.insert(page_.begin(), Capture());
    marker_known_ = false;
    if (rows_on_page() > screen_.page_size) page_.pop_back();
    console_.screen().Scroll(ListArea(), -screen_.lines_per_row, screen_.attr);
    last_page_ = false;
  } else {
    first_page_ = true;
  }
}

void Table::PageDown() {
  marker_known_ = false;
  std::vector<Entry> next;
  if (!last_page_ && Done(cursor_.PositionAt(page_.back().recno))) {
    while (static_cast<int>(next.size()) < screen_.page_size && Step(true))
      next.push_back(Capture());
  }
  if (next.empty()) {
    last_page_ = true;
    bar_ = rows_on_page();
    return;
  }
  page_ = std::move(next);
  first_page_ = false;
  // The cursor still stands on the page's last record here, so the look needs no positioning.
  last_page_ = rows_on_page() < screen_.page_size || !More(true);  // a look past the page
  bar_ = last_page_ ? rows_on_page() : std::min(bar_, rows_on_page());
}

void Table::PageUp() {
  marker_known_ = false;
  std::vector<Entry> prev;
  if (!first_page_ && Done(cursor_.PositionAt(page_.front().recno))) {
    while (static_cast<int>(prev.size()) < screen_.page_size && Step(false))
      prev.push_back(Capture());
  }
  // A partial page is dropped and the list refilled from its start, so the first page is full
  // whenever enough records exist.
  if (static_cast<int>(prev.size()) < screen_.page_size) {  // the start of the file
    FillFirst();
    bar_ = 1;
    return;
  }
  std::reverse(prev.begin(), prev.end());
  page_ = std::move(prev);
  last_page_ = false;
  if (!More(false)) {  // a look before the page: it is the first
    first_page_ = true;
    bar_ = 1;
  }
}

bool Table::Search() {
  // Trailing blanks are cut: "AB  " searches for "AB". An all-blank locator gives npos + 1, which
  // is 0, and so an empty text.
  if (!Done(cursor_.PositionAtOrAfter(locator_.substr(0, locator_.find_last_not_of(' ') + 1))))
    return false;
  if (!Step(true)) {  // past the last key value: the last record
    if (!Done(cursor_.PositionEnd()) || !Step(false)) return false;
  }
  FillFrom(cursor_.RecordNumber());
  bar_ = 1;
  return true;
}

// The end checks matter because Down on a short page would wrap the bar from the last row to the
// first.
void Table::ScrollBarMove(KeyCode k) {
  const int n = rows_on_page();
  const bool at_top = bar_ == 1 && first_page_;
  const bool at_bottom = bar_ == n && (n < screen_.page_size || last_page_);
  if (k == key::kUp && !at_top) Up();
  if (k == key::kDown && !at_bottom) Down();
  if (k == key::kPgUp && !at_top) PageUp();
  if (k == key::kPgDn && !at_bottom) PageDown();
}

}  // namespace qp::ui
