// The table engine through the headless terminal, over an in-memory keyed file.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "testing/headless.h"
#include "ui/table.h"

namespace qp::ui {
namespace {

using namespace key;

// Names in name order; the buffer is one name. Counts record reads.
class NameCursor : public KeyedCursor {
 public:
  std::map<uint32_t, std::string> records;
  std::string buffer;
  uint32_t recno = 0;
  int reads = 0;
  uint32_t failing = 0;  // a read of this record fails

  CursorStatus PositionAtOrAfter(std::string_view text) override {
    buffer = text;
    const auto order = Order();
    pos_ = -1;
    while (pos_ + 1 < static_cast<int>(order.size()) && records[order[pos_ + 1]] < buffer) ++pos_;
    return CursorStatus::Ok();
  }
  CursorStatus PositionStart() override {
    pos_ = -1;
    return CursorStatus::Ok();
  }
  bool Place(uint32_t r, uint64_t* before, uint64_t* total) override {
    if (!tells_place) return false;
    const auto order = Order();
    *before = static_cast<uint64_t>(std::find(order.begin(), order.end(), r) - order.begin());
    *total = order.size();
    return true;
  }
  bool tells_place = true;
  CursorStatus PositionAtBuffer() override { return PositionAtOrAfter(std::string(buffer)); }
  CursorStatus PositionEnd() override {
    pos_ = static_cast<int>(records.size());
    return CursorStatus::Ok();
  }
  CursorStatus PositionAt(uint32_t r) override {
    const auto order = Order();
    const auto it = std::find(order.begin(), order.end(), r);
    if (it == order.end()) return CursorStatus::None();
    pos_ = static_cast<int>(it - order.begin());
    return CursorStatus::Ok();
  }
  CursorStatus Next() override { return Move(pos_ + 1); }
  CursorStatus Previous() override { return Move(pos_ - 1); }
  CursorStatus Read(uint32_t r) override {
    if (!records.count(r)) return CursorStatus::None();
    if (r == failing) return CursorStatus::Failed("DISK READ FAILED");
    ++reads;
    recno = r;
    buffer = records[r];
    return CursorStatus::Ok();
  }
  uint32_t RecordNumber() const override { return recno; }

 private:
  std::vector<uint32_t> Order() const {
    std::vector<uint32_t> out;
    for (const auto& [r, name] : records) out.push_back(r);
    std::stable_sort(out.begin(), out.end(),
                     [&](uint32_t a, uint32_t b) { return records.at(a) < records.at(b); });
    return out;
  }
  CursorStatus Move(int to) {
    const auto order = Order();
    if (to < 0 || to >= static_cast<int>(order.size())) {
      pos_ = std::clamp(to, -1, static_cast<int>(order.size()));
      return CursorStatus::None();
    }
    pos_ = to;
    return Read(order[static_cast<size_t>(to)]);
  }
  int pos_ = -1;
};

// "N01".."Nnn" as records 1..n.
void FillNames(NameCursor& c, int n) {
  c.records.clear();
  for (int i = 1; i <= n; ++i) c.records[i] = (i < 10 ? "N0" : "N") + std::to_string(i);
}

std::vector<KeyCode> Keys(KeyCode first, std::vector<KeyCode> rest) {
  rest.insert(rest.begin(), first);
  return rest;
}

class TableEngineTest : public ScreenFixture {
 protected:
  TableEngineTest() {
    screen.name = "TESTTBL";
    screen.window = {2, 10, 23, 60};  // list: screen rows 5.. at column 12
    screen.list_row = 4;
    screen.list_col = 3;
    screen.page_size = 10;
    screen.list_width = 20;
    screen.locator_row = 2;
    screen.locator_col = 20;
    screen.locator_length = 3;
    screen.row_text = [this](int) { return names.buffer; };
    screen.update = [this](Console&, RecordAction action) {
      updates.push_back(action);
      if (action == RecordAction::kDelete) names.records.erase(names.recno);
      if (action == RecordAction::kAdd) {
        names.records[99] = "ADDED";
        EXPECT_TRUE(names.Read(99).ok());
      }
      return action == RecordAction::kChange ? FormEnd::kLeft : FormEnd::kSaved;
    };
  }

