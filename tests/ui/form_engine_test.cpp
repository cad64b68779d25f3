// The form engine driven through the headless terminal: keys in, screen and
// variables out.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "testing/headless.h"
#include "ui/console.h"
#include "ui/form.h"
#include "ui/library.h"
#include "ui/stop_box.h"

namespace qp::ui {
namespace {

using namespace key;

// One file of names: the buffer is `name` and `amount`; records keep both.
class NameStore : public RecordStore {
 public:
  struct Row {
    std::string name;
    int64_t amount;
  };
  std::string name;
  int64_t amount = 0;
  std::map<uint32_t, Row> rows;
  uint32_t current = 0;
  std::optional<StoreStatus> fail;  // what the next write answers instead of writing
  std::vector<std::string> log;

  uint32_t CurrentRecord() const override { return current; }
  StoreStatus Add() override { return Write("add", rows.size() + 100); }
  StoreStatus Put(uint32_t recno) override { return Write("put", recno); }
  StoreStatus Delete(uint32_t recno) override {
    if (fail) return Fail();
    log.push_back("delete " + std::to_string(recno));
    rows.erase(recno);
    return {};
  }
  bool IsDuplicate(int, uint32_t own) override {
    for (const auto& [n, r] : rows)
      if (n != own && r.name == name) return true;
    return false;
  }

 private:
  StoreStatus Fail() { return *std::exchange(fail, std::nullopt); }
  StoreStatus Write(const char* what, uint32_t recno) {
    if (fail) return Fail();
    log.push_back(std::string(what) + " " + name);
    rows[recno] = {name, amount};
    return {};
  }
};

// The message field of the test form: 30 columns centred in the window's 51.
constexpr int kMessageCol = 20;

class FormEngineTest : public ScreenFixture {
 protected:
  FormEngineTest() {}

  // Window rows 5..12, columns 10..60: the name on screen row 7, the amount on row 8,
  // both at column 21, the message on row 6.
  FormScreen Names(FormKind kind = FormKind::kRecord) {
    FormScreen s;
    s.name = "NAMEFORM";
    s.kind = kind;
    s.window = {5, 10, 12, 60};
    s.message_row = 2;
    s.texts = {{3, 2, "Name:"}, {4, 2, "Amount:"}};
    FormField name("Name", 3, 12, Picture::Text(20), BindText(store.name));
    name.key = 0;
    FormField amount("Amount", 4, 12, Picture::Amount(11), BindCents(store.amount));
    s.fields = {name, amount};
    return s;
  }

  // Runs the form until it returns or the script runs dry (the form then still
  // stands on the screen, which the test reads).
  FormEnd Run(const FormScreen& s, RecordAction action, bool* still_open = nullptr) {
    Form form(console, s, &store);
    try {
      const FormEnd end = form.Run(action);
      if (still_open) *still_open = false;
      return end;
    } catch (const qp::testing::ScriptEnded&) {
      if (still_open) *still_open = true;
      return FormEnd::kLeft;
    }
  }

