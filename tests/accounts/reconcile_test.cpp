// The reconciliation list on a headless program: what it lists and how, the tag keys
// and Shift-clicks, marking postings cleared one at a time and all at once, and what it
// never does (add, delete, touch a balance).

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "accounts/reconcile.h"
#include "posting_fixture.h"

namespace qp::accounts {
namespace {

constexpr int kFirstRow = 5;   // screen row of the list's first row
constexpr int kClearCol = 65;  // the X column
constexpr int kTagCol = 78;    // the tag mark
constexpr uint8_t kTagMark = 251;

std::string Padded(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

class ReconcileTest : public PostingTest {
 protected:
  // Files a posting of `account` on day `day` of March 2026 (a withdrawal when `payto`
  // is given, else a deposit from `from`); returns its record number.
  uint32_t Post(int16_t account, int day, const std::string& payto, double amount,
                const std::string& from = {}, int32_t check = 0) {
    data::PostitRecord po;
    po.ACTNO = account;
    po.POSTDATE = data::DayNumber(2026, 3, day);
    po.PAYTO = payto;
    po.FROM = from;
    po.AMTPOST = amount;
    po.CHECKNO = check;
    EXPECT_TRUE(PostNew(hp.p.ledger, po, po.POSTDATE, 1).ok());
    return hp.p.ledger.POSTIT.Position();
  }
  // `n` withdrawals of account 1, one a day from 1 March.
  std::vector<uint32_t> Withdrawals(int n, int16_t account = 1) {
    std::vector<uint32_t> out;
    for (int i = 1; i <= n; ++i) out.push_back(Post(account, i, "Payee " + std::to_string(i), i));
    return out;
  }
  // Opens the list on `account`; then the keys given after this.
  void Open(int16_t account) { hp.term.Type(std::to_string(account)).Key(kEnter); }
  bool RunList() { return hp.Run(ReconcileList); }
  // The list used again and again in one run, until the script ends.
  void RunUses() {
    EXPECT_FALSE(hp.Run([](app::Program& p) {
      for (;;) ReconcileList(p);
    }));
  }

  int ScreenRow(int row) const { return kFirstRow + row - 1; }
  bool Tagged(int row) const { return hp.term.CharAt(ScreenRow(row), kTagCol) == kTagMark; }
  std::string Clear(int row) const { return hp.term.Text(ScreenRow(row), kClearCol, 1); }
  int Bar() const {
    for (int r = 1; r <= 16; ++r)
      if (hp.term.AttrAt(ScreenRow(r), 3) == 112) return r;
    return 0;
  }
  std::string ClearOnFile(uint32_t recno) {
    EXPECT_TRUE(hp.p.ledger.POSTIT.Get(recno).ok());
    return hp.p.ledger.PO.CLEAR.str();
  }
  app::PostingTags& Tags() { return hp.p.variables.TagList; }
};

TEST_F(ReconcileTest, ListsTheAccountsPostingsInDateOrderUnderItsNameAndBalance) {
  Post(1, 9, "", 1500, "Acme Widget Corporation X");
  Post(2, 5, "Other account", 1);
  Post(1, 2, "Grocer", 25.5, "", 42);
  Post(1, 9, "Power Co", 1234.5, "", 1043);  // the same date: after the deposit filed first
  Post(2, 1, "Other account", 2);
  hp.p.ledger.PO.ACTNAME = "Savings";  // the buffer's name is not the heading's
  Open(1);
  EXPECT_FALSE(RunList());
  struct Row {
    const char *date, *check, *payto, *from, *amount;
  };
  const Row rows[] = {
      {"03/02/26", "  42", "Grocer", "", "      25.50 "},
      {"03/09/26", "    ", "", "Acme Widget Corporatio", "   1,500.00 "},
      {"03/09/26", "1043", "Power Co", "", "   1,234.50 "},
  };
  for (int r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    const Row& want = rows[r - 1];
    const int row = ScreenRow(r);
    EXPECT_EQ(hp.term.Text(row, 2, 8), want.date) << hp.term.Dump();
    EXPECT_EQ(hp.term.Text(row, 11, 4), want.check);
    EXPECT_EQ(hp.term.Text(row, 16, 25), Padded(want.payto, 25));
    EXPECT_EQ(hp.term.Text(row, 42, 23), Padded(want.from, 23));
    EXPECT_EQ(hp.term.Text(row, 66, 12), want.amount);
    EXPECT_FALSE(Tagged(r));
  }
  EXPECT_EQ(hp.term.Text(ScreenRow(4), 2, 77), std::string(77, ' '));  // account 2 skipped
  EXPECT_EQ(hp.term.Text(2, 5, 19), "Reconcile Account#:");
  EXPECT_EQ(hp.term.Text(2, 25, 20), "Household           ");
  EXPECT_EQ(hp.term.Text(2, 52, 22), "Balance:" + std::string(7, ' ') + "340.00 ");
  EXPECT_EQ(hp.term.Text(3, 65, 15), "X $Amount   Tag");
  EXPECT_EQ(hp.term.Text(1, 66, 9), "F7 Key to");
  EXPECT_EQ(hp.term.Text(1, 76, 4), "Exit");
  EXPECT_EQ(hp.term.Text(23, 32, 5), "Alt-M");
  EXPECT_EQ(hp.term.Text(25, 2, 7), "F1=Help");
}

TEST_F(ReconcileTest, TagKeysWalkDownAndAltMMarksTheTaggedLeavingTagsAndBalance) {
  const std::vector<uint32_t> rec = Withdrawals(5);
  const int64_t balance = Balance(1);
  const std::vector<data::PostitRecord> before = Postings();
  // Each tag key acts on the bar's row and moves the bar on: rows 1, 2 and 4 end up
  // tagged (were the bar to stay, Grey* would take row 1's tag off again).
  Open(1);
  hp.term.Key(kGreyPlus).Key(kGreyStar).Key(kDown).Type("+").Key(kGreyMinus);
  hp.term.Key(Alt('M'));
  EXPECT_FALSE(RunList());
  EXPECT_EQ(Tags().entries(), (std::vector<uint32_t>{rec[0], rec[1], rec[3]}));
  for (int r = 1; r <= 5; ++r) {
    SCOPED_TRACE(r);
    const bool tagged = r == 1 || r == 2 || r == 4;
    EXPECT_EQ(Tagged(r), tagged) << hp.term.Dump();
    EXPECT_EQ(Clear(r), tagged ? "X" : " ");
    data::PostitRecord want = before[static_cast<size_t>(r - 1)];
    if (tagged) want.CLEAR = "X";
    EXPECT_EQ(Postings()[static_cast<size_t>(r - 1)], want);
  }
  EXPECT_EQ(Bar(), 1);  // Grey- on the last row of a short page went on to row 1
  EXPECT_EQ(Balance(1), balance);
}

TEST_F(ReconcileTest, EnterMarksThePostingUnderTheBarAndABlankTakesItBack) {
  struct Case {
    const char* what;
    const char* on_file;
    std::vector<std::string> typed;  // in the one-line form; "<Esc>" leaves it
    const char* after;
  };
  const Case cases[] = {
      {"X proposed and accepted", "", {""}, "X"},
      {"a blank over the X", "X", {" "}, ""},
      {"another mark typed", "", {"?"}, "?"},
      {"left with Esc", "", {"<Esc>"}, ""},
  };
  const std::vector<uint32_t> rec = Withdrawals(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(hp.p.ledger.POSTIT.Get(rec[1]).ok());
    hp.p.ledger.PO.CLEAR = c.on_file;
    ASSERT_TRUE(hp.p.ledger.POSTIT.Put().ok());
    const std::vector<data::PostitRecord> before = Postings();
    Open(1);
    hp.term.Key(kDown).Key(kEnter);
    for (const std::string& t : c.typed) {
      if (t == "<Esc>") {
        hp.term.Key(kEsc);
      } else {
        if (!t.empty()) hp.term.Type(t);
        hp.term.Key(kEnter);
      }
    }
    EXPECT_FALSE(RunList());
    EXPECT_EQ(Clear(2), std::string(*c.after ? c.after : " ")) << hp.term.Dump();
    std::vector<data::PostitRecord> want = before;
    want[1].CLEAR = c.after;
    EXPECT_EQ(Postings(), want);  // only the mark changed, the balance neither
    EXPECT_EQ(Balance(1), 10000 - 300);
    EXPECT_EQ(Bar(), 2);
  }
}

TEST_F(ReconcileTest, TheFormOpenedToAddOrDeleteClosesAndInsAndDelChangeNothing) {
  Withdrawals(2);
  const std::vector<data::PostitRecord> before = Postings();
  Open(1);
  hp.term.Key(kIns).Key(kDel).Key(kDown).Key(kDel);
  EXPECT_FALSE(RunList());
  EXPECT_EQ(Postings(), before);
  EXPECT_EQ(Bar(), 2) << hp.term.Dump();
  for (ui::RecordAction mode : {ui::RecordAction::kAdd, ui::RecordAction::kDelete}) {
    SCOPED_TRACE(static_cast<int>(mode));
    ASSERT_TRUE(hp.p.ledger.POSTIT.Get(1).ok());
    EXPECT_TRUE(hp.Run([mode](app::Program& p) { EXPECT_FALSE(ClearingForm(p, mode, 5)); }));
    EXPECT_EQ(Postings(), before);
  }
}

TEST_F(ReconcileTest, TagsStayAcrossUsesAndAccountsUntilAltUForgetsThemAll) {
  Withdrawals(2, 1);
  Withdrawals(2, 2);
  Open(1);
  hp.term.Key(kGreyPlus).Key(kEsc);
  Open(2);
  hp.term.Key(kDown).Key(kGreyPlus).Key(kEsc);
  Open(1);
  RunUses();
  EXPECT_EQ(Tags().size(), 2u);
  EXPECT_TRUE(Tagged(1)) << hp.term.Dump();  // kept from the first use
  EXPECT_FALSE(Tagged(2));
  Open(1);
  hp.term.Key(Alt('U'));
  RunUses();
  EXPECT_TRUE(Tags().empty());
  EXPECT_FALSE(Tagged(1));
}

// Alt-F toggles this account's postings and keeps other accounts' tags; Alt-T makes the
// tags this account's postings alone.
TEST_F(ReconcileTest, AltFTogglesTheAccountAltTTagsItAlone) {
  const std::vector<uint32_t> mine = Withdrawals(3, 1);
  const std::vector<uint32_t> other = Withdrawals(2, 2);
  Tags().Add(other[1]);
  Open(1);
  hp.term.Key(kGreyPlus).Key(Alt('F'));
  EXPECT_FALSE(RunList());
  EXPECT_EQ(Tags().entries(), (std::vector<uint32_t>{mine[1], mine[2], other[1]}));
  EXPECT_FALSE(Tagged(1)) << hp.term.Dump();
  EXPECT_TRUE(Tagged(2));
  EXPECT_TRUE(Tagged(3));
  Open(1);
  hp.term.Key(Alt('T'));
  EXPECT_FALSE(RunList());
  EXPECT_EQ(Tags().entries(), mine);
  EXPECT_TRUE(Tagged(1));
}

TEST_F(ReconcileTest, ShiftClickTogglesTheClickedRowAndTheBarStaysThere) {
  Withdrawals(3);
  struct Step {
    const char* what;
    int row;  // screen row clicked
    bool shift;
    int bar;
    std::vector<bool> tagged;
  };
  const Step steps[] = {
      {"Shift on row 2", ScreenRow(2), true, 2, {false, true, false}},
      {"again at once: no double click", ScreenRow(2), true, 2, {false, false, false}},
      {"a plain click", ScreenRow(3), false, 3, {false, false, false}},
      {"Shift below the last row", ScreenRow(9), true, 3, {false, false, false}},
      {"Shift on row 1", ScreenRow(1), true, 1, {true, false, false}},
  };
  // Each run replays the clicks up to its step on a fresh list with no tags; clicks
  // apart by more than the double-click time unless they follow at once.
  for (size_t n = 0; n < std::size(steps); ++n) {
    const Step& s = steps[n];
    SCOPED_TRACE(s.what);
    Tags().Clear();
    Open(1);
    for (size_t i = 0; i <= n; ++i) {
      if (i != 1) hp.term.Wait(300);
      hp.term.Click(steps[i].row, 30, ui::MouseButton::kLeft, steps[i].shift);
    }
    EXPECT_FALSE(RunList());
    EXPECT_EQ(Bar(), s.bar) << hp.term.Dump();
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(Tagged(r), s.tagged[static_cast<size_t>(r - 1)]) << r;
  }
  EXPECT_EQ(Postings()[0].CLEAR.str(), "");  // no click opened the clearing form
}

TEST_F(ReconcileTest, AClickOnAKeyNamedOnTheScreenActsAsThatKey) {
  Withdrawals(2);
  // "Alt-M" in the second help line marks the tagged posting.
  Open(1);
  hp.term.Key(kGreyPlus).Click(23, 34);
  EXPECT_FALSE(RunList());
  EXPECT_EQ(Clear(1), "X") << hp.term.Dump();
  // "Alt-S=Statement balance" on the frame asks for the statement's balance.
  Open(1);
  hp.term.Click(24, 62).Type("5").Key(kEnter);
  EXPECT_FALSE(RunList());
  EXPECT_EQ(hp.term.Text(23, 29, 11), " Statement:") << hp.term.Dump();
  EXPECT_EQ(hp.p.variables.StatementBalance[1], 500);
  // The statement's figures now cover the help lines: a click on the figure where
  // "Alt-M" stood marks nothing.
  Open(1);
  hp.term.Key(kDown).Key(kGreyPlus).Click(23, 34);
  EXPECT_FALSE(RunList());
  EXPECT_NE(Clear(2), "X") << hp.term.Dump();
}

TEST_F(ReconcileTest, AnAccountWithoutPostingsShowsTheEmptyTableMessage) {
  Withdrawals(2, 1);
  Open(4);
  EXPECT_FALSE(RunList());
  int row = 0, col = 0;
  EXPECT_TRUE(hp.term.Find(ui::kEmptyNoAdd, &row, &col)) << hp.term.Dump();
  // Behind the message, the heading names the account chosen and its balance.
  EXPECT_EQ(hp.term.Text(2, 25, 20), "Holiday             ");
  EXPECT_EQ(hp.term.Text(2, 52, 22), "Balance:" + std::string(8, ' ') + "70.00 ");
  Open(4);
  hp.term.Key(kIns);
  EXPECT_TRUE(RunList());  // any key leaves, Ins too: nothing is added here
  EXPECT_EQ(Postings().size(), 2u);
}

TEST_F(ReconcileTest, MarkingPassesOverATaggedPostingDeletedSinceAndKeepsTheTags) {
  const std::vector<uint32_t> rec = Withdrawals(3);
  Tags().AddAll(rec);
  ASSERT_TRUE(hp.p.ledger.POSTIT.Get(rec[1]).ok());
  ASSERT_TRUE(RemovePosting(hp.p.ledger, rec[1], hp.p.ledger.PO).ok());
  const MarkOutcome m = MarkTagged(hp.p);
  EXPECT_TRUE(m.status.ok());
  EXPECT_FALSE(m.stopped);
  EXPECT_EQ(m.marked, 2u);
  EXPECT_EQ(ClearOnFile(rec[0]), "X");
  EXPECT_EQ(ClearOnFile(rec[2]), "X");
  EXPECT_EQ(Tags().size(), 3u);
}

TEST_F(ReconcileTest, DeletingATaggedPostingTakesItsTagSoAPostingFiledInItsPlaceIsNot) {
  const std::vector<uint32_t> rec = Withdrawals(2);
  Tags().AddAll(rec);
  HeldPosting held;
  ASSERT_TRUE(hp.p.ledger.POSTIT.Get(rec[0]).ok());
  held.before = hp.p.ledger.PO;
  held.recno = rec[0];
  ASSERT_TRUE(DeleteHeldPosting(hp.p, held).ok());
  EXPECT_EQ(Tags().entries(), std::vector<uint32_t>{rec[1]});
}

TEST_F(ReconcileTest, EscDuringALongMarkingStopsItWithEveryPostingWhole) {
  ASSERT_TRUE(hp.p.ledger.Begin().ok());
  const std::vector<uint32_t> rec = Withdrawals(2500);
  ASSERT_TRUE(hp.p.ledger.Commit().ok());
  const std::vector<data::PostitRecord> before = Postings();
  Tags().AddAll(rec);
  // Esc arrives while the marking looks for keys, after about 1 600 postings.
  int polls = 0;
  hp.term.set_on_poll([&] {
    if (++polls == 1600) hp.term.Key(kEsc);
  });
  Open(1);
  hp.term.Key(Alt('M'));
  EXPECT_FALSE(RunList());  // still in the list: the Esc stopped only the marking
  hp.Reopen();
  const std::vector<data::PostitRecord> after = Postings();
  ASSERT_EQ(after.size(), before.size());
  size_t marked = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    data::PostitRecord want = before[i];
    if (after[i].CLEAR.str() == "X") want.CLEAR = "X", ++marked;
    ASSERT_EQ(after[i], want) << i;
    ASSERT_EQ(after[i].CLEAR.str() == "X", i < marked) << i;  // in tag order, no gap
  }
  EXPECT_GT(marked, 1000u);
  EXPECT_LT(marked, 2500u);
  EXPECT_EQ(Tags().size(), 2500u);
  EXPECT_EQ(Balance(1), 10000 - 2500 * 2501 / 2 * 100);
}

}  // namespace
}  // namespace qp::accounts

