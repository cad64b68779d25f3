// The check printing setup screen: its completion rules and refusals, a run of the
// household's checks handed to the delivery, the test form key and the shifts form.

#include "print/check_printing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "household.h"
#include "print/delivery.h"
#include "testing/headless_program.h"
#include "ui/help.h"
#include "ui/keys.h"
#include "ui/screen_check.h"

namespace qp::print {
namespace {

using namespace ui::key;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::string Golden(const std::string& name) {
  return ReadAll(std::string(QP_SOURCE_DIR) + "/tests/print/golden/" + name + ".prn");
}

// Screen cells of the setup screen's fields (the window's top left is row 7, column 15).
struct Cell {
  int row, col;
  bool operator==(const Cell&) const = default;
};
constexpr Cell kStyle{10, 36}, kAccount{11, 34}, kDate{12, 49}, kFirst{13, 38}, kLast{13, 58},
    kAnswer{14, 48}, kTrailing{14, 49};
constexpr int kRefusalRow = 18;  // the line below the window

// The household's ledger, opened as the running program would, with the report run on
// the screen and a delivery that records what it was given.
class CheckPrintingTest : public HouseholdTest {
 protected:
  // Also starts a case again on a household of its own.
  void SetUp() override {
    hp.reset();
    Fresh();
    runs = 0;
    delivered.clear();
    Household();
    CloseLedger();
    hp = std::make_unique<testing::HeadlessProgram>(Dir());
    hp->p.variables.TempFileName = "TPM4711.TMP";
    hp->p.variables.ActiveAccount = 1;
    hp->settings.config_dir = Dir() + "/config";
    // The program's own run on the screen, counted; the delivery records the bytes.
    printing.run_on_screen = [this](app::Program& p, const ReportRunner& run,
                                    const Delivery& deliver) {
      ++runs;
      return RunReportScreen(p, run, deliver);
    };
    printing.deliver = [this](app::Program&, const std::string& file) {
      delivered.push_back(ReadAll(file));
    };
  }

  bool Run() {
    return hp->Run([this](app::Program& p) { CheckPrintingSetup(p, printing); });
  }
  Cell Cursor() const { return {hp->term.cursor_row(), hp->term.cursor_col()}; }
  std::string Refusal() const { return hp->term.Text(kRefusalRow, 1, 80); }
  // kNone stands for a pause: keys typed ahead during a run are taken by the run.
  void Keys(const std::vector<ui::KeyCode>& keys) {
    for (ui::KeyCode k : keys) k == kNone ? hp->term.Wait(10) : hp->term.Key(k);
  }
  // Type 1 or 2, account 1, the checks' date, range 0 to 9999, up to the answer.
  void UpToTheAnswer(char style) {
    hp->term.Type(std::string(1, style)).Key(kEnter).Key(kEnter);
    hp->term.Type("03/13/26").Key(kEnter).Key(kEnter).Type("9999").Key(kEnter);
  }

  std::unique_ptr<testing::HeadlessProgram> hp;
  CheckPrinting printing;
  int runs = 0;
  std::vector<std::string> delivered;
};

TEST_F(CheckPrintingTest, CompletionRules) {
  struct Case {
    const char* what;
    std::vector<ui::KeyCode> keys;  // from entry
    Cell at;                        // where the cursor stands then
    int beeps;
  };
  const Case cases[] = {
      {"type 3 cannot be left", {'3', kEnter}, kStyle, 1},
      {"type 4 cannot be left", {'4', kEnter}, kStyle, 1},
      {"no type cannot be left", {kEnter, kEnter}, kStyle, 1},
      {"type 1 is taken", {'1', kEnter}, kAccount, 0},
      {"type 2 is taken", {'2', kEnter}, kAccount, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Keys(c.keys);
    EXPECT_FALSE(Run());
    EXPECT_EQ(Cursor(), c.at);
    EXPECT_EQ(static_cast<int>(hp->speaker.beeps().size()), c.beeps);
  }

  struct Walk {
    const char* what;
    std::vector<ui::KeyCode> keys;  // after type 1 and Enter
    Cell at;
    int beeps;
  };
  const Walk walks[] = {
      {"an account on file goes on to the date", {kEnter}, kDate, 0},
      {"account 0 is taken without a lookup", {'0', kEnter}, kDate, 0},
      {"Up on the account goes back to the type", {kUp}, kStyle, 0},
      {"the date is taken as typed", {kEnter, kEnter}, kFirst, 0},
      {"up to CheckNo is taken as typed", {kEnter, kEnter, kEnter, '5', kEnter}, kAnswer, 0},
      {"F2 stops at the answer, and anything but Y keeps it", {F(2), 'N', kEnter}, kAnswer, 2},
      {"Y prints and waits on the last field",
       {kEnter, kEnter, kEnter, kEnter, 'Y', kEnter},
       kTrailing,
       0},
      {"from there Up goes back for another run",
       {kEnter, kEnter, kEnter, kEnter, 'Y', kEnter, kNone, kUp},
       kAnswer,
       0},
  };
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.what);
    SetUp();
    hp->term.Type("1").Key(kEnter);
    Keys(w.keys);
    EXPECT_FALSE(Run());
    EXPECT_EQ(Cursor(), w.at);
    EXPECT_EQ(static_cast<int>(hp->speaker.beeps().size()), w.beeps);
  }