  NameStore store;
};

TEST_F(FormEngineTest, EnterThroughTheFieldsAddsTheRecord) {
  term.Key(kEnter).Type("Smith").Key(kEnter).Type("12.5").Key(kEnter);
  EXPECT_EQ(Run(Names(), RecordAction::kAdd), FormEnd::kSaved);
  EXPECT_EQ(store.log, std::vector<std::string>{"add Smith"});
  EXPECT_EQ(store.amount, 1250);
}

TEST_F(FormEngineTest, F2SavesFromAnyField) {
  term.Key(kEnter).Type("Jones").Key(F(2));
  EXPECT_EQ(Run(Names(), RecordAction::kAdd), FormEnd::kSaved);
  EXPECT_EQ(store.log, std::vector<std::string>{"add Jones"});
}

struct WayOut {
  const char* what;
  std::vector<KeyCode> keys;
  std::string name_after;  // the variable when the form has left
};

TEST_F(FormEngineTest, EscUndoesThenWalksBackAndLeavesWithoutSaving) {
  const WayOut cases[] = {
      {"Esc after typing undoes, then walks back to field 1 and out",
       {kEnter, 'X', kEsc, kEsc, kEsc},
       "Old"},
      {"Up from the amount keeps the typed name", {kEnter, 'N', kEnter, kUp, kEsc, kEsc}, "N"},
      {"F7 leaves from anywhere", {kEnter, 'Y', kEnter, F(7)}, "Y"},
  };
  for (const auto& c : cases) {
    store = NameStore();
    store.name = "Old";
    for (KeyCode k : c.keys) term.Key(k);
    bool open = false;
    EXPECT_EQ(Run(Names(), RecordAction::kChange, &open), FormEnd::kLeft) << c.what;
    EXPECT_FALSE(open) << c.what;
    EXPECT_EQ(store.name, c.name_after) << c.what;
    EXPECT_TRUE(store.log.empty()) << c.what;
  }
}

TEST_F(FormEngineTest, SavePassStopsAtTheFailingFieldWithItsMessage) {
  FormScreen s = Names();
  s.fields[1].check = [this](Form&) {
    return store.amount == 0 ? Verdict::Stay("Amount needed") : Verdict::Next();
  };
  term.Key(kEnter).Type("Bob").Key(F(2));
  bool open = false;
  Run(s, RecordAction::kAdd, &open);
  ASSERT_TRUE(open);
  EXPECT_TRUE(store.log.empty());
  EXPECT_EQ(speaker.beeps().size(), 1u);
  EXPECT_EQ(term.Text(6, kMessageCol, 13), "Amount needed") << term.Dump();
  EXPECT_EQ(term.cursor_row(), 8);  // on the amount field
  EXPECT_EQ(term.Text(7, 21, 3), "Bob");
}

TEST_F(FormEngineTest, SavePassSentBackByACheckStopsWhereItWasSent) {
  FormScreen s = Names(FormKind::kMemory);
  int amount_checks = 0;
  s.fields[1].check = [&](Form&) {
    ++amount_checks;
    return Verdict::Goto("Name");  // back to the name, without a beep
  };
  term.Key(kEnter).Type("Ann").Key(F(2));
  bool open = false;
  Run(s, RecordAction::kNone, &open);
  ASSERT_TRUE(open);
  EXPECT_EQ(amount_checks, 1);
  EXPECT_EQ(term.cursor_row(), 7);  // waiting on the name
}

TEST_F(FormEngineTest, FieldsAreFoundByTheirNamesWhereverTheyStand) {
  // The amount put before the name: the start field, a jump and a choice still reach
  // the fields they name.
  FormScreen s = Names(FormKind::kMemory);
  std::swap(s.fields[0], s.fields[1]);
  s.fields[0].row = 3;  // the amount on screen row 7, the name on row 8
  s.fields[1].row = 4;
  s.choices = {{6, 2, "Zed", "Name"}};
  int name_checks = 0;
  s.fields[1].check = [&](Form&) {
    return ++name_checks == 1 ? Verdict::Goto("Amount") : Verdict::Next();
  };
  bool open = false;
  FormScreen starting = s;
  starting.start_field = "Name";
  Run(starting, RecordAction::kNone, &open);  // no keys: waiting where it starts
  ASSERT_TRUE(open);
  EXPECT_EQ(term.cursor_row(), 8);
  term.Key(kEnter).Key(kEnter).Type("Ann").Key(kEnter);  // the name's check jumps back
  Run(s, RecordAction::kNone, &open);
  ASSERT_TRUE(open);
  EXPECT_EQ(term.cursor_row(), 7) << term.Dump();
  EXPECT_EQ(store.name, "Ann");
  term.Click(10, 11);  // the choice, on window row 6
  Run(s, RecordAction::kNone, &open);
  EXPECT_EQ(store.name, "Zed");
}

TEST_F(FormEngineTest, ANameTheFormDoesNotHaveFailsAtOnce) {
  struct Case {
    const char* what;
    std::function<void(FormScreen&)> change;
  };
  const Case cases[] = {
      {"start field", [](FormScreen& s) { s.start_field = "Nmae"; }},
      {"choice", [](FormScreen& s) { s.choices = {{6, 2, "Zed", "Nmae"}}; }},
      {"jump",
       [](FormScreen& s) { s.fields[0].check = [](Form&) { return Verdict::Goto("Nmae"); }; }},
      {"jump to a name two fields share",
       [](FormScreen& s) {
         s.fields[1].name = "Name";
         s.fields[0].check = [](Form&) { return Verdict::Goto("Name"); };
       }},
  };
  for (const Case& c : cases) {
    FormScreen s = Names(FormKind::kMemory);
    c.change(s);
    term.Key(kEnter).Type("Ann").Key(kEnter);
    Form form(console, s, &store);
    EXPECT_THROW(form.Run(RecordAction::kNone), std::logic_error) << c.what;
  }
}

TEST_F(FormEngineTest, AFieldIsFoundByItsNameForItsCheck) {
  FormScreen s = Names(FormKind::kMemory);
  EXPECT_EQ(&s.Field("Amount"), &s.fields[1]);
  EXPECT_THROW(s.Field("Nmae"), std::logic_error);
  s.fields[1].name = "Name";
  EXPECT_THROW(s.Field("Name"), std::logic_error);  // two fields share it
}

TEST_F(FormEngineTest, TypingThatDoesNotFitIsRefusedAndTheFieldStays) {
  // Left with Enter or by a click on another field: the typing is not dropped unsaid.
  const struct {
    const char* how;
    std::function<void(qp::testing::HeadlessTerminal&)> leave;
  } cases[] = {
      {"Enter", [](qp::testing::HeadlessTerminal& t) { t.Key(kEnter); }},
      {"a click on the name", [](qp::testing::HeadlessTerminal& t) { t.Click(7, 23); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    store = NameStore();
    store.amount = 700;
    const size_t beeps = speaker.beeps().size();
    term.Key(kEnter).Key(kEnter).Type("12.345");
    c.leave(term);
    bool open = false;
    Run(Names(), RecordAction::kChange, &open);
    ASSERT_TRUE(open);
    EXPECT_EQ(store.amount, 700);
    EXPECT_EQ(speaker.beeps().size(), beeps + 1);
    EXPECT_EQ(term.Text(8, 21, 11), "12.345     ");  // the typing stays to be corrected
    EXPECT_EQ(term.cursor_row(), 8);
    EXPECT_TRUE(store.log.empty());
  }
}

TEST_F(FormEngineTest, ARefusalIsSaidUntilTheNextKeyAndTheRefusedTextIsTypedOver) {
  // The form with its message field (row 6), and without one: the reason then stands
  // on the line below the window (row 13).
  for (int message_row : {2, 0}) {
    SCOPED_TRACE(message_row);
    store = NameStore();
    FormScreen s = Names();
    s.message_row = message_row;
    const int said_row = message_row != 0 ? 6 : 13;
    const int said_col = message_row != 0 ? kMessageCol : 11;
    term.Key(kEnter).Key(kEnter).Type("12.345").Key(kEnter);
    bool open = false;
    Run(s, RecordAction::kChange, &open);
    ASSERT_TRUE(open);
    EXPECT_EQ(term.Text(said_row, said_col, 28), "Amount must be like 1,234.50") << term.Dump();
    EXPECT_NE(term.AttrAt(8, 21), term.AttrAt(7, 21));  // the refused text is selected
    term.Key(kEnter).Key(kEnter).Type("12.345").Key(kEnter).Type("7");  // once more, then 7
    Run(s, RecordAction::kChange, &open);
    EXPECT_EQ(term.Text(8, 21, 11), "7          ");  // typed over, not added to
    EXPECT_EQ(term.Text(said_row, said_col, 28).find("Amount"), std::string::npos) << term.Dump();
    EXPECT_EQ(term.AttrAt(8, 21), term.AttrAt(7, 21));
  }
}

TEST_F(FormEngineTest, DuplicateKeysAreRefusedWhereverTheyShow) {
  struct Case {
    const char* what;
    bool refused_by_file;  // the file layer refuses the add as a duplicate
    bool in_list;          // a record with the name is already there
  };
  const Case cases[] = {
      {"the key field's own test", false, true},
      {"the file layer at the save field", true, false},
  };
  for (const auto& c : cases) {
    store = NameStore();
    if (c.in_list) store.rows[7] = {"Smith", 0};
    if (c.refused_by_file) store.fail = StoreStatus::Duplicate("CREATES DUPLICATE KEY");
    term.Key(kEnter).Type("Smith").Key(F(2));
    bool open = false;
    Run(Names(), RecordAction::kAdd, &open);
    ASSERT_TRUE(open) << c.what;
    EXPECT_EQ(term.Text(6, kMessageCol, 23), "This key already exists") << c.what << "\n"
                                                                        << term.Dump();
    EXPECT_EQ(term.cursor_row(), 7) << c.what;  // back on the name
    EXPECT_TRUE(store.log.empty()) << c.what;
  }
}

TEST_F(FormEngineTest, DeleteModeOnlyAsksForTheConfirmation) {
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    FormEnd end;
  };
  const Case cases[] = {
      {"Enter deletes", {kEnter}, FormEnd::kSaved},
      {"a click on a field stays on the confirmation", {kNone, 'X', kEnter}, FormEnd::kSaved},
      {"Esc leaves", {kEsc}, FormEnd::kLeft},
      {"Up stays on the confirmation: nothing to edit", {kUp, 'X', kEnter}, FormEnd::kSaved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store = NameStore();
    store.rows[3] = {"Gone", 0};
    store.current = 3;
    store.name = "Gone";
    for (KeyCode k : c.keys) {
      if (k == kNone)
        term.Click(7, 23);  // on the name
      else
        term.Key(k);
    }
    EXPECT_EQ(Run(Names(), RecordAction::kDelete), c.end);
    EXPECT_EQ(store.rows.count(3), c.end == FormEnd::kSaved ? 0u : 1u);
    EXPECT_EQ(store.name, "Gone") << term.Dump() << store.log.size();
  }
}

TEST_F(FormEngineTest, OtherWriteFailuresGoToTheStopBox) {
  for (KeyCode k : {kEnter, kEsc}) {
    store = NameStore();
    store.fail = StoreStatus::Failed("DISK WRITE FAILED");
    // The stop box; Enter goes on (the form stands on the name again: F7 leaves),
    // Esc ends the program.
    term.Key(kEnter).Type("Kim").Key(F(2)).Key(k).Key(F(7));
    if (k == kEsc) {
      EXPECT_THROW(Run(Names(), RecordAction::kAdd), ProgramEndRequested);
    } else {
      EXPECT_EQ(Run(Names(), RecordAction::kAdd), FormEnd::kLeft);
    }
    EXPECT_TRUE(store.log.empty()) << k;
  }
}

TEST_F(FormEngineTest, TheStopBoxShowsTheErrorText) {
  store.fail = StoreStatus::Failed("DISK WRITE FAILED");
  term.Key(kEnter).Type("Kim").Key(F(2));
  bool open = false;
  Run(Names(), RecordAction::kAdd, &open);
  ASSERT_TRUE(open);
  int row = 0, col = 0;
  EXPECT_TRUE(term.Find("Program Stop", &row, &col)) << term.Dump();
  EXPECT_TRUE(term.Find("DISK WRITE FAILED", &row, &col));
  EXPECT_TRUE(term.Find("Press Esc to quit program, Enter to continue", &row, &col));
}

TEST_F(FormEngineTest, LookupOpensTheListAndTakesThePick) {
  struct Case {
    bool picks;
    std::string name_after;
  };
  for (const Case& c : {Case{true, "Picked"}, Case{false, "Zed"}}) {
    store = NameStore();
    FormScreen s = Names(FormKind::kMemory);
    int opened = 0;
    s.fields[0].lookup.find = [](Form&) { return false; };
    s.fields[0].lookup.pick = [&](Form&) {
      ++opened;
      return c.picks;
    };
    s.fields[0].lookup.take = [this](Form&) { store.name = "Picked"; };
    term.Key(kEnter).Type("Zed").Key(kEnter);
    bool open = false;
    Run(s, RecordAction::kNone, &open);
    ASSERT_TRUE(open);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(store.name, c.name_after);
    EXPECT_EQ(term.cursor_row(), c.picks ? 8 : 7) << c.picks;
  }
}

TEST_F(FormEngineTest, APickFieldOpensItsListOnArrivalAndWaitsWithoutAPick) {
  // Name (screen row 7), a category picked from a list (row 8), the amount (row 9).
  struct Case {
    const char* what;
    std::vector<bool> picks;  // what each opening of the list does
    std::vector<KeyCode> then;
    int opened;
    std::string category;
    int cursor_row;
  };
  const Case cases[] = {
      {"a pick moves on", {true}, {}, 1, "Picked", 9},
      {"no pick waits on the field", {false}, {}, 1, "", 8},
      {"typing does nothing there", {false}, {'x', 'y'}, 1, "", 8},
      {"Enter opens the list again", {false, true}, {kEnter}, 2, "Picked", 9},
      {"Up goes back one field", {false}, {kUp}, 1, "", 7},
      {"Esc goes back one field", {false}, {kEsc}, 1, "", 7},
      {"coming back from below only waits", {true}, {kUp}, 1, "Picked", 8},
  };
  for (const auto& c : cases) {
    store = NameStore();
    std::string category;
    int opened = 0;
    FormScreen s = Names(FormKind::kMemory);
    FormField pick("Category", 4, 12, Picture::Display(15), BindText(category));
    pick.pick = true;
    pick.lookup.find = [](Form&) { return false; };
    pick.lookup.pick = [&](Form&) {
      return static_cast<bool>(c.picks[static_cast<size_t>(opened++)]);
    };
    pick.lookup.take = [&](Form&) { category = "Picked"; };
    s.fields.insert(s.fields.begin() + 1, pick);
    s.fields[2].row = 5;
    term.Key(kEnter).Type("Zed").Key(kEnter);
    for (KeyCode k : c.then) term.Key(k);
    bool open = false;
    Run(s, RecordAction::kNone, &open);
    ASSERT_TRUE(open) << c.what;
    EXPECT_EQ(opened, c.opened) << c.what;
    EXPECT_EQ(category, c.category) << c.what;
    EXPECT_EQ(term.cursor_row(), c.cursor_row) << c.what;
  }
}

TEST_F(FormEngineTest, FieldsPassedByAClickAreCheckedBeforeTheFormWrites) {
  // The name is required; a memory form's answer (screen row 9) writes on "Y".
  struct Case {
    const char* what;
    FormKind kind;
    RecordAction action;
    std::string name;  // on entry
    std::function<void()> keys;
    int writes;                    // answers that wrote (memory form)
    std::vector<std::string> log;  // the store's writes (record form)
    int cursor_row;                // 0: the form has left
  };
  const Case cases[] = {
      {"a click on the answer, Y, Enter",
       FormKind::kMemory,
       RecordAction::kNone,
       "",
       [this] { term.Click(9, 21).Type("Y").Key(kEnter); },
       0,
       {},
       7},
      {"a click on the answer, Y, Down",
       FormKind::kMemory,
       RecordAction::kNone,
       "",
       [this] { term.Click(9, 21).Type("Y").Key(kDown); },
       0,
       {},
       7},
      {"the name filled in first",
       FormKind::kMemory,
       RecordAction::kNone,
       "",
       [this] { term.Key(kEnter).Type("Ann").Key(kEnter).Click(9, 21).Type("Y").Key(kEnter); },
       1,
       {},
       0},
      {"a record form reaches its save field from a click",
       FormKind::kRecord,
       RecordAction::kAdd,
       "",
       [this] { term.Click(8, 21).Type("5").Key(kEnter).Key(kEnter); },
       0,
       {},
       7},
      {"a name on file passes its check on the way",
       FormKind::kRecord,
       RecordAction::kChange,
       "Old",
       [this] { term.Click(8, 21).Type("5").Key(kEnter).Key(kEnter); },
       0,
       {"put Old"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store = NameStore();
    store.name = c.name;
    std::string answer;
    int writes = 0;
    FormScreen s = Names(c.kind);
    s.fields[0].check = [this](Form&) {
      return store.name.empty() ? Verdict::Stay("Name needed") : Verdict::Next();
    };
    FormField yes("Answer", 5, 12, Picture::Answer(), BindText(answer));
    yes.check = [&](Form&) {
      if (answer != "Y") return Verdict::Stay("Y to write");
      ++writes;
      return Verdict::Leave();
    };
    if (c.kind == FormKind::kMemory) s.fields.push_back(yes);
    c.keys();
    bool open = false;
    Run(s, c.action, &open);
    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(store.log, c.log);
    EXPECT_EQ(open, c.cursor_row != 0);
    if (c.cursor_row != 0) {
      EXPECT_EQ(term.cursor_row(), c.cursor_row);
    }
    if (c.cursor_row == 7) {
      EXPECT_EQ(term.Text(6, kMessageCol, 11), "Name needed") << term.Dump();
    }
  }
}

TEST_F(FormEngineTest, UpMovesInsideAFieldOfSeveralRows) {
  std::string memo = "first row second row";
  FormScreen s = Names(FormKind::kMemory);
  s.fields[0] = FormField("Memo", 3, 12, Picture::Text(20), BindText(memo), 2);
  s.fields[1].row = 5;
  term.Key(kEnter).Key(kDown).Key(kUp).Key(kUp);
  bool open = false;
  Run(s, RecordAction::kNone, &open);
  ASSERT_TRUE(open);
  EXPECT_EQ(term.cursor_row(), 7);  // still in the memo's first row
  EXPECT_EQ(term.Text(8, 21, 10), "second row");
}

TEST_F(FormEngineTest, MouseSelectsFieldsAndLeaves) {
  // A click on the amount field moves there; a right click leaves the form.
  term.Key(kEnter).Click(8, 23);
  bool open = false;
  Run(Names(), RecordAction::kChange, &open);
  ASSERT_TRUE(open);
  EXPECT_EQ(term.cursor_row(), 8);

  term.Key(kEnter).Click(10, 40, MouseButton::kRight);
  EXPECT_EQ(Run(Names(), RecordAction::kChange, &open), FormEnd::kLeft);
  EXPECT_FALSE(open);
}

// A right click is a click like any other: one that ends a check's message leaves
// nothing behind that would make a later left click leave the form.
TEST_F(FormEngineTest, ARightClickOnAMessageDoesNotLeaveTheFormLater) {
  FormScreen s = Names();
  s.fields[0].check = [](Form& f) {
    ShowMessage(f.console(), "Not this name");
    return Verdict::Stay({}, false);
  };
  term.Key(kEnter).Type("X").Key(kEnter).Click(12, 40, MouseButton::kRight).Click(8, 23);
  bool open = false;
  Run(s, RecordAction::kAdd, &open);
  ASSERT_TRUE(open);
  EXPECT_EQ(term.cursor_row(), 8);  // the left click selected the amount
}

TEST_F(FormEngineTest, ClickedLegendWordsActAsTheirKeys) {
  // The legend on row 25: "F2=save" from column 19, "F7=cancel" from column 27.
  const std::pair<int, FormEnd> cases[] = {{19, FormEnd::kSaved}, {28, FormEnd::kLeft}};
  for (auto [col, end] : cases) {
    store = NameStore();
    term.Key(kEnter).Type("Lee").Click(25, col);
    EXPECT_EQ(Run(Names(), RecordAction::kAdd), end) << col << "\n" << term.Dump();
    EXPECT_EQ(store.log.size(), end == FormEnd::kSaved ? 1u : 0u) << col;
  }
}

TEST_F(FormEngineTest, TheScreensOwnMessageOutlastsTheModeTextOnce) {
  FormScreen s = Names(FormKind::kMemory);
  s.on_open = [](Form& f) {
    f.SetMessage("Record will be DELETED");
    return Verdict::Next();
  };
  bool open = false;
  Run(s, RecordAction::kChange, &open);
  ASSERT_TRUE(open);
  EXPECT_EQ(term.Text(6, kMessageCol, 22), "Record will be DELETED");
  term.Key(kEnter);
  Run(s, RecordAction::kChange, &open);  // the next field input shows the mode text again
  EXPECT_EQ(term.Text(6, kMessageCol, 26), "Editing an existing record");
}

TEST_F(FormEngineTest, LayoutOfTheFormPassesTheScreenCheck) {
  EXPECT_TRUE(CheckScreen(LayoutOf(Names())).empty());
  FormScreen bad = Names();
  bad.fields[1].row = 3;
  EXPECT_FALSE(CheckScreen(LayoutOf(bad)).empty());
}

}  // namespace
}  // namespace qp::ui