namespace qp::accounts {
namespace {

// The statement strip's figures as the screen shows them.
struct Figures {
  std::string cleared, tagged, once, difference;
  bool operator==(const Figures&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Figures& f) {
  return os << f.cleared << " | " << f.tagged << " | " << f.once << " | " << f.difference;
}

TEST_F(ReconcileTest, StatementFiguresFollowEveryTagAndMarkingToADifferenceOfNothing) {
  Post(1, 1, "", 100, "Opening Balance");
  Post(1, 2, "Grocer", 10.10);
  Post(1, 3, "Power Co", 20);
  Post(1, 4, "Garage", 30.25);
  Post(1, 5, "", 50, "Salary");  // after the statement
  struct Step {
    const char* what;
    std::function<void(testing::HeadlessTerminal&)> keys;
    Figures after;
  };
  const Step steps[] = {
      {"the statement's balance given", [](auto& t) { t.Key(Alt('S')).Type("39.65").Key(kEnter); },
       {"0.00", "0.00", "0.00", "39.65"}},
      {"the opening balance tagged", [](auto& t) { t.Key(kGreyPlus); },
       {"0.00", "100.00", "100.00", "(60.35)"}},
      {"the grocer tagged", [](auto& t) { t.Key(kGreyStar); },
       {"0.00", "89.90", "89.90", "(50.25)"}},
      {"and untagged again", [](auto& t) { t.Key(kUp).Key(kGreyMinus); },
       {"0.00", "100.00", "100.00", "(60.35)"}},
      {"all tagged", [](auto& t) { t.Key(Alt('T')); }, {"0.00", "89.65", "89.65", "(50.00)"}},
      {"all turned round", [](auto& t) { t.Key(Alt('F')); }, {"0.00", "0.00", "0.00", "39.65"}},
      {"the first four tagged",
       [](auto& t) { t.Key(kHome).Key(kGreyPlus).Key(kGreyPlus).Key(kGreyPlus).Key(kGreyPlus); },
       {"0.00", "39.65", "39.65", "0.00"}},
      {"marked", [](auto& t) { t.Key(Alt('M')); }, {"39.65", "0.00", "39.65", "0.00"}},
  };
  // Each run replays the steps up to its own on the list of the account, from no tags,
  // marks or statement.
  const std::vector<data::PostitRecord> unmarked = Postings();
  for (size_t n = 0; n < std::size(steps); ++n) {
    SCOPED_TRACE(steps[n].what);
    Tags().Clear();
    hp.p.variables.StatementBalance.clear();
    for (size_t r = 0; r < unmarked.size(); ++r) {
      hp.p.ledger.PO = unmarked[r];
      ASSERT_TRUE(hp.p.ledger.POSTIT.Get(static_cast<uint32_t>(r + 1)).ok());
      hp.p.ledger.PO = unmarked[r];
      ASSERT_TRUE(hp.p.ledger.POSTIT.Put().ok());
    }
    Open(1);
    for (size_t i = 0; i <= n; ++i) steps[i].keys(hp.term);
    EXPECT_FALSE(RunList());
    auto figure = [this](int row, int col) {
      std::string t = hp.term.Text(row, col, 14);
      t.erase(0, t.find_first_not_of(' '));
      t.erase(t.find_last_not_of(' ') + 1);
      return t;
    };
    const Figures shown{figure(22, 11), figure(22, 51), figure(23, 15), figure(23, 66)};
    EXPECT_EQ(shown, steps[n].after) << hp.term.Dump();
  }
  // Left and opened again, the figures come from the file: the same.
  Open(1);
  EXPECT_FALSE(RunList());
  EXPECT_EQ(hp.term.Text(23, 54, 26), " Difference:" + std::string(9, ' ') + "0.00 ");
  EXPECT_EQ(hp.term.Text(23, 3, 12), "Once marked:");
}

TEST_F(ReconcileTest, WithoutAStatementBalanceTheHelpLinesShow) {
  Withdrawals(1);
  hp.p.variables.StatementBalance[2] = 100;  // another account's
  Open(1);
  EXPECT_FALSE(RunList());
  EXPECT_EQ(hp.term.Text(22, 2, 9), "1. Press ");
  EXPECT_EQ(hp.term.Text(23, 2, 9), "2. When t");
}

}  // namespace
}  // namespace qp::accounts