  SetUp();  // Enter on the last field leaves, and the screen printed once
  hp->term.Type("1").Key(kEnter);
  Keys({kEnter, kEnter, kEnter, kEnter, 'Y', kEnter, kNone, kEnter});
  EXPECT_TRUE(Run());
  EXPECT_EQ(runs, 1);
}

TEST_F(CheckPrintingTest, EachFieldRefusesWhatItCannotTake) {
  struct Case {
    const char* what;
    std::vector<ui::KeyCode> keys;  // from entry
    Cell at;
    const char* said;
    bool beeps = true;
  };
  const Case cases[] = {
      {"a type that does not print", {'3', kEnter}, kStyle, "Check type 1 or 2"},
      {"an account not on file, the list left",
       {'1', kEnter, '7', kEnter, kEsc},
       kAccount,
       "Account 7 is not on file",
       false},
      {"no such date",
       {'1', kEnter, kEnter, '1', '3', '/', '4', '5', '/', '2', '6', kEnter},
       kDate,
       "Date must be"},
      {"a fifth digit of a check number",
       {'1', kEnter, kEnter, kEnter, '1', '2', '3', '4', '5'},
       kFirst,
       ""},
      {"a letter in a check number", {'1', kEnter, kEnter, kEnter, kEnter, 'x', kEnter}, kLast, ""},
      {"the printer not ready",
       {'1', kEnter, kEnter, kEnter, kEnter, kEnter, 'n', kEnter},
       kAnswer,
       "Type Y when the printer is ready"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Keys(c.keys);
    EXPECT_FALSE(Run());
    EXPECT_EQ(Cursor().row, c.at.row);
    EXPECT_EQ(!hp->speaker.beeps().empty(), c.beeps);
    EXPECT_NE(Refusal().find(c.said), std::string::npos) << Refusal();
    EXPECT_EQ(runs, 0);
  }
}

TEST_F(CheckPrintingTest, UnknownAccountOpensTheListOnTheNearestOne) {
  hp->term.Type("1").Key(kEnter).Type("4").Key(kEnter);
  hp->term.Key(kEnter);  // the list stands on account 5, the one after 4
  EXPECT_FALSE(Run());
  EXPECT_EQ(hp->p.variables.ActiveAccount, 5);
  EXPECT_EQ(hp->term.Text(11, 37, 12), "Holiday Fund");
  EXPECT_EQ(Cursor(), kDate);
}

TEST_F(CheckPrintingTest, ARunOfBothTypesDeliversTheirForms) {
  for (char style : {'1', '2'}) {
    SCOPED_TRACE(style);
    SetUp();
    UpToTheAnswer(style);
    hp->term.Type("Y").Key(kEnter);
    EXPECT_FALSE(Run());
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], Golden(style == '1' ? "WALLET1" : "WALLET2"));
    EXPECT_FALSE(ReportFileExists());
  }
}

TEST_F(CheckPrintingTest, EscDuringTheRunCancelsItAndTheScreenStays) {
  UpToTheAnswer('1');
  hp->term.Type("Y").Key(kEnter).Key(kEsc);  // waiting when the run polls the keyboard
  EXPECT_FALSE(Run());
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(delivered.empty());
  EXPECT_FALSE(ReportFileExists());
  EXPECT_EQ(Cursor(), kTrailing);
}

