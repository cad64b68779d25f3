/*
 * Checks the editing of one input field, key by key, with no screen or keyboard involved. Start
 * loads a value and puts the cursor at its beginning, then each call to Key changes the text,
 * moves the cursor, ends the input or turns the key away, and its outcome says which. Text,
 * cursor, modified flag and terminator are read back afterwards. A freshly started value is
 * replaced by the first character typed, unless an editing key has come before it.
 */
#include "ui/field_editor.h"

#include <gtest/gtest.h>

namespace qp::ui {
namespace {

using namespace key;

// Keys: printable characters as themselves; the editing keys by code.
std::vector<KeyCode> Keys(std::initializer_list<KeyCode> keys) {
  return keys;
}
std::vector<KeyCode> Chars(const std::string& s) {
  std::vector<KeyCode> out;
  // Going through unsigned char keeps bytes above 127 from becoming negative key codes.
  for (unsigned char c : s) out.push_back(c);
  return out;
}
std::vector<KeyCode> Join(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct EditCase {
  const char* what;
  int width;
  std::string start;
  std::vector<KeyCode> keys;
  std::string text;  // after the keys
  int cursor;
};

TEST(FieldEditorTest, KeysEditTheText) {
  // Editing begins in insert mode. With "ac", Right moves the cursor from 0 to 1 and 'b' goes in
  // there, giving "abc" with the cursor at 2. A full field turns further characters away, except
  // that a field one character wide takes each new key in place of the old one.
  const EditCase cases[] = {
      {"first character replaces the value", 8, "OLD", Chars("ab"), "ab", 2},
      {"an editing key first keeps it", 8, "OLD", Join(Keys({kEnd}), Chars("ab")), "OLDab", 5},
      {"insert in the middle", 8, "ac", Join(Keys({kRight}), Chars("b")), "abc", 2},
      {"overwrite after Ins", 8, "abc", Join(Keys({kIns}), Chars("XY")), "XYc", 2},
      {"Backspace deletes before", 8, "abc", Keys({kEnd, kBackspace}), "ab", 2},
      {"Del deletes at the cursor", 8, "abc", Keys({kHome, kDel}), "bc", 0},
      {"Backspace at the start does nothing", 8, "abc", Keys({kHome, kBackspace}), "abc", 0},
      // A number shown right-aligned: a Backspace that removes nothing keeps it replaceable.
      {"Backspace first removes nothing", 2, " 5", Join(Keys({kBackspace}), Chars("2")), "2", 1},
      {"Left stops at the start", 8, "abc", Keys({kLeft, kLeft}), "abc", 0},
      {"Right may go into blanks", 8, "a", Join(Keys({kRight, kRight}), Chars("c")), "a c", 3},
      {"full field refuses more", 3, "", Chars("abcd"), "abc", 3},
      {"full field refuses an insert", 3, "abc", Join(Keys({kHome}), Chars("x")), "abc", 0},
      {"Backspace on a full field takes the last", 3, "abc", Keys({kEnd, kBackspace}), "ab", 2},
      {"answer: each key replaces", 1, "N", Chars("YN"), "N", 1},
      {"Home after typing", 8, "", Join(Chars("bc"), Join(Keys({kHome}), Chars("a"))), "abc", 1},
  };
  for (const auto& c : cases) {
    // Each case needs its own editor because the widths differ, and no insert mode or cursor can
    // carry over.
    FieldEditor ed(c.width);
    ed.Start(c.start);
    for (KeyCode k : c.keys) ed.Key(k);
    EXPECT_EQ(ed.text(), c.text) << c.what;
    EXPECT_EQ(ed.cursor(), c.cursor) << c.what;
  }
}

TEST(FieldEditorTest, RefusedKeysAreReportedAndLeaveTheFieldUnchanged) {
  FieldEditor ed(2);
  ed.Start("");
  EXPECT_EQ(ed.Key('a'), EditOutcome::kChanged);
  EXPECT_EQ(ed.Key('b'), EditOutcome::kChanged);
  EXPECT_EQ(ed.Key('c'), EditOutcome::kRefused);
  EXPECT_EQ(ed.text(), "ab");
  // A character with no room is refused, while a key the editor has no use for is ignored; the two
  // outcomes must stay distinct.
  EXPECT_EQ(ed.Key(kF9), EditOutcome::kIgnored);
}

TEST(FieldEditorTest, EnterAndTheNamedKeysEndTheInput) {
  FieldEditor ed(5);
  // Enter is not in this list and still ends the input. Up ends it only because it is named here;
  // Down, which is not named, is ignored in a field of one row.
  ed.SetTerminators({kEsc, kCtrlEnter, kUp});
  const std::pair<KeyCode, EditOutcome> cases[] = {
      {kEnter, EditOutcome::kEnded},     {kEsc, EditOutcome::kEnded},
      {kCtrlEnter, EditOutcome::kEnded}, {kUp, EditOutcome::kEnded},
      {kCtrlEsc, EditOutcome::kIgnored}, {kDown, EditOutcome::kIgnored},
  };
  for (auto [k, outcome] : cases) {
    ed.Start("x");
    EXPECT_EQ(ed.Key(k), outcome) << k;
    // The ignored keys come after ones that ended the input, so this also shows that an earlier
    // terminator does not linger.
    EXPECT_EQ(ed.terminator(), outcome == EditOutcome::kEnded ? k : kNone) << k;
  }
}

TEST(FieldEditorTest, UpAndDownMoveWithinARowsField) {
  // Four columns by three rows lay the text out as "abcd", "efgh" and "ij". Home and End work on
  // the cursor's row, so End on the last row stops at column 2, and Home on the middle row goes to
  // its column 0, not to the start of the field.
  FieldEditor ed(4, 3);
  ed.Start("abcdefghij");
  const std::tuple<KeyCode, int, int> steps[] = {
      {kUp, 0, 0},                                                                // top row: stays
      {kDown, 1, 0}, {kRight, 1, 1}, {kDown, 2, 1}, {kDown, 2, 1}, {kEnd, 2, 2},  // after "ij"
      {kUp, 1, 2},   {kHome, 1, 0},
  };
  for (auto [k, row, col] : steps) {
    ed.Key(k);
    EXPECT_EQ(ed.cursor_row(), row) << k;
    EXPECT_EQ(ed.cursor_col(), col) << k;
  }
  EXPECT_FALSE(ed.modified());
}

TEST(FieldEditorTest, TextWrapsAcrossRowsWhenInserting) {
  FieldEditor ed(3, 2);
  ed.Start("abcde");
  // Home keeps the value from being replaced by 'x'. The insert then pushes "c" from the first row
  // into the second and fills all 3 * 2 = 6 places, so 'y' is refused rather than dropping the
  // last character.
  ed.Key(kHome);
  EXPECT_EQ(ed.Key('x'), EditOutcome::kChanged);
  EXPECT_EQ(ed.Display(), "xabcde");
  EXPECT_EQ(ed.Key('y'), EditOutcome::kRefused);
}

TEST(FieldEditorTest, PasswordShowsOneAsteriskPerCharacter) {
  FieldEditor ed(6, 1, /*masked=*/true);
  ed.Start("");
  for (KeyCode k : Chars("pw d")) ed.Key(k);
  // The typed space is masked too, and the two unused places stay blank; text() still gives the
  // real characters.
  EXPECT_EQ(ed.Display(), "****  ");
  EXPECT_EQ(ed.text(), "pw d");
}

TEST(FieldEditorTest, ModifiedOnlyAfterTyping) {
  FieldEditor ed(5);
  ed.Start("abc");
  ed.Key(kEnd);
  ed.Key(kIns);
  EXPECT_FALSE(ed.modified());
  ed.Key(kBackspace);
  EXPECT_TRUE(ed.modified());
  ed.Start("abc");
  EXPECT_FALSE(ed.modified());
  // Ins had switched to overwriting, so this shows that Start brings insert mode back along with
  // clearing the modified flag.
  EXPECT_TRUE(ed.insert_mode());
}

}  // namespace
}  // namespace qp::ui
