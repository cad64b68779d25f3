#pragma once
// Table procedures: the records of one file in the order of one key, as a scrolling
// list with a highlight bar. From the list the user adds, changes and deletes records
// through the file's update form, finds records by typing the start of the key (the
// locator), or, run for a choice (RecordAction::kSelect), picks one and returns it.
//
// The page holds only record numbers and the text of each row: moving the bar within
// the page reads nothing, scrolling one line reads one record, filling a page reads
// a page of records. A choice opens with the bar on the record the buffer's key value
// finds, or the first after it (the last record when none is), so that Enter takes
// what the caller's key read found or came nearest to. Run() tells whether a record
// was picked, which is then in the file's buffer; when the user left without picking,
// the last key code is Esc.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/console.h"
#include "ui/form.h"
#include "ui/screen_check.h"

namespace qp::ui {

// What a cursor operation gave: done; nothing there (the end or the start of the list
// passed, a record that is gone or not in the list); or failed, `text` saying why as the
// stop box shows it ("DISK READ FAILED").
struct [[nodiscard]] CursorStatus {
  enum class Outcome : uint8_t { kOk, kNone, kFailed };
  Outcome outcome = Outcome::kOk;
  std::string text;

  static CursorStatus Ok() { return {}; }
  static CursorStatus None() { return {Outcome::kNone, {}}; }
  static CursorStatus Failed(std::string text) { return {Outcome::kFailed, std::move(text)}; }
  static CursorStatus OkIf(bool ok) { return ok ? Ok() : None(); }
  bool ok() const { return outcome == Outcome::kOk; }
  bool failed() const { return outcome == Outcome::kFailed; }
};

// What a table needs of its file: a cursor over one key. Reads fill the file's record
// buffer, which the table's row texts and update form read. Every operation but the
// last three says whether it failed; the table shows the stop box for a failure and
// goes on as if nothing were there.
class KeyedCursor {
 public:
  virtual ~KeyedCursor() = default;
  // Puts `text` into the key's field of the buffer and positions before the first
  // record whose key is equal to or greater than it.
  virtual CursorStatus PositionAtOrAfter(std::string_view text) = 0;
  virtual CursorStatus PositionStart() = 0;  // Next then reads the first record
  // Positions before the first record whose key is equal to or greater than the key
  // value the buffer holds as the caller left it (the key read of a form's lookup);
  // kNone when this cursor cannot, and a lookup then opens at the start.
  virtual CursorStatus PositionAtBuffer() { return CursorStatus::None(); }
  virtual CursorStatus PositionEnd() = 0;  // Previous then reads the last record
  // Positions at record `recno` as if it had just been read; kNone when it is gone.
  virtual CursorStatus PositionAt(uint32_t recno) = 0;
  // Read the next / previous record in key order; kNone at the end / the start.
  virtual CursorStatus Next() = 0;
  virtual CursorStatus Previous() = 0;
  // Reads record `recno`; kNone when it is gone or not in the list.
  virtual CursorStatus Read(uint32_t recno) = 0;
  // The record number of the record in the buffer; after the update form has added
  // or rewritten a record, the number of that record.
  virtual uint32_t RecordNumber() const = 0;
  // Gives up any hold on the current record (on leaving the table).
  virtual void Release() {}
  // Whether a record follows (or precedes) the current position, found without reading
  // one: 1 yes, 0 no, -1 the cursor cannot tell (the table then reads to find out).
  // The position afterwards is unspecified.
  virtual int HasMore(bool forward) { return -1; }
  // Where record `recno` stands in the list, found without reading a record: the
  // number of the list's records before it and their total, for the scroll bar's
  // marker. False when the cursor cannot tell (the bar then shows no marker). The
  // position and the buffer are left as they were.
  virtual bool Place(uint32_t recno, uint64_t* before, uint64_t* total) { return false; }
};

// What a table's own key handler did with a key: not its key (the table acts on it);
// done; done, and the page is to be read again from its first row; done, and the row
// under the bar is to be read again (kRow), then the bar moves one row down as with
// Down (kRowThenDown); or the table is to be left.
enum class TableKey { kNotMine, kDone, kRefill, kRow, kRowThenDown, kLeave };

struct TableScreen {
  std::string name;  // the procedure: help topic, layout check
  Area window{2, 10, 23, 70};
  uint8_t attr = 30;
  Border border = Border::kSingle;
  std::vector<FormText> texts;  // title, help line, locator prompt, headings
  // The list: window-relative top left, N rows of `lines_per_row` screen lines each.
  int list_row = 5, list_col = 2;
  int page_size = 15;
  int list_width = 40;
  int lines_per_row = 1;
  uint8_t bar_attr = 112;
  // The locator field (window-relative); length 0: the table has none.
  int locator_row = 3, locator_col = 20;
  int locator_length = 0;
  // Line `line` (0-based) of the row of the record in the buffer.
  std::function<std::string(int line)> row_text;
  // Rows shown: the records the filter passes (all when empty).
  std::function<bool()> filter;
  // The update form, run to add, change or delete (kAdd, kChange, kDelete); kSaved
  // when it wrote the record.
  std::function<FormEnd(Console&, RecordAction)> update;
  bool can_add = true;
  // Prepares the buffer for a new record (cleared, or keeping some defaults).
  std::function<void()> clear_for_add;
  // The table's own keys, asked before the common ones.
  std::function<TableKey(class Table&, KeyCode)> on_key;
  // A list that opens on its last page with the bar on the last row (newest last).
  bool start_at_end = false;
  // An empty list stays on screen and takes keys instead of the empty-table message.
  bool stay_when_empty = false;
  // Called whenever the bar is shown, before each key is read (also on an empty page).
  std::function<void(class Table&)> on_show;
  // A left-button click at a screen position as a key of the table's own (kNone: none).
  std::function<KeyCode(int row, int col)> click_key;
  // Left clicks inside the window but outside the list and scroll bar are clicked
  // words (TableClickAction), as outside the window.
  bool words_in_window = false;
  // A left click on a row of the list with Shift held: the bar goes to that row and
  // this acts there (instead of a plain click). A Shift click below the last row is a
  // plain click. None: Shift makes no difference.
  std::function<TableKey(class Table&)> on_shift_click;
  // The key legend of the frame; empty: that of the table's mode.
  std::string legend;
};

ScreenLayout LayoutOf(const TableScreen& screen);

inline constexpr char kEmptyWithAdd[] =
    "Table is empty - press Ins to add or any other key to exit";
inline constexpr char kEmptyNoAdd[] = "Table is empty - press any key to exit";

// How often a held scroll-bar press repeats its move.
inline constexpr int kScrollRepeatMs = 250;

// What a table run ended with: for a choice, whether a record was picked (it is then
// in the file's buffer) and its record number.
struct TableResult {
  bool picked = false;
  uint32_t recno = 0;
};

class Table {
 public:
  Table(Console& console, const TableScreen& screen, KeyedCursor& cursor)
      : console_(console), screen_(screen), cursor_(cursor) {}

