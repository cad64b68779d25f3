// Clicked words into keys: each case puts a legend on the screen, clicks on one of
// its characters and checks the key, the flags and what the keyboard then reads.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console_fakes.h"
#include "ui/library.h"

namespace qp::ui {
namespace {

using enum ClickMode;
using testing::ConsoleRig;

constexpr int kRow = 24;

void Press(Console& c, MouseButton b, int row, int col) {
  InputEvent e;
  e.kind = InputEvent::Kind::kMouse;
  e.mouse.button = b;
  e.mouse.row = row;
  e.mouse.col = col;
  c.Take(e);
}

struct Case {
  const char* legend;  // written at row 24, column 1
  const char* at;      // click on the first occurrence of this text in the legend...
  int offset;          // ...this many characters into it
  ClickMode mode;
  int record_action;
  KeyCode key;           // returned and set as the last key
  bool exit = false;     // ExitRequested
  bool restart = false;  // RestartRequested
  KeyCode next = 0;      // what the keyboard holds afterwards (read through the aliases)
  bool help = false;     // the help window was shown
};

void RunCase(const Case& c) {
  ConsoleRig rig;
  HelpFile help = HelpFile::Parse("[Global]\nGLOBAL HELP TEXT\n");
  rig.console.SetHelpFile(&help);
  rig.terminal.Key(key::kEsc, 10);  // leaves the help window where one opens
  rig.console.screen().Write(kRow, 1, c.legend, 7);
  const char* hit = std::strstr(c.legend, c.at);
  ASSERT_NE(hit, nullptr) << c.legend;
  const int col = static_cast<int>(hit - c.legend) + 1 + c.offset;
  Press(rig.console, MouseButton::kLeft, kRow, col);
  rig.console.keyboard().SetLastKey(key::kMouseClick);

  const std::string name = std::string(c.mode == ClickMode::kForm ? "form " : "table ") + c.legend +
                           " @" + std::to_string(col);
  ClickContext context;
  context.deleting = c.record_action == 3;
  EXPECT_EQ(LeftClickKey(rig.console, c.mode, context), c.key) << name;
  EXPECT_EQ(rig.console.keyboard().LastKey(), c.key) << name;
  EXPECT_EQ(rig.globals.ExitRequested, c.exit) << name;
  EXPECT_EQ(rig.globals.RestartRequested, c.restart) << name;
  const bool help_shown = rig.terminal.Row(4).find("GLOBAL HELP TEXT") != std::string::npos;
  EXPECT_EQ(help_shown, c.help) << name;
  EXPECT_EQ(rig.console.keyboard().Take(), c.next) << name;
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
  ClickContext ctx;
  ctx.list = Area{5, 10, 22, 60};
  Press(rig.console, MouseButton::kLeft, 8, 30);
  EXPECT_EQ(LeftClickKey(rig.console, ClickMode::kTable, ctx), key::kEnter);
  Press(rig.console, MouseButton::kLeft, 23, 30);  // below the list
  EXPECT_EQ(LeftClickKey(rig.console, ClickMode::kTable, ctx), 0);
  EXPECT_TRUE(rig.globals.RestartRequested);
}

// A form of three fields: 1 on row 5, 2 (current) on row 6, 3 a check box on row 7.
class FakeForm : public FormClicks {
 public:
  int FieldCount() const override { return 3; }
  Area FieldRect(int n) const override { return Area{4 + n, 10, 4 + n, 20}; }
  bool IsMarkField(int n) const override { return n == 3; }
  int CurrentField() const override { return current; }
  void SelectField(int n) override { current = n; }
  void ClearCurrentField() override { ++cleared; }
  int current = 2;
  int cleared = 0;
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
    ClickContext ctx;
    ctx.form = &form;
    Press(rig.console, MouseButton::kLeft, c.row, c.col);
    EXPECT_EQ(LeftClickKey(rig.console, ClickMode::kForm, ctx), c.key) << c.row << "," << c.col;
    EXPECT_EQ(form.current, c.current) << c.row << "," << c.col;
    EXPECT_EQ(form.cleared, c.cleared) << c.row << "," << c.col;
    EXPECT_EQ(rig.globals.RestartRequested, c.restart) << c.row << "," << c.col;
  }
}

TEST(ClickedKeysTest, FormWindowClickSelectsTheFieldUnderIt) {
  ConsoleRig rig;
  FakeForm form;
  Press(rig.console, MouseButton::kLeft, 5, 20);
  EXPECT_TRUE(SelectClickedField(rig.console, form, Area{4, 5, 10, 40}));
  EXPECT_EQ(form.current, 1);
  EXPECT_TRUE(rig.globals.RestartRequested);
  rig.globals.RestartRequested = false;
  Press(rig.console, MouseButton::kLeft, 9, 30);  // inside the window, on no field
  EXPECT_FALSE(SelectClickedField(rig.console, form, Area{4, 5, 10, 40}));
  Press(rig.console, MouseButton::kLeft, 6, 12);  // a field, but outside the given window
  EXPECT_FALSE(SelectClickedField(rig.console, form, Area{7, 5, 10, 40}));
  EXPECT_EQ(form.current, 1);
  EXPECT_FALSE(rig.globals.RestartRequested);
}

TEST(ClickedKeysTest, TableButtonActions) {
  struct ButtonCase {
    const char* word;
    bool right;
    KeyCode action_before, action_after;
    bool exit;
    KeyCode next;  // pressed into the keyboard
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
    rig.globals.ExitRequested = c.right;  // as the idle procedure leaves a right click
    (c.right ? rig.globals.RightAction : rig.globals.MidAction) = c.action_before;
    rig.console.screen().Write(3, 5, c.word, 7);
    Press(rig.console, c.right ? MouseButton::kRight : MouseButton::kMiddle, 3, 5);
    (c.right ? RightClickKey : MiddleClickKey)(rig.console, kTable, {});
    EXPECT_EQ(c.right ? rig.globals.RightAction : rig.globals.MidAction, c.action_after) << c.word;
    EXPECT_EQ(rig.globals.ExitRequested, c.exit) << c.word << c.right;
    EXPECT_EQ(rig.console.keyboard().Take(), c.next) << c.word;
  }
}

TEST(ClickedKeysTest, RightAndMiddleButtonsInAFormActAsTheLeft) {
  for (auto* fn : {&RightClickKey, &MiddleClickKey}) {
    ConsoleRig rig;
    rig.console.screen().Write(3, 5, "Done", 7);
    Press(rig.console, MouseButton::kRight, 3, 6);
    ClickContext deleting;
    deleting.deleting = true;
    EXPECT_EQ((*fn)(rig.console, kForm, deleting), key::kEnter);
  }
}

}  // namespace
}  // namespace qp::ui
