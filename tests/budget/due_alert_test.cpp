// The due-date alert: which items it announces, its tune and its counter.

#include <gtest/gtest.h>

#include "budget_fixture.h"
#include "data/dates.h"
#include "ui/keys.h"

namespace qp::budget {
namespace {

// The alert window stands at screen row 1, column 26: item i's due day on row
// 7 + 2i, its name below, both at column 28.
std::vector<std::string> Announced(const testing::HeadlessTerminal& term) {
  std::vector<std::string> out;
  for (int i = 0; i < kAlertItems; ++i) {
    const std::string due = term.Text(7 + 2 * i, 28, 2);
    if (due == "  ") break;
    std::string name = term.Text(8 + 2 * i, 28, 25);
    out.push_back(due + " " + name.erase(name.find_last_not_of(' ') + 1));
  }
  return out;
}

TEST_F(BudgetTest, TheAlertAnnouncesTheItemsDueTomorrow) {
  struct Item {
    const char* name;
    int16_t due;
  };
  struct Case {
    const char* what;
    int month, day;
    std::vector<Item> items;
    std::vector<std::string> announced;
  };
  const std::vector<Item> ten_on_the_5th = {{"A", 5}, {"B", 5}, {"C", 5}, {"D", 5}, {"E", 5},
                                            {"F", 5}, {"G", 5}, {"H", 5}, {"I", 5}, {"J", 5}};
  const Case cases[] = {
      {"31 January: day 1", 1, 31, {{"Phone", 31}, {"Rent", 1}, {"Water", 2}}, {"01 Rent"}},
      {"30 April: day 1, never the 31st", 4, 30, {{"Phone", 31}, {"Rent", 1}}, {"01 Rent"}},
      {"28 February of a common year", 2, 28, {{"Rent", 1}, {"Leap", 29}}, {"01 Rent"}},
      {"mid-month",
       6,
       15,
       {{"Gas", 16}, {"Nothing due", 0}, {"Power", 16}},
       {"16 Gas", "16 Power"}},
      {"more than eight: the first eight",
       5,
       4,
       ten_on_the_5th,
       {"05 A", "05 B", "05 C", "05 D", "05 E", "05 F", "05 G", "05 H"}},
  };
  for (const Case& c : cases) {
    Fresh();
    for (const Item& i : c.items) AddItem(i.name, i.due);
    hp->p.clock.SetToday(data::DayNumber(1991, c.month, c.day));
    EXPECT_TRUE(ItemsDueTomorrow(hp->p)) << c.what;
    EXPECT_FALSE(Run(DueDateAlert)) << c.what;  // waits for its key
    EXPECT_EQ(Announced(hp->term), c.announced) << c.what << "\n" << hp->term.Dump();
  }
}

TEST_F(BudgetTest, AnItemWithoutADueDayIsNeverDue) {
  AddItem("No day", 0);
  for (int day = 1; day <= 31; ++day) {
    hp->p.clock.SetToday(data::DayNumber(1991, 1, day));
    EXPECT_FALSE(ItemsDueTomorrow(hp->p)) << day;
  }
}

TEST_F(BudgetTest, TheAlertBeepsCountsDownAndGoesOnAfterOneKey) {
  AddItem("Rent", 1);
  hp->p.clock.SetToday(data::DayNumber(1991, 1, 31));
  hp->term.Key('x');
  EXPECT_TRUE(Run(DueDateAlert));
  EXPECT_EQ(hp->speaker.beeps(), (std::vector<testing::Beep>{{100, 25}, {200, 25}, {300, 25}}));
  // The counter's last value, shown as a time of day: 600 lowered once a step for 300
  // steps, the stored time 300 being 2.99 seconds after midnight.
  EXPECT_EQ(hp->term.Text(4, 47, 8), "00:00:02") << hp->term.Dump();
  EXPECT_EQ(hp->term.Text(23, 28, 16), "Press enter when");
}

}  // namespace
}  // namespace qp::budget
