// Clicked words into actions: each case puts a legend on the screen, clicks on one of
// its characters and checks the action: its key, whether it leaves, goes round again
// or shows help, and what the keyboard then reads.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console_fakes.h"
#include "ui/library.h"

namespace qp::ui {
namespace {

using testing::ConsoleRig;

// Which word list a case is read against: a form's or a table's.
enum class ClickMode { kForm, kTable };
using enum ClickMode;

constexpr int kRow = 24;

Click At(int row, int col, MouseButton b = MouseButton::kLeft) {
  return Click{b, row, col, false, false};
}

// The key a click stands for: the one acted on, the one a procedure leaves by, or
// Enter after the current field is cleared; none otherwise.
KeyCode KeyOf(const ClickAction& a) {
  switch (a.kind) {
    case ClickAction::Kind::kKey:
    case ClickAction::Kind::kLeave:
      return a.key;
    case ClickAction::Kind::kClearField:
      return key::kEnter;
    default:
      return key::kNone;
  }
}

// The procedure reads its next key without acting on one.
bool GoesRoundAgain(const ClickAction& a) {
  using enum ClickAction::Kind;
  return a.kind == kNothing || a.kind == kHelp || a.kind == kSelectField || a.kind == kSetButton;
}

// What the keyboard reads after the action: a typed key through the aliases.
KeyCode Typed(ConsoleRig& rig, const ClickAction& a) {
  if (a.kind == ClickAction::Kind::kType) rig.console.keyboard().Press(a.key);
  return rig.console.keyboard().Take();
}

struct Case {
  const char* legend;  // written at row 24, column 1
  const char* at;      // click on the first occurrence of this text in the legend...
  int offset;          // ...this many characters into it
  ClickMode mode;
  int record_action;
  KeyCode key;           // the key the click stands for
  bool exit = false;     // it leaves
  bool restart = false;  // it goes round again
  KeyCode next = 0;      // what the keyboard holds afterwards (read through the aliases)
  bool help = false;     // it shows help
};

void RunCase(const Case& c) {
  ConsoleRig rig;
  rig.console.screen().Write(kRow, 1, c.legend, 7);
  const char* hit = std::strstr(c.legend, c.at);
  ASSERT_NE(hit, nullptr) << c.legend;
  const int col = static_cast<int>(hit - c.legend) + 1 + c.offset;
  const Click click = At(kRow, col);

  const std::string name = std::string(c.mode == ClickMode::kForm ? "form " : "table ") + c.legend +
                           " @" + std::to_string(col);
  const Screen& screen = rig.console.screen();
  const ClickAction a = c.mode == ClickMode::kForm
                            ? FormClickAction(screen, click, nullptr, c.record_action == 3)
                            : TableClickAction(screen, click);
  EXPECT_EQ(KeyOf(a), c.key) << name;
  EXPECT_EQ(a.kind == ClickAction::Kind::kLeave, c.exit) << name;
  EXPECT_EQ(GoesRoundAgain(a), c.restart) << name;
  EXPECT_EQ(a.kind == ClickAction::Kind::kHelp, c.help) << name;
  EXPECT_EQ(Typed(rig, a), c.next) << name;
}

const Case kFormCases[] = {
    {"SAVE", "S", 0, kForm, 3, key::kEnter},
    {"SAVE", "A", 0, kForm, 2, key::kCtrlEnter},
    {"Ok", "k", 0, kForm, 1, key::kCtrlEnter},
    {"\xFB", "\xFB", 0, kForm, 2, key::kCtrlEnter},
    {"F2=save", "F2", 1, kForm, 3, key::kEnter},
    {"F7=cancel", "F7", 0, kForm, 2, key::kEsc, true},
    {"F7=cancel", "cancel", 2, kForm, 2, key::kEsc, true},
    {"Escape", "E", 0, kForm, 1, key::kEsc, true},
    {"F1=Help", "Help", 0, kForm, 2, 0, false, true, 0, true},
    {"About", "b", 0, kForm, 2, 0, false, true, 0, true},
    {"\x1e", "\x1e", 0, kForm, 2, key::kPgUp},
    {"\x1f", "\x1f", 0, kForm, 2, key::kPgDn},
    {"Previous", "P", 0, kForm, 2, key::kPgUp},
    {"(^)PgDn", "PgDn", 1, kForm, 2, key::kPgDn},
    {"Menu", "M", 0, kForm, 2, key::Alt('M')},
    {"\x1fPAGE\x1e", "\x1e", 0, kForm, 2, key::kPgUp},
    {"\x1fPAGE\x1e", "\x1f", 0, kForm, 2, key::kPgDn},
    {"\x1fPAGE\x1e", "G", 0, kForm, 2, key::Alt('M')},
    {"\x1e MENU \x1f", "\x1f", 0, kForm, 2, key::kPgDn},
    {"\x1e MENU \x1f", "N", 0, kForm, 2, key::Alt('M')},
    {"F5=Report", "F5", 0, kForm, 2, 0, false, false, key::F(5)},
    {"F9", "9", 0, kForm, 2, 0, false, false, key::kCtrlHome},  // the alias applies
    {"XYZ", "XYZ", 0, kForm, 2, 0, false, true},
    {"   ", " ", 1, kForm, 2, 0, false, true},
};

const Case kTableCases[] = {
    {"Add", "A", 0, kTable, 0, key::kIns},
    {"Ins/Del", "Ins", 0, kTable, 0, key::kIns},
    {"Ins/Del", "Del", 2, kTable, 0, key::kDel},
    {"Enter=change", "change", 0, kTable, 0, key::kEnter},
    {"Kill", "K", 0, kTable, 0, key::kDel},
    {"Top", "T", 0, kTable, 0, key::kCtrlPgUp},
    {"Last", "L", 0, kTable, 0, key::kCtrlPgDn},
    {"PgUp", "P", 0, kTable, 0, key::kPgUp},
    {"Dn", "D", 0, kTable, 0, key::kDown},
    {"\x1e", "\x1e", 0, kTable, 0, key::kUp},
    {"\x10", "\x10", 0, kTable, 0, key::kClickRight},
    {"\xAE", "\xAE", 0, kTable, 0, key::kClickLeft},
    {"Tab", "T", 0, kTable, 0, key::kClickRight},
    {"Shift Tab", "Shift", 0, kTable, 0, key::kClickLeft},
    {"Shift Tab", "Tab", 0, kTable, 0, key::kClickLeft},
    {"Sort", "S", 0, kTable, 0, key::kClickPage},
    {"\x11PAGE\x10", "\x11", 0, kTable, 0, key::kClickLeft},
    {"\x11PAGE\x10", "\x10", 0, kTable, 0, key::kClickRight},
    {"\x11 SLIDE \x10", "L", 0, kTable, 0, key::kClickPage},
    {"Move Up", "Move", 0, kTable, 0, key::kGreyMinus},
    {"Move Up", "Up", 0, kTable, 0, key::kGreyMinus},
    {"Move Down", "Down", 0, kTable, 0, key::kGreyPlus},
    {"\x1eMOVE\x1f", "\x1e", 0, kTable, 0, key::kGreyMinus},
    {"\x1e MOVE \x1f", "\x1f", 0, kTable, 0, key::kGreyPlus},
    {"Gray+", "G", 0, kTable, 0, key::kGreyPlus},
    {"+SELECT-", "+", 0, kTable, 0, key::Alt('N')},
    {"+SELECT-", "-", 0, kTable, 0, key::Alt('P')},
    {"-", "-", 0, kTable, 0, key::Alt('P')},
    {"Tag", "T", 0, kTable, 0, key::kGreyPlus},
    {"Untag", "U", 0, kTable, 0, key::kGreyMinus},
    {"Tag All", "Tag", 0, kTable, 0, key::Alt('T')},
    {"Tag All", "All", 0, kTable, 0, key::Alt('T')},
    {"Unmark All", "All", 0, kTable, 0, key::Alt('U')},
    {"Toggle All", "T", 0, kTable, 0, key::Alt('F')},
    {"Swap", "S", 0, kTable, 0, key::kGreyStar},
    {"Duplicate", "D", 0, kTable, 0, key::Alt('C')},
    {"F1=Help", "F1", 0, kTable, 0, 0, false, true, 0, true},
    {"Esc=exit", "Esc", 0, kTable, 0, 0, true},
    {"F2", "F", 0, kTable, 0, 0, true},
    {"Save", "S", 0, kTable, 3, 0, true},
    {"F5", "F5", 0, kTable, 0, 0, false, false, key::F(5)},
    {"XYZ", "XYZ", 0, kTable, 0, 0, false, true},
};

TEST(ClickedKeysTest, FormWords) {
  for (const Case& c : kFormCases) RunCase(c);
}

TEST(ClickedKeysTest, TableWords) {
  for (const Case& c : kTableCases) RunCase(c);
}

TEST(ClickedKeysTest, TableClickOnABlankInsideTheListIsEnter) {
  ConsoleRig rig;
  const Area list{5, 10, 22, 60};
  EXPECT_EQ(TableClickAction(rig.console.screen(), At(8, 30), list), ClickAction::Key(key::kEnter));
  // Below the list: nothing, the table reads on.
  EXPECT_EQ(TableClickAction(rig.console.screen(), At(23, 30), list), ClickAction::Nothing());
}

// A form of three fields: 1 on row 5, 2 (current) on row 6, 3 a check box on row 7.
class FakeForm : public FormClicks {
 public:
  int FieldCount() const override { return 3; }
  Area FieldRect(int n) const override { return Area{4 + n, 10, 4 + n, 20}; }
  bool IsMarkField(int n) const override { return n == 3; }
  int CurrentField() const override { return current; }
  int current = 2;
};

TEST(ClickedKeysTest, FormClickWithoutAWordUsesTheFields) {
  struct FieldCase {
    int row, col;
    KeyCode key;
    int current, cleared;
    bool restart;
  };
  const FieldCase cases[] = {
      {5, 12, 0, 1, 0, true},             // another field: selected
      {6, 20, key::kEnter, 2, 1, false},  // the current field: cleared, Enter
      {7, 11, 0, 3, 0, true},             // the character after the check mark
      {7, 15, 0, 2, 0, true},             // further along a check-box field: not the field
      {12, 40, 0, 2, 0, true},            // elsewhere
  };
  for (const FieldCase& c : cases) {
    ConsoleRig rig;
    FakeForm form;
    const ClickAction a = FormClickAction(rig.console.screen(), At(c.row, c.col), &form, false);
    const int selected = a.kind == ClickAction::Kind::kSelectField ? a.field : form.current;
    EXPECT_EQ(KeyOf(a), c.key) << c.row << "," << c.col;
    EXPECT_EQ(selected, c.current) << c.row << "," << c.col;
    EXPECT_EQ(a.kind == ClickAction::Kind::kClearField ? 1 : 0, c.cleared) << c.row << "," << c.col;
    EXPECT_EQ(GoesRoundAgain(a), c.restart) << c.row << "," << c.col;
  }
}

TEST(ClickedKeysTest, FormWindowClickSelectsTheFieldUnderIt) {
  FakeForm form;
  EXPECT_EQ(ClickedFieldIn(form, At(5, 20), Area{4, 5, 10, 40}), 1);
  // Inside the window, on no field.
  EXPECT_EQ(ClickedFieldIn(form, At(9, 30), Area{4, 5, 10, 40}), 0);
  // A field, but outside the given window.
  EXPECT_EQ(ClickedFieldIn(form, At(6, 12), Area{7, 5, 10, 40}), 0);
}

TEST(ClickedKeysTest, TableButtonActions) {
  struct ButtonCase {
    const char* word;
    bool right;
    KeyCode action_before, action_after;
    bool exit;
    KeyCode next;  // typed into the keyboard
  };
  const ButtonCase cases[] = {
      {"Add", true, Globals::kLeave, key::kIns, false, 0},
      {"Tag", false, key::kHelp, key::kGreyPlus, false, 0},
      {"Delete", true, key::kIns, key::kDel, false, 0},
      {"?", true, Globals::kLeave, key::kHelp, false, 0},
      {"Exit", true, key::kIns, Globals::kLeave, false, 0},
      {"Exit", false, key::kIns, key::kCtrlEsc, false, 0},
      // Any other word: leave and help happen at once on the right button.
      {"Balance", true, Globals::kLeave, Globals::kLeave, true, 0},
      {"Balance", true, key::kHelp, key::kHelp, false, key::kHelp},
      {"Balance", true, key::kIns, key::kIns, false, 0},
      {"Balance", false, key::kHelp, key::kHelp, false, 0},
  };
  for (const ButtonCase& c : cases) {
    ConsoleRig rig;
    rig.console.screen().Write(3, 5, c.word, 7);
    const ClickAction a = TableButtonAction(
        rig.console.screen(), At(3, 5, c.right ? MouseButton::kRight : MouseButton::kMiddle),
        c.action_before);
    const KeyCode after = a.kind == ClickAction::Kind::kSetButton ? a.key : c.action_before;
    EXPECT_EQ(after, c.action_after) << c.word;
    EXPECT_EQ(a.kind == ClickAction::Kind::kLeave, c.exit) << c.word << c.right;
    EXPECT_EQ(Typed(rig, a), c.next) << c.word;
  }
}

TEST(ClickedKeysTest, RightAndMiddleButtonsInAFormActAsTheLeft) {
  for (MouseButton b : {MouseButton::kRight, MouseButton::kMiddle}) {
    ConsoleRig rig;
    rig.console.screen().Write(3, 5, "Done", 7);
    EXPECT_EQ(KeyOf(FormClickAction(rig.console.screen(), At(3, 6, b), nullptr, /*deleting=*/true)),
              key::kEnter);
  }
}

}  // namespace
}  // namespace qp::ui
