/*
 * Checks that CheckScreen reports a fault in a screen layout exactly once and with the expected
 * words. Each case spoils a fresh sound layout in one way and expects one message, or none where
 * the change is allowed. Areas are top, left, bottom and right with both ends included, so {8, 35,
 * 8, 59} is reported as 1x25.
 */
#include "ui/screen_check.h"

#include <gtest/gtest.h>

namespace qp::ui {
namespace {

// A deposit-like form: a 10x50 window at row 5, column 10 (rows 5..14, columns
// 10..59), with two fields.
ScreenLayout Sound() {
  ScreenLayout s;
  s.name = "FORM";
  s.window = {5, 10, 14, 59};
  s.fields = {{"PostDate", {7, 23, 7, 30}}, {"DepositFrom", {8, 23, 8, 47}}};
  s.texts = {{"Date Posted:", {7, 11, 7, 22}}};
  return s;
}

struct FaultCase {
  const char* what;
  void (*spoil)(ScreenLayout&);
  std::string fault;  // expected text, empty for none
};

TEST(ScreenCheckTest, FindsEachKindOfFault) {
  const FaultCase cases[] = {
      {"sound", [](ScreenLayout&) {}, ""},
      {"overlap",
       [](ScreenLayout& s) {
         // PostDate ends in column 30, where this field now starts; one shared column is already
         // an overlap.
         s.fields[1].at = {7, 30, 7, 34};
       },
       "FORM: field PostDate overlaps field DepositFrom"},
      {"field past the right border",
       [](ScreenLayout& s) {
         // Column 59 is the right border itself, so a field must end at 58 or before.
         s.fields[1].at = {8, 35, 8, 59};
       },
       "FORM: field DepositFrom (row 8, column 35, 1x25) is not inside its window"},
      {"field on the border",
       [](ScreenLayout& s) {
         s.fields[0].at = {5, 23, 5, 30};
       },
       "FORM: field PostDate (row 5, column 23, 1x8) is not inside its window"},
      {"text outside",
       [](ScreenLayout& s) {
         s.texts[0].at = {7, 9, 7, 20};
       },
       "FORM: text Date Posted: (row 7, column 9, 1x12) is not inside its window"},
      {"title on the top border",
       [](ScreenLayout& s) {
         s.border_texts = {{"TITLE", {5, 20, 5, 24}}};
       },
       ""},
      {"foot line on the bottom border",
       [](ScreenLayout& s) {
         s.border_texts = {{"FOOT", {14, 11, 14, 14}}};
       },
       ""},
      {"border text over a corner",
       [](ScreenLayout& s) {
         // The text reaches the corner in column 59, which border texts must leave free.
         s.border_texts = {{"TITLE", {5, 55, 5, 59}}};
       },
       "FORM: text TITLE (row 5, column 55, 1x5) is not on its window's border"},
      {"border text off the border rows",
       [](ScreenLayout& s) {
         s.border_texts = {{"TITLE", {6, 20, 6, 24}}};
       },
       "FORM: text TITLE (row 6, column 20, 1x5) is not on its window's border"},
      {"window off the screen", [](ScreenLayout& s) { s.window.bottom = 26; },
       "FORM: window (row 5, column 10, 22x50) is not inside the 80x25 screen"},
      {"menu items on one row",
       [](ScreenLayout& s) {
         // The items do not touch, as they take columns 12 to 31 and 35 to 54, but a menu row may
         // hold one item only.
         s.menu_items = {{"1-Set date", {6, 12, 6, 31}}, {"2-Set name", {6, 35, 6, 54}}};
       },
       "FORM: menu items 1-Set date and 2-Set name share row 6"},
  };
  for (const auto& c : cases) {
    // Built anew for each case: damage left from an earlier one would break the count of exactly
    // one fault.
    ScreenLayout s = Sound();
    c.spoil(s);
    const auto faults = CheckScreen(s);
    if (c.fault.empty()) {
      EXPECT_TRUE(faults.empty()) << c.what << ": " << (faults.empty() ? "" : faults[0]);
    } else {
      ASSERT_EQ(faults.size(), 1u) << c.what;
      EXPECT_EQ(faults[0], c.fault) << c.what;
    }
  }
}

TEST(ScreenCheckTest, UnframedWindowsUseTheirEdges) {
  ScreenLayout s;
  s.name = "BACKUP";
  s.window = {1, 1, 25, 80};
  s.framed = false;
  s.fields = {{"PostAnswer", {6, 74, 6, 74}}, {"Edge", {25, 80, 25, 80}}};
  EXPECT_TRUE(CheckScreen(s).empty());
  // With a frame, Edge lies on the corner at row 25, column 80 and is the one fault; PostAnswer is
  // still inside.
  s.framed = true;
  EXPECT_EQ(CheckScreen(s).size(), 1u);
}

}  // namespace
}  // namespace qp::ui