  // kSelect runs the table for a choice; every other mode for upkeep.
  TableResult Run(RecordAction mode = RecordAction::kNone);

  // --- for the table's own keys
  Console& console() { return console_; }
  // The record number under the bar (0 when the page is empty).
  uint32_t BarRecord() const { return page_.empty() ? 0 : page_[bar_ - 1].recno; }
  int bar_row() const { return bar_; }
  int rows_on_page() const { return static_cast<int>(page_.size()); }
  const std::string& locator() const { return locator_; }
  // Reads the page again from its first record (after the table changed records).
  void Refill();
  // The record number of the first row (0 when the page is empty).
  uint32_t FirstRecord() const { return page_.empty() ? 0 : page_.front().recno; }
  // Fills the page forwards from record `first`, keeping the bar row when the page is
  // long enough; when `first` is 0 or cannot be read, the last page with the bar on
  // its last row.
  void RefillFrom(uint32_t first);

 private:
  struct Entry {
    uint32_t recno;
    std::vector<std::string> lines;
  };
  Entry Capture() const;
  // The outcome of a cursor operation: true when it was done. A failure shows the stop
  // box (once for each key the table acts on) and counts as nothing there.
  bool Done(const CursorStatus& s);
  bool Step(bool forward);  // Next/Previous through the filter
  // Whether the page has a neighbour that way: asked of the cursor without reading a
  // record where it can tell (no row filter), else by reading one.
  bool More(bool forward);
  void FillFrom(uint32_t first);
  void FillFirst();
  void FillLast();
  void FillAround(uint32_t recno, int row);
  void FillEntry();     // the page a table opens with
  void FillAtBuffer();  // the page a lookup opens with
  void Draw();
  // The row of the scroll bar's track that shows where the page stands (-1: none).
  int MarkerRow(int track_rows);
  void DrawBar(bool on);
  Area RowArea(int row) const;
  Area ListArea() const;
  void Down();
  void Up();
  void PageDown();
  void PageUp();
  bool Search();
  // Runs the update form; true when it wrote the record.
  bool Update(RecordAction action);
  void Add();
  bool Change(bool pick);
  void Delete();
  bool EmptyTable();
  bool Dispatch(KeyCode k);
  // Whether `k` edits the typed locator text (a character, Backspace).
  bool EditsLocator(KeyCode k) const;
  // Every click the table gets: false when it leaves the table; otherwise *k is the key
  // to act on (kNone: none).
  bool HandleClick(const Click& click, KeyCode* k);
  // A move asked for by the scroll bar: made unless the list is already at that end.
  void ScrollBarMove(KeyCode k);
  bool ActOnRow(KeyCode action, int row);
  // Carries out what the table's own handler decided; false: leave the table.
  bool Apply(TableKey own);
  // Reads the record under the bar again and takes its row anew.
  void RereadBarRow();

  Console& console_;
  const TableScreen& screen_;
  KeyedCursor& cursor_;
  std::vector<Entry> page_;
  int bar_ = 1;
  bool first_page_ = true;  // the page begins with the first record
  bool last_page_ = true;   // the page ends with the last record
  std::string locator_;
  bool search_due_ = false;
  KeyCode repeat_ = 0;
  bool show_marks_ = false;    // the scroll-bar move while its button is held
  int marker_ = -1;            // the scroll bar's marker: track row from 0, -1 none
  bool marker_known_ = false;  // false once the page changed
  bool lookup_ = false;
  bool picked_ = false;
  bool failure_shown_ = false;  // the stop box was shown for the key being acted on
};

}  // namespace qp::ui