TEST_F(CheckPrintingTest, AnotherRunKeepsAccountDateAndAnswerButNotTypeOrRange) {
  UpToTheAnswer('2');
  hp->term.Type("Y").Key(kEnter).Wait(10).Key(kEnter);
  ASSERT_TRUE(Run());
  // Entered again: type 2 and the range must be given again, the rest is proposed.
  hp->term.Type("2").Key(kEnter).Key(kEnter).Key(kEnter).Type("2002").Key(kEnter);
  hp->term.Type("2002").Key(kEnter).Key(kEnter);
  EXPECT_FALSE(Run());
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(hp->p.variables.CheckDate, CheckDay());
  EXPECT_LT(delivered[1].size(), delivered[0].size());  // one check of the three
  EXPECT_NE(delivered[1].find("Evergreen Mutual"), std::string::npos);
  EXPECT_EQ(delivered[1].find("City Power"), std::string::npos);
}

TEST_F(CheckPrintingTest, TestFormKeyPrintsTheChosenTypesTestForm) {
  struct Case {
    const char* what;
    std::vector<ui::KeyCode> keys;
    const char* golden;  // nullptr: refused
  };
  const Case cases[] = {
      {"no type chosen yet", {kTestFormKey}, nullptr},
      {"type 3", {'3', kTestFormKey}, nullptr},
      {"type 2 just typed", {'2', kTestFormKey}, "WALLET2-TEST"},
      {"type 1 on a later field", {'1', kEnter, kEnter, kTestFormKey}, "WALLET1-TEST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Keys(c.keys);
    EXPECT_FALSE(Run());
    if (c.golden == nullptr) {
      EXPECT_EQ(runs, 0);
      EXPECT_EQ(hp->speaker.beeps().size(), 1u);
    } else {
      ASSERT_EQ(delivered.size(), 1u);
      EXPECT_EQ(delivered[0], Golden(c.golden));
    }
  }
}

TEST_F(CheckPrintingTest, ShiftsAreSavedAndMoveTheNextForms) {
  // Type 2 chosen: the shifts form opens on type 2's rows; then a test form.
  hp->term.Type("2").Key(kShiftsKey).Type("3").Key(kEnter).Type("4").Key(kEnter);
  hp->term.Key(kTestFormKey);
  EXPECT_FALSE(Run());
  CheckShiftsFile file(hp->p.file_system, hp->settings.config_dir);
  EXPECT_EQ(file.Load().shifts, (CheckShifts{{0, 0}, {3, 4}}));
  Printed shifted;
  shifted.outcome = RunTestForm(CheckStyle::kStyle2, {3, 4}, Target(&shifted));
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0], shifted.bytes);

  // Opened again, the form shows what was saved.
  hp->term.Key(kShiftsKey);
  EXPECT_FALSE(Run());
  EXPECT_EQ(hp->term.Text(14, 41, 1) + hp->term.Text(14, 54, 1), "00");
  EXPECT_EQ(hp->term.Text(15, 41, 1) + hp->term.Text(15, 54, 1), "34");
}

TEST_F(CheckPrintingTest, ARowShiftTheFormCannotHoldIsRefusedAndNotSaved) {
  // Type 1's form has room for 5 rows at its foot: 7 would print as 5, so it is refused
  // where it is typed, and the shift saved is the one typed over it.
  const int most = MaxRowShift(CheckStyle::kStyle1);
  ASSERT_LT(most, kMaxShift);
  hp->term.Type("1").Key(kShiftsKey).Type(std::to_string(most + 2)).Key(kEnter);
  EXPECT_FALSE(Run());
  EXPECT_EQ(Cursor(), (Cell{14, 41}));  // still on type 1's rows
  EXPECT_NE(hp->term.Dump().find("Rows down: 0 to " + std::to_string(most)), std::string::npos);
  hp->term.Type("1").Key(kShiftsKey).Type(std::to_string(most + 2)).Key(kEnter);
  hp->term.Type(std::to_string(most)).Key(kEnter).Key(kF2);
  EXPECT_FALSE(Run());
  CheckShiftsFile file(hp->p.file_system, hp->settings.config_dir);
  EXPECT_EQ(file.Load().shifts, (CheckShifts{{most, 0}, {0, 0}}));
}