  // Runs the table; false when the script ran out with the table still open.
  bool Run(RecordAction mode = RecordAction::kNone) {
    Table table(console, screen, names);
    try {
      result = table.Run(mode);
      return true;
    } catch (const qp::testing::ScriptEnded&) {
      return false;
    }
  }
  // Screen row of list row r, and the list row under the bar (0: none).
  static int Row(int r) { return 4 + r; }
  std::string Shown(int r) const { return term.Text(Row(r), 12, 3); }
  int BarRow() const {
    for (int r = 1; r <= 10; ++r)
      if (term.AttrAt(Row(r), 13) == 112) return r;
    return 0;
  }

  TableScreen screen;
  NameCursor names;
  std::vector<RecordAction> updates;
  TableResult result;  // what the last Run that returned gave
};

TEST_F(TableEngineTest, MovingThroughTheList) {
  struct Case {
    const char* what;
    int records;
    std::vector<KeyCode> keys;
    std::string first;  // the first row shown afterwards
    int bar;
  };
  const Case cases[] = {
      {"Down on the last row of a short page goes to row 1",
       5,
       {kDown, kDown, kDown, kDown, kDown},
       "N01",
       1},
      {"PgDn on a short page goes to its last row", 5, {kPgDn}, "N01", 5},
      {"Down on row N scrolls one line", 25, std::vector<KeyCode>(10, kDown), "N02", 10},
      {"Up on row 1 at the start does nothing", 25, {kUp}, "N01", 1},
      {"PgDn fills the next page", 25, {kDown, kPgDn}, "N11", 2},
      {"PgDn to the end puts the bar on the last row", 25, {kPgDn, kPgDn}, "N21", 5},
      {"PgUp back to the first page", 25, {kPgDn, kPgDn, kPgUp, kPgUp}, "N01", 1},
      {"End shows the last page", 25, {kEnd}, "N16", 10},
      {"Home after End", 25, {kEnd, kHome}, "N01", 1},
      {"Up on row 1 after End scrolls back", 25, Keys(kEnd, std::vector<KeyCode>(10, kUp)), "N15",
       1},
      {"PgUp that reaches the start puts the bar on row 1", 25, {kDown, kPgDn, kPgUp}, "N01", 1},
  };
  for (const auto& c : cases) {
    FillNames(names, c.records);
    for (KeyCode k : c.keys) term.Key(k);
    EXPECT_FALSE(Run()) << c.what;
    EXPECT_EQ(Shown(1), c.first) << c.what << "\n" << term.Dump();
    EXPECT_EQ(BarRow(), c.bar) << c.what;
  }
}

TEST_F(TableEngineTest, ScrollingOneLineReadsOneRecordAndMovingTheBarNone) {
  FillNames(names, 25);
  auto reads_after = [&](int downs) {
    names.reads = 0;
    for (int i = 0; i < downs; ++i) term.Key(kDown);
    Run();
    return names.reads;
  };
  const int fill = reads_after(0);
  EXPECT_EQ(reads_after(9), fill);       // the bar moves to row 10
  EXPECT_EQ(reads_after(10), fill + 1);  // and one more scrolls
}

TEST_F(TableEngineTest, LocatorSearchesAfterAPause) {
  struct Case {
    const char* what;
    std::string typed;
    std::string first;
    std::string locator_shown;
  };
  const Case cases[] = {
      {"a key value in the file", "N12", "N12", "N12"},
      {"beyond the last key value: the last record", "Z", "N25", "Z  "},
      {"more than L characters: the rest ignored", "N1999", "N19", "N19"},
  };
  for (const auto& c : cases) {
    FillNames(names, 25);
    term.Type(c.typed).Wait(600);
    EXPECT_FALSE(Run()) << c.what;
    EXPECT_EQ(Shown(1), c.first) << c.what << "\n" << term.Dump();
    EXPECT_EQ(BarRow(), 1) << c.what;
    EXPECT_EQ(term.Text(3, 29, 3), c.locator_shown) << c.what;
  }
}

TEST_F(TableEngineTest, AKeyTypedRightAfterTheLocatorActsOnTheRecordFound) {
  // No pause between the typed text and the key: the text is looked up first.
  FillNames(names, 25);
  term.Type("N12").Key(kEnter);
  EXPECT_TRUE(Run(RecordAction::kSelect));
  EXPECT_EQ(names.buffer, "N12");

  term.Type("N07").Key(kDown).Wait(600);
  EXPECT_FALSE(Run());
  EXPECT_EQ(Shown(1), "N07");
  EXPECT_EQ(BarRow(), 2);

  term.Type("N12").Key(kBackspace).Type("5").Key(kEnter);  // editing the text is typing
  EXPECT_TRUE(Run(RecordAction::kSelect));
  EXPECT_EQ(names.buffer, "N15");

  // A row clicked before the pause is the one wanted: no search moves the page later.
  term.Type("N12").Click(Row(3), 15).Wait(600);
  EXPECT_FALSE(Run());
  EXPECT_EQ(Shown(1), "N01");
  EXPECT_EQ(BarRow(), 3);
}

// A read that fails is no end of the list: the stop box says so, and on Enter the list
// shows the records read before it.
TEST_F(TableEngineTest, AFailedReadShowsTheStopBox) {
  FillNames(names, 5);
  names.failing = 3;
  EXPECT_FALSE(Run());  // the stop box waits
  EXPECT_NE(term.Dump().find("Program Stop"), std::string::npos) << term.Dump();
  EXPECT_NE(term.Dump().find("DISK READ FAILED"), std::string::npos);

  term.Key(kEnter);
  EXPECT_FALSE(Run());  // the list waits
  EXPECT_EQ(Shown(1), "N01");
  EXPECT_EQ(Shown(2), "N02");
  EXPECT_EQ(Shown(3), "   ");
  EXPECT_EQ(term.Dump().find("Program Stop"), std::string::npos);
}

TEST_F(TableEngineTest, LookupPicksOrLeavesWithEsc) {
  FillNames(names, 5);
  term.Key(kDown).Key(kEnter);
  EXPECT_TRUE(Run(RecordAction::kSelect));
  EXPECT_TRUE(result.picked);
  EXPECT_EQ(result.recno, names.recno);
  EXPECT_EQ(names.buffer, "N02");

  term.Key(kDown).Key(kEsc);
  EXPECT_TRUE(Run(RecordAction::kSelect));
  EXPECT_FALSE(result.picked);
  EXPECT_EQ(console.keyboard().LastKey(), kEsc);

  term.Key(kDown).Key(F(2)).Key(kEsc);  // F2 in a lookup changes instead of picking
  EXPECT_TRUE(Run(RecordAction::kSelect));
  EXPECT_EQ(updates, std::vector<RecordAction>{RecordAction::kChange});
  EXPECT_FALSE(result.picked);
}

TEST_F(TableEngineTest, ALookupOpensOnTheRecordTheBufferHoldsOrTheNearest) {
  struct Case {
    const char* held;
    std::string first;  // the first row shown
    int bar;
  };
  const Case cases[] = {
      {"N12", "N12", 1},   // found: a full page from it
      {"N125", "N13", 1},  // the nearest after it
      {"N20", "N16", 5},   // near the end: the last page, the bar on it
      {"Z", "N16", 10},    // past the last: the last record
      {"", "N01", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    FillNames(names, 25);
    names.buffer = c.held;
    EXPECT_FALSE(Run(RecordAction::kSelect));
    EXPECT_EQ(Shown(1), c.first) << term.Dump();
    EXPECT_EQ(BarRow(), c.bar);
  }
}

TEST_F(TableEngineTest, BothLegendsEndWithTheirWayOutInsideTheScreen) {
  const std::pair<RecordAction, const char*> cases[] = {{RecordAction::kNone, "Esc=exit"},
                                                        {RecordAction::kSelect, "F7,Esc=quit"}};
  for (auto [action, way_out] : cases) {
    FillNames(names, 3);
    term.Key(kDown);
    EXPECT_FALSE(Run(action));
    const std::string legend = term.Text(25, 1, 80);
    const std::string shown = legend.substr(0, legend.find_last_not_of(' ') + 1);
    EXPECT_TRUE(shown.ends_with(way_out)) << legend;
  }
}

TEST_F(TableEngineTest, DeletingTheOnlyRecordShowsTheEmptyMessage) {
  FillNames(names, 1);
  term.Key(kDel);
  EXPECT_FALSE(Run());
  EXPECT_EQ(updates, std::vector<RecordAction>{RecordAction::kDelete});
  int row = 0, col = 0;
  EXPECT_TRUE(term.Find("Table is empty - press Ins to add or any other key to exit", &row, &col))
      << term.Dump();
}

TEST_F(TableEngineTest, EmptyTableLeavesOnAnyKeyButIns) {
  struct Case {
    KeyCode key;
    bool can_add;
    bool leaves;  // the table is gone when the script ends
    const char* message;
  };
  const Case cases[] = {
      {kEnter, true, true, "Table is empty - press Ins to add or any other key to exit"},
      {kIns, true, false, "Table is empty - press Ins to add or any other key to exit"},
      {kIns, false, true, "Table is empty - press any key to exit"},
  };
  for (const auto& c : cases) {
    names.records.clear();
    updates.clear();
    screen.can_add = c.can_add;
    term.Key(c.key);
    EXPECT_EQ(Run(), c.leaves) << c.key;
    if (!c.leaves) {
      EXPECT_EQ(Shown(1), "ADD") << term.Dump();
    }
    EXPECT_EQ(updates.size(), c.can_add && c.key == kIns ? 1u : 0u);
  }
}

TEST_F(TableEngineTest, MouseMovesTheBarAndPicksInALookup) {
  FillNames(names, 5);
  term.Click(Row(3), 15);
  EXPECT_FALSE(Run());
  EXPECT_EQ(BarRow(), 3);

  term.Click(Row(4), 15);
  EXPECT_TRUE(Run(RecordAction::kSelect));
  EXPECT_EQ(names.buffer, "N04");
  EXPECT_TRUE(result.picked);

  term.Click(Row(2), 15, MouseButton::kRight);  // the right button's first action: leave
  EXPECT_TRUE(Run());
}

TEST_F(TableEngineTest, AHeldScrollBarArrowRepeatsUntilTheEnd) {
  // The scroll bar stands right of the list (column 32): its bottom arrow moves down.
  FillNames(names, 25);
  term.Press(Row(10), 32).Wait(1000).Release(Row(10), 32);
  EXPECT_FALSE(Run());
  EXPECT_GT(BarRow(), 2);  // the press moved the bar and holding repeated the move
  EXPECT_LT(BarRow(), 10);
  EXPECT_EQ(Shown(1), "N01");

  term.Press(Row(10), 32).Wait(10000);  // held long enough to reach the end, and no further
  EXPECT_FALSE(Run());
  EXPECT_EQ(Shown(1), "N16");
  EXPECT_EQ(BarRow(), 10);
}

TEST_F(TableEngineTest, TheScrollBarMarksWhereThePageStands) {
  // The bar stands in column 32 beside list rows 5..14: arrows on 5 and 14, the track
  // on rows 6..13.
  struct Case {
    const char* what;
    int records;
    std::vector<KeyCode> keys;
    int marker_row;  // 0: none
  };
  const Case cases[] = {
      {"the first page", 25, {kHome}, 6},     {"the last page", 25, {kEnd}, 13},
      {"a page in between", 25, {kPgDn}, 11},  // N11 of 25: 10 of 15 starts
      {"one page holds all", 5, {kDown}, 6},  {"a cursor that cannot tell", 25, {kHome}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillNames(names, c.records);
    names.tells_place = c.marker_row != 0;
    for (KeyCode k : c.keys) term.Key(k);
    EXPECT_FALSE(Run());
    for (int row = 6; row <= 13; ++row)
      EXPECT_EQ(term.CharAt(row, 32), row == c.marker_row ? 219 : 176) << row;
  }
}

TEST_F(TableEngineTest, AClickOnTheTrackPagesTowardsTheSideOfTheMark) {
  // 25 names, track on rows 6..13: the mark stands on 6 on the first page, 13 on the
  // last; a cursor that cannot tell has no mark and the track's halves decide.
  struct Case {
    const char* what;
    bool tells_place;
    KeyCode first_key;
    int track_row;
    const char* first_shown;  // afterwards
  };
  const Case cases[] = {
      {"below the mark on the first page", true, kHome, 8, "N11"},
      {"above the mark on the last page", true, kEnd, 11, "N06"},
      {"upper half without a mark", false, kEnd, 8, "N06"},
      {"lower half without a mark", false, kHome, 12, "N11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillNames(names, 25);
    names.tells_place = c.tells_place;
    term.Key(c.first_key).Click(c.track_row, 32);
    EXPECT_FALSE(Run());
    EXPECT_EQ(Shown(1), c.first_shown);
  }
}

TEST_F(TableEngineTest, FilterAndOwnKeys) {
  FillNames(names, 6);
  screen.filter = [this] { return names.buffer != "N02" && names.buffer != "N03"; };
  int marks = 0;
  screen.on_key = [&](Table&, KeyCode k) {
    if (k != kGreyPlus) return TableKey::kNotMine;
    ++marks;
    return TableKey::kDone;
  };
  term.Key(kGreyPlus).Key(kDown);
  EXPECT_FALSE(Run());
  EXPECT_EQ(marks, 1);
  EXPECT_EQ(Shown(2), "N04");
  EXPECT_EQ(BarRow(), 2);
}

// The names file as a record form sees it too.
class NameFile : public NameCursor, public RecordStore {
 public:
  uint32_t CurrentRecord() const override { return recno; }
  StoreStatus Add() override {
    recno = next++;
    records[recno] = buffer;
    return {};
  }
  StoreStatus Put(uint32_t r) override {
    records[r] = buffer;
    return {};
  }
  StoreStatus Delete(uint32_t r) override {
    records.erase(r);
    return {};
  }
  bool IsDuplicate(int, uint32_t own) override {
    for (const auto& [r, name] : records)
      if (r != own && name == buffer) return true;
    return false;
  }
  uint32_t next = 100;
};

TEST_F(TableEngineTest, InsEnterAndDelGoThroughTheRecordForm) {
  NameFile file;
  FillNames(file, 3);
  FormScreen form;
  form.name = "NAMEUPD";
  form.kind = FormKind::kRecord;
  form.window = {8, 20, 12, 60};
  form.fields = {FormField("Name", 3, 10, Picture::Text(10), BindText(file.buffer))};
  form.fields[0].key = 0;
  screen.update = [&](Console& c, RecordAction action) { return Form(c, form, &file).Run(action); };
  screen.clear_for_add = [&] { file.buffer.clear(); };
  screen.row_text = [&](int) { return file.buffer; };
  // Add "N025" (the bar lands on it, row 3), rename it to "N00" (the page is read again
  // from its first row, N01), then Down twice to N02 (the short page wraps) and delete it:
  // the page is read again from its first row and N03 comes up to the bar's row.
  term.Key(kIns).Key(kEnter).Type("N025").Key(kEnter);
  term.Key(kEnter).Key(kEnter).Type("N00").Key(F(2));
  term.Key(kDown).Key(kDown).Key(kDel).Key(kEnter);
  Table table(console, screen, file);
  EXPECT_THROW(table.Run(), qp::testing::ScriptEnded);
  EXPECT_EQ(file.records, (std::map<uint32_t, std::string>{{1, "N01"}, {3, "N03"}, {100, "N00"}}));
  EXPECT_EQ(Shown(1), "N01");
  EXPECT_EQ(Shown(2), "N03");
  EXPECT_EQ(BarRow(), 2);
}

TEST_F(TableEngineTest, DeleteRefillsThePageAtTheBarRow) {
  // 25 records in pages of 10: PgDn twice shows N21..N25, a page that is not full.
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;  // after Home or the two PgDn
    bool last_page;
    std::vector<std::string> shown;  // the page afterwards
    int bar;
  };
  const Case cases[] = {
      {"a middle row of a short page: the next record comes up to the bar",
       {kUp, kUp, kDel},
       true,
       {"N21", "N22", "N24", "N25"},
       3},
      {"Del twice walks through neighbouring records",
       {kUp, kUp, kDel, kDel},
       true,
       {"N21", "N22", "N25"},
       3},
      {"the last row: the bar on the new last row", {kDel}, true, {"N21", "N22", "N23", "N24"}, 4},
      {"a full page fills its last row from below",
       {kDown, kDown, kDel},
       false,
       {"N01", "N02", "N04", "N05", "N06", "N07", "N08", "N09", "N10", "N11"},
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FillNames(names, 25);
    if (c.last_page)
      term.Key(kPgDn).Key(kPgDn);
    else
      term.Key(kHome);
    for (KeyCode k : c.keys) term.Key(k);
    EXPECT_FALSE(Run());
    for (size_t i = 0; i < c.shown.size(); ++i)
      EXPECT_EQ(Shown(static_cast<int>(i) + 1), c.shown[i]);
    if (c.shown.size() < 10) {
      EXPECT_EQ(Shown(static_cast<int>(c.shown.size()) + 1), "   ");
    }
    EXPECT_EQ(BarRow(), c.bar);
  }
}

TEST_F(TableEngineTest, MarksTypedAheadAreShownOneByOne) {
  FillNames(names, 5);
  screen.on_key = [](Table&, KeyCode k) {
    return k == kGreyPlus ? TableKey::kDone : TableKey::kNotMine;
  };
  auto presents_for = [&](KeyCode k) {
    const int before = term.presents();
    term.Key(k).Key(k).Key(k);
    Run();
    return term.presents() - before;
  };
  EXPECT_GT(presents_for(kGreyPlus), presents_for(kDown));
}

TEST_F(TableEngineTest, AJournalListOpensAtItsEndAndStaysWhenEmpty) {
  screen.start_at_end = true;
  screen.stay_when_empty = true;
  std::vector<uint32_t> shown;
  screen.on_show = [&](Table& t) { shown.push_back(t.BarRecord()); };
  FillNames(names, 25);
  term.Key(kUp);
  EXPECT_FALSE(Run());
  EXPECT_EQ(Shown(1), "N16");
  EXPECT_EQ(BarRow(), 9);
  EXPECT_EQ(shown, (std::vector<uint32_t>{25, 24}));

  names.records.clear();
  shown.clear();
  term.Key(kUp).Key(kDown).Key(kEnd).Key(kPgUp).Click(Row(1), 15).Key(kEnter);
  EXPECT_FALSE(Run());  // no empty-table message: the list waits for more keys
  int row = 0, col = 0;
  EXPECT_FALSE(term.Find("Table is empty", &row, &col)) << term.Dump();
  EXPECT_EQ(shown, std::vector<uint32_t>(7, 0));
  EXPECT_TRUE(updates.empty());
}

TEST_F(TableEngineTest, OwnClickAreasAndWordsInsideTheWindow) {
  FillNames(names, 25);
  std::vector<KeyCode> keys;
  screen.click_key = [](int row, int col) { return row == 3 && col < 15 ? Alt('X') : kNone; };
  screen.on_key = [&](Table& t, KeyCode k) {
    keys.push_back(k);
    if (k != Alt('X')) return TableKey::kNotMine;
    t.RefillFrom(12);
    return TableKey::kDone;
  };
  screen.texts = {{20, 30, "Last"}};  // window row 20: screen row 21
  screen.words_in_window = true;
  term.Key(kDown).Key(kDown).Click(3, 12);
  EXPECT_FALSE(Run());
  EXPECT_EQ(Shown(1), "N12");  // filled from record 12, the bar kept on row 3
  EXPECT_EQ(BarRow(), 3);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), Alt('X')), 1);

  term.Click(21, 40);  // a word inside the window is a clicked word: the last page
  EXPECT_FALSE(Run());
  EXPECT_EQ(Shown(1), "N16") << term.Dump();
  screen.words_in_window = false;
  term.Click(21, 40);
  EXPECT_FALSE(Run());
  EXPECT_EQ(Shown(1), "N01");
}

TEST_F(TableEngineTest, LayoutPassesTheScreenCheck) {
  EXPECT_TRUE(CheckScreen(LayoutOf(screen)).empty());
  screen.page_size = 30;
  EXPECT_FALSE(CheckScreen(LayoutOf(screen)).empty());
}

}  // namespace
}  // namespace qp::ui
