/*
 * Checks the key buffer and the alias table that translates keys as they are read. Keys go in
 * untranslated through Press; Peek and Take look up the alias at reading time, and the last key is
 * kept apart from the buffer. Tests that change aliases first load the start-up set, so a
 * comparison with ProgramDefaults shows whether a restore brought everything back.
 */
#include "ui/keyboard.h"

#include <gtest/gtest.h>

namespace qp::ui {
namespace {

TEST(KeyAliasesTest, StartUpSet) {
  const KeyAliases a = KeyAliases::ProgramDefaults();
  // Apply makes one lookup only: kF1 gives kHelp, and kHelp comes back as itself. Keys without an
  // alias pass through unchanged.
  const std::pair<KeyCode, KeyCode> cases[] = {
      {key::kF1, key::kHelp},     {key::kF2, key::kCtrlEnter}, {key::kF7, key::kCtrlEsc},
      {key::kF9, key::kCtrlHome}, {key::kF10, key::kCtrlEnd},  {key::kShiftEnter, key::kEnter},
      {key::kCtrlSpace, 255},     {key::F(5), key::F(5)},      {key::kEnter, key::kEnter},
      {key::kHelp, key::kHelp},  // not chained back or onwards
  };
  for (auto [from, to] : cases) EXPECT_EQ(a.Apply(from), to) << from;
}

TEST(KeyboardTest, AliasesApplyWhenTakenSoPressIsTranslated) {
  Keyboard kb;
  kb.RestoreAliases(KeyAliases::ProgramDefaults());
  EXPECT_FALSE(kb.HasKey());
  EXPECT_EQ(kb.Take(), 0);  // empty buffer: nothing, last key untouched
  kb.SetLastKey(key::kEsc);
  EXPECT_EQ(kb.Take(), 0);
  EXPECT_EQ(kb.LastKey(), key::kEsc);

  kb.Press(key::kF2);
  kb.Press('a');
  ASSERT_TRUE(kb.HasKey());
  // An alias changed after the key went in still applies: translation happens on reading.
  kb.SetAlias(key::kF2, key::kEsc);
  EXPECT_EQ(kb.Peek(), key::kEsc);
  EXPECT_EQ(kb.Take(), key::kEsc);
  EXPECT_EQ(kb.LastKey(), key::kEsc);
  EXPECT_EQ(kb.Take(), 'a');
  EXPECT_EQ(kb.LastKey(), 'a');
  kb.SetLastKey(0);
  EXPECT_EQ(kb.LastKey(), 0);
}

TEST(KeyboardTest, SavedAliasesNestAndRestore) {
  Keyboard kb;
  kb.RestoreAliases(KeyAliases::ProgramDefaults());
  const KeyAliases outer = kb.SaveAliases();  // a table on entry
  kb.SetAlias(key::kF9, key::kIns);
  const KeyAliases middle = kb.SaveAliases();  // a form it calls
  // These changes must not reach the saved copies: middle still has kF9 as kIns and kF1 as kHelp.
  kb.RemoveAlias(key::kF1);
  kb.SetAlias(key::kF9, key::kDel);
  kb.Press(key::kF9);
  EXPECT_EQ(kb.Take(), key::kDel);

  kb.RestoreAliases(middle);  // the form leaves
  kb.Press(key::kF9);
  kb.Press(key::kF1);
  EXPECT_EQ(kb.Take(), key::kIns);
  EXPECT_EQ(kb.Take(), key::kHelp);

  kb.RestoreAliases(outer);  // the table leaves
  EXPECT_EQ(kb.Aliases(), KeyAliases::ProgramDefaults());
}

TEST(KeyboardTest, AliasScopePutsTheCallersAliasesBackOnEveryWayOut) {
  Keyboard kb;
  kb.RestoreAliases(KeyAliases::ProgramDefaults());
  auto screen = [&kb](bool leave_early) {
    AliasScope scope(kb);
    kb.SetAlias(key::kF7, key::kEnter);
    if (leave_early) return;
    kb.RemoveAlias(key::kF2);
  };
  for (bool early : {true, false}) {
    screen(early);
    EXPECT_EQ(kb.Aliases(), KeyAliases::ProgramDefaults()) << early;
  }
}

TEST(KeyboardTest, BufferKeepsOrderAndRefusesWhenFull) {
  Keyboard kb;
  // The digits make the order visible: the oldest keys, '0' and '1', must come out first.
  for (std::size_t i = 0; i < Keyboard::kCapacity; ++i)
    ASSERT_TRUE(kb.Press(static_cast<KeyCode>('0' + i % 10)));
  EXPECT_FALSE(kb.Press('x'));
  // Take returns 0 for an empty buffer, so a key of 0 is refused even when there is room.
  EXPECT_FALSE(Keyboard().Press(0));
  EXPECT_EQ(kb.Waiting(), Keyboard::kCapacity);
  EXPECT_EQ(kb.Take(), '0');
  EXPECT_EQ(kb.Take(), '1');
  kb.Flush();
  EXPECT_FALSE(kb.HasKey());
}

}  // namespace
}  // namespace qp::ui
