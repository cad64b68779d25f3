// Key names as the key table prints them and the guide's scripts read them back.

#include "ui/key_tables.h"

#include <gtest/gtest.h>

namespace qp::ui {
namespace {

using namespace key;

TEST(KeyNamesTest, EveryKindOfKeyIsNamedAndReadBack) {
  struct Case {
    KeyCode key;
    const char* name;
  };
  const Case cases[] = {
      {kEnter, "Enter"},       {kCtrlPgDn, "Ctrl-PgDn"}, {kGreyPlus, "Grey+"},
      {F(7), "F7"},            {F(12), "F12"},           {ShiftF(3), "Shift-F3"},
      {CtrlF(10), "Ctrl-F10"}, {AltF(1), "Alt-F1"},      {Alt('O'), "Alt-O"},
      {Alt('3'), "Alt-3"},     {Ctrl('Q'), "Ctrl-Q"},    {'a', "a"},
      {' ', "Space"},          {'{', "{"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyName(c.key), c.name) << c.key;
    EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
    EXPECT_TRUE(IsKeyboardKey(c.key)) << c.name;
  }
  EXPECT_EQ(KeyFromName("alt-o"), Alt('O'));
  EXPECT_EQ(KeyFromName("ctrl-pgdn"), kCtrlPgDn);
  // Keys only the program makes are no keys of the keyboard and cannot be typed.
  for (KeyCode made : {kHelp, kClickPage, kNone}) {
    EXPECT_FALSE(IsKeyboardKey(made)) << KeyName(made);
    EXPECT_EQ(KeyName(made).front(), '<');
  }
  for (const char* unknown : {"Entr", "F13", "Alt-", "Ctrl-1", ""})
    EXPECT_EQ(KeyFromName(unknown), kNone) << unknown;
}

}  // namespace
}  // namespace qp::ui