// What the shifts form and its help say the rows may be is what the form takes.
TEST_F(CheckPrintingTest, TheShiftsFormAndItsHelpGiveTheRowsTheFormTakes) {
  const int most = MaxRowShift(CheckStyle::kStyle1);
  ASSERT_EQ(MaxRowShift(CheckStyle::kStyle2), most);
  const std::string range = "0 to " + std::to_string(most);

  const auto help = ui::HelpFile::Load(QP_HELP_FILE);
  ASSERT_TRUE(help.has_value());
  const ui::HelpTopic* topic = help->Find("CHKSHIFT");
  ASSERT_NE(topic, nullptr);
  std::string rows_line, text;
  for (const std::string& line : topic->lines) {
    if (line.find("Rows down") != std::string::npos) rows_line = line;
    text += line + "\n";
  }
  EXPECT_NE(rows_line.find(range), std::string::npos) << rows_line;
  for (int rows = most + 1; rows <= kMaxShift; ++rows)  // no row shift the form refuses
    EXPECT_EQ(text.find(std::to_string(rows) + " to " + std::to_string(kMaxShift)),
              std::string::npos)
        << text;

  hp->term.Type("1").Key(kShiftsKey);
  EXPECT_FALSE(Run());
  const std::string heading = hp->term.Text(11, 19, 44);
  EXPECT_NE(heading.find("Rows down " + range), std::string::npos) << hp->term.Dump();
}

TEST_F(CheckPrintingTest, ADamagedShiftsFileIsToldOnceAndPrintsWithoutShifts) {
  ASSERT_TRUE(hp->p.file_system.MakeDirectory(hp->settings.config_dir).ok());
  std::ofstream(hp->settings.config_dir + "/checks.conf") << "style1.rows=2\nstyle9=1\n";
  hp->term.Type("1").Key(kTestFormKey);
  EXPECT_FALSE(Run());  // waiting in the message window
  EXPECT_NE(hp->term.Dump().find("checks.conf is damaged (line 2): printing without shifts"),
            std::string::npos);
  // The message window taken away, a second test form: no second message waits.
  hp->term.Type("1").Key(kTestFormKey).Key(kEnter).Wait(10).Key(kTestFormKey);
  EXPECT_FALSE(Run());
  EXPECT_EQ(hp->term.Dump().find("checks.conf is damaged"), std::string::npos);
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[0], Golden("WALLET1-TEST"));
  EXPECT_EQ(delivered[1], Golden("WALLET1-TEST"));
}

TEST_F(CheckPrintingTest, ClickedChoiceChoosesTheType) {
  hp->term.Click(10, 41);  // the choice "2" at window column 27
  EXPECT_FALSE(Run());
  EXPECT_EQ(hp->term.Text(kStyle.row, kStyle.col, 1), "2");  // the type field
  EXPECT_EQ(Cursor(), kAccount);
  hp->term.Click(10, 43);  // "3" is shown but does not print
  EXPECT_FALSE(Run());
  EXPECT_EQ(Cursor(), kStyle);
}

}  // namespace
}  // namespace qp::print

namespace qp::print {
namespace {

TEST(CheckPrintingScreensTest, LaidOutSoundlyWithTheirHelp) {
  testing::HeadlessProgram hp;
  CheckSetup setup(hp.p);
  CheckShifts shifts;
  const CheckPrinting printing;
  for (const ui::ScreenLayout& l : {ui::LayoutOf(CheckPrintingScreen(hp.p, setup, printing)),
                                    ui::LayoutOf(CheckShiftsScreen(hp.p, setup, shifts))})
    for (const std::string& fault : ui::CheckScreen(l)) ADD_FAILURE() << fault;
  const auto help = ui::HelpFile::Load(QP_HELP_FILE);
  ASSERT_TRUE(help.has_value());
  for (const char* topic : {"WHATDATE", "CHKSHIFT"}) {
    ASSERT_TRUE(help->Has(topic)) << topic;
    for (const std::string& line : help->Find(topic)->lines)
      EXPECT_LE(line.size(), std::size_t(ui::kHelpWidth)) << line;
  }
}

}  // namespace
}  // namespace qp::print
