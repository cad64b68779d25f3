// Where a finished report goes: the menu, the disk file and printer dialogs and the
// viewer, run headless over a report file on disk.

#include "print/print_destination.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fixture/stand_in.h"
#include "platform/environment.h"
#include "platform/pc_charset.h"
#include "refusing_env.h"
#include "testing/fake_command_runner.h"
#include "testing/headless_program.h"
#include "testing/temp_dir.h"
#include "ui/screen_check.h"
#include "ui/text_viewer.h"

namespace qp::print {
namespace {

using namespace ui::key;
using fixture::ReadWholeFile;
using testing::FakeCommandRunner;
using testing::HeadlessProgram;

// Box rules in PC bytes, line feed + carriage return line ends, a form feed per page.
const std::string kReport = "\r\xC9\xCD\xCD\xBB Caf\x82\n\r\tAmount\n\rPage 1\f\xC4\xC4 two\n\rPage 2\f";

// Screen positions of the dialogs' parts.
constexpr int kMenuNoteRow = 17;
constexpr int kNameRow = 7, kNameCol = 24;      // the disk file dialog
constexpr int kCopyOkRow = 10, kCopyOkCol = 26;
constexpr int kCopyCancelRow = 13, kCopyCancelCol = 39;
constexpr int kCopyAreaRow = 15;
constexpr int kCopiesRow = 5, kCopiesCol = 48;  // the printer dialog
constexpr int kLptMarkCol = 25, kComMarkCol = 46, kFirstPortRow = 9;
constexpr int kPrintOkRow = 15, kPrintOkCol = 26;
constexpr int kPrintAreaRow = 20;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class DestinationTest : public ::testing::Test {
 protected:
  explicit DestinationTest(data::Env* env = nullptr) : hp(testing::Storage::kOnDisk, env) {
    hp.settings.start_dir = start.path();
    WriteFile(report, kReport);
  }

  // Runs the destination menu on the report; false when the script ran out first
  // (a dialog still open on the screen).
  bool Deliver() {
    return hp.Run([this](app::Program& p) { PrintDestination(p, report); });
  }
  void SetEnvironment(std::map<std::string, std::string> values) {
    hp.settings.environment = platform::FixedEnvironment(std::move(values));
  }
  std::string Row(int row) { return hp.term.Line(row); }
  bool Shows(const std::string& text) {
    int r = 0, c = 0;
    return hp.term.Find(text, &r, &c);
  }

  testing::TempDir start;  // the directory the program was started in
  HeadlessProgram hp;
  const std::string report = hp.dir + "/TPM0042.TMP";
};

TEST(PortGroupTest, EachArrowChoosesThePortItLeadsTo) {
  using enum Port;
  const struct {
    Port from;
    ui::KeyCode key;
    std::optional<Port> to;
  } cases[] = {
      {kLpt1, kDown, kLpt2}, {kLpt3, kDown, kLpt1}, {kLpt1, kUp, kLpt3},   {kLpt2, kUp, kLpt1},
      {kCom1, kUp, kCom4},   {kCom4, kDown, kCom1}, {kCom3, kDown, kCom4}, {kCom2, kUp, kCom1},
      {kLpt1, kRight, kCom1}, {kLpt2, kLeft, kCom2}, {kLpt3, kRight, kCom3},
      {kCom1, kLeft, kLpt1},  {kCom3, kRight, kLpt3}, {kCom4, kLeft, kCom4}, {kCom4, kRight, kCom4},
      {kLpt2, kHome, std::nullopt}, {kCom2, 'x', std::nullopt}, {kLpt1, kPgDn, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PortAfterKey(c.from, c.key), c.to)
        << InfoFor(c.from).name << " key " << c.key;
}

TEST(DestinationLayoutTest, EveryScreenFitsItsWindow) {
  HeadlessProgram hp;
  DestinationRun run;
  for (const ui::ScreenLayout& l :
       {ui::LayoutOf(DestinationMenuScreen(hp.p, run)), ui::LayoutOf(CopyDialogScreen(hp.p, run)),
        ui::LayoutOf(PrinterDialogScreen(hp.p, run))})
    EXPECT_EQ(ui::CheckScreen(l), std::vector<std::string>{}) << l.name;
}

TEST_F(DestinationTest, LeavingTheMenuAtOnceDeliversNothing) {
  hp.term.Key('x');  // no such item: the menu waits
  EXPECT_FALSE(Deliver());
  int legend_row = 0, legend_col = 0;
  ASSERT_TRUE(hp.term.Find("Esc=cancel", &legend_row, &legend_col)) << hp.term.Dump();
  const struct {
    const char* how;
    std::function<void(testing::HeadlessTerminal&)> leave;
  } ways[] = {
      {"Esc", [](testing::HeadlessTerminal& t) { t.Key(kEsc); }},
      {"F7", [](testing::HeadlessTerminal& t) { t.Key(F(7)); }},
      {"right button", [](testing::HeadlessTerminal& t) { t.Click(12, 40, ui::MouseButton::kRight); }},
      {"the legend's Esc", [&](testing::HeadlessTerminal& t) { t.Click(legend_row, legend_col); }},
  };
  for (const auto& w : ways) {
    w.leave(hp.term);
    EXPECT_TRUE(Deliver()) << w.how << "\n" << hp.term.Dump();
  }
  EXPECT_TRUE(hp.commands.runs.empty());
  EXPECT_TRUE(Entries(start.path()).empty());
  EXPECT_EQ(ReadWholeFile(report), kReport);
}

TEST_F(DestinationTest, ThreeCopiesToLpt2AreOneLpJobAndThePortStaysChosen) {
  SetEnvironment({{"DI2000_LPT2", "office"}});
  std::string spooled;
  hp.commands.on_run = [&spooled](const std::vector<std::string>& argv) {
    spooled = ReadWholeFile(argv.back());
  };
  // The menu starts on Disk File: Down to Printer. Three copies, Down to LPT2, Enter.
  hp.term.Key(kDown).Key(kEnter).Type("3").Key(kEnter).Key(kDown).Key(kEnter);
  EXPECT_FALSE(Deliver());
  ASSERT_EQ(hp.commands.runs.size(), 1u);
  const std::vector<std::string>& lp = hp.commands.runs[0];
  ASSERT_EQ(lp.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(lp.begin(), lp.end() - 1),
            (std::vector<std::string>{"lp", "-d", "office", "-n", "3", "--"}));
  EXPECT_EQ(spooled, platform::PcTextToUtf8(kReport));
  EXPECT_FALSE(std::filesystem::exists(lp.back()));  // the spooler's copy went again
  EXPECT_NE(Row(kMenuNoteRow).find("Sent 3 copies to office"), std::string::npos) << hp.term.Dump();
  EXPECT_EQ(hp.p.variables.PrintPortFlags, FlagsChoosing(Port::kLpt2));

  // The next report: one copy again, LPT2 still chosen, the cursor on its mark.
  hp.term.Key('p').Key(kEnter);
  EXPECT_FALSE(Deliver());
  EXPECT_EQ(hp.term.Text(kCopiesRow, kCopiesCol, 3), "  1");
  EXPECT_EQ(hp.term.Text(kFirstPortRow + 1, kLptMarkCol, 3), "(*)");
  EXPECT_EQ(hp.term.Text(kFirstPortRow, kLptMarkCol, 3), "( )");
  EXPECT_EQ(hp.term.cursor_row(), kFirstPortRow + 1);

  // Enter in the port group prints at once and closes the dialog.
  hp.term.Key('p').Key(kEnter).Key(kEnter);
  EXPECT_FALSE(Deliver());
  ASSERT_EQ(hp.commands.runs.size(), 2u);
  EXPECT_EQ(hp.commands.runs[1][4], "1");
  EXPECT_TRUE(Shows("Direct the report output to:")) << hp.term.Dump();
}

TEST_F(DestinationTest, Lpt1WithoutAVariablePrintsOnTheDefaultPrinter) {
  hp.term.Key('P').Key(kEnter).Key(kEnter).Key(kEsc);
  EXPECT_TRUE(Deliver());
  ASSERT_EQ(hp.commands.runs.size(), 1u);
  EXPECT_EQ(std::vector<std::string>(hp.commands.runs[0].begin(), hp.commands.runs[0].end() - 1),
            (std::vector<std::string>{"lp", "-n", "1", "--"}));
}

TEST_F(DestinationTest, ADevicePortChosenWithTheMouseGetsTheReportsBytes) {
  const std::string device = start.File("printer");
  WriteFile(device, "");
  SetEnvironment({{"DI2000_COM2", device}});
  // Two copies; a click on COM2's mark, then on the word OK.
  hp.term.Key('P').Type("2").Key(kEnter).Click(kFirstPortRow + 1, kComMarkCol)
      .Click(kPrintOkRow, kPrintOkCol).Key(kEsc);
  EXPECT_TRUE(Deliver()) << hp.term.Dump();
  EXPECT_EQ(ReadWholeFile(device), kReport + kReport);
  EXPECT_EQ(hp.p.variables.PrintPortFlags, FlagsChoosing(Port::kCom2));
  EXPECT_TRUE(hp.commands.runs.empty());
}

TEST_F(DestinationTest, EnterOnAPortClickedAtOncePrintsThere) {
  SetEnvironment({{"DI2000_LPT3", "office"}});
  hp.term.Key('P').Click(kFirstPortRow + 2, kLptMarkCol + 1).Key(kEnter).Key(kEsc);
  EXPECT_TRUE(Deliver()) << hp.term.Dump();
  ASSERT_EQ(hp.commands.runs.size(), 1u);
  EXPECT_EQ(hp.commands.runs[0][2], "office");
}

TEST_F(DestinationTest, KeysMoveBetweenCopiesPortsAndButtonsWithoutPrinting) {
  constexpr int kCancelRow = 18;
  const struct {
    const char* what;
    std::vector<ui::KeyCode> keys;  // after the dialog has opened on the copies
    int row;                        // where the cursor stands then
  } cases[] = {
      {"Enter goes to the ports", {kEnter}, kFirstPortRow},
      {"Tab from the ports to OK", {kEnter, kTab}, kPrintOkRow},
      {"Tab past Cancel round to the copies", {kEnter, kTab, kTab, kTab}, kCopiesRow},
      {"Shift-Tab from the ports", {kEnter, kDown, kShiftTab}, kCopiesRow},
      {"Esc from the ports", {kEnter, kRight, kEsc}, kCopiesRow},
      {"Shift-Tab from Cancel", {kEnter, kTab, kTab, kShiftTab}, kPrintOkRow},
      {"letters are ignored in the ports", {kEnter, kUp, 'x', kHome}, kFirstPortRow + 2},
      {"Down on Cancel", {kEnter, kTab, kDown}, kCancelRow},
  };
  for (const auto& c : cases) {
    hp.p.variables.PrintPortFlags.clear();  // LPT1
    hp.term.Key('P');
    for (ui::KeyCode k : c.keys) hp.term.Key(k);
    EXPECT_FALSE(Deliver()) << c.what;
    EXPECT_EQ(hp.term.cursor_row(), c.row) << c.what << "\n" << hp.term.Dump();
  }
  EXPECT_TRUE(hp.commands.runs.empty());
  EXPECT_TRUE(hp.speaker.beeps().empty());
}

TEST_F(DestinationTest, APrintingThatFailsStaysInTheDialogAndSaysWhy) {
  const struct {
    const char* what;
    std::map<std::string, std::string> env;
    platform::CommandResult answer;
    size_t runs;
    std::string message;
  } cases[] = {
      {"no variable", {}, FakeCommandRunner::Exited(0), 0,
       "LPT2 has no printer: set DI2000_LPT2 to a CUPS queue or a device"},
      {"lp refuses", {{"DI2000_LPT2", "nowhere"}},
       FakeCommandRunner::Exited(1, "lp: Error - The printer or class does not exist.\n"), 1,
       "lp: Error - The printer or class does not exist."},
      {"no lp", {{"DI2000_LPT2", "office"}}, FakeCommandRunner::NotStarted(ENOENT, "No such file"), 1,
       "Cannot print: lp is not installed"},
  };
  for (const auto& c : cases) {
    HeadlessProgram fresh(testing::Storage::kOnDisk);
    fresh.settings.environment = platform::FixedEnvironment(c.env);
    fresh.commands.result = c.answer;
    WriteFile(fresh.dir + "/TPM0042.TMP", kReport);
    // LPT2, Enter in the port group; then OK.
    fresh.term.Key('P').Key(kEnter).Key(kDown).Key(kEnter);
    const std::string path = fresh.dir + "/TPM0042.TMP";
    EXPECT_FALSE(fresh.Run([&path](app::Program& p) { PrintDestination(p, path); })) << c.what;
    EXPECT_NE(fresh.term.Line(kPrintAreaRow).find(c.message), std::string::npos)
        << c.what << "\n" << fresh.term.Dump();
    EXPECT_EQ(fresh.term.cursor_row(), kCopiesRow) << c.what;  // back on the copies
    EXPECT_EQ(fresh.speaker.beeps().size(), 1u) << c.what;
    EXPECT_EQ(fresh.commands.runs.size(), c.runs) << c.what;
    for (const std::string& name : Entries(fresh.dir))
      EXPECT_EQ(name.find(".utf8"), std::string::npos) << c.what << ": " << name;
  }
}

TEST_F(DestinationTest, DiskFileRefusesABlankNameAndKeepsTheNameForTheRun) {
  hp.term.Key(kEnter).Key(kEnter);  // Disk File; Enter on the blank name
  EXPECT_FALSE(Deliver());
  EXPECT_EQ(hp.speaker.beeps().size(), 1u);
  EXPECT_NE(Row(kCopyAreaRow).find("Type the name of the file"), std::string::npos) << hp.term.Dump();
  EXPECT_EQ(hp.term.cursor_row(), kNameRow);

  hp.term.Key(kEnter).Type("june.txt").Key(kEnter).Key(kEnter);  // to OK; OK copies and closes
  EXPECT_FALSE(Deliver());
  EXPECT_EQ(ReadWholeFile(start.File("june.txt")), kReport);
  EXPECT_NE(Row(kMenuNoteRow).find("Copied to " + start.File("june.txt")), std::string::npos)
      << hp.term.Dump();

  // The next report: the name is offered as it was; a click on OK copies once more, a
  // click on Cancel leaves without copying.
  hp.term.Key('d');
  EXPECT_FALSE(Deliver());
  EXPECT_EQ(hp.term.Text(kNameRow, kNameCol, 8), "june.txt");
  WriteFile(start.File("june.txt"), "older");
  hp.term.Key('d').Click(kCopyOkRow, kCopyOkCol);
  EXPECT_FALSE(Deliver());
  EXPECT_EQ(ReadWholeFile(start.File("june.txt")), kReport);
  WriteFile(start.File("june.txt"), "older");
  hp.term.Key('D').Click(kCopyCancelRow, kCopyCancelCol).Key(kEsc);
  EXPECT_TRUE(Deliver()) << hp.term.Dump();
  EXPECT_EQ(ReadWholeFile(start.File("june.txt")), "older");
  EXPECT_EQ(Entries(start.path()), std::vector<std::string>{"june.txt"});
}

TEST_F(DestinationTest, DiskFileNeverReplacesTheBooksOwnFiles) {
  // Started in the data folder, as the program run directly is: a name typed there
  // must not land on the books, their keys, the journal or a report in the making.
  hp.settings.start_dir = hp.dir;
  const struct {
    std::string typed, file;
  } cases[] = {
      {"BAL.dat", "BAL.dat"},
      {hp.dir + "/POSTIT.dat", "POSTIT.dat"},
      {hp.dir + "/./ACCTS.key", "ACCTS.key"},
      {"JOURNAL.wal", "JOURNAL.wal"},
      {"  TPM0007.TMP", "TPM0007.TMP"},
      {"POSTIT.BLD", "POSTIT.BLD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string path = hp.dir + "/" + c.file;
    const bool existed = std::filesystem::exists(path);
    const std::string before = existed ? ReadWholeFile(path) : "";
    hp.speaker.clear();
    hp.term.Key('D').Type(c.typed).Key(kEnter).Key(kEnter);
    EXPECT_FALSE(Deliver());
    EXPECT_EQ(std::filesystem::exists(path), existed);
    if (existed) {
      EXPECT_TRUE(ReadWholeFile(path) == before);  // (not shown: the bytes of a data file)
    }
    EXPECT_NE(Row(kCopyAreaRow).find(c.file + " is one of the books' own files"), std::string::npos)
        << hp.term.Dump();
    EXPECT_EQ(hp.speaker.beeps().size(), 1u);
    EXPECT_EQ(hp.term.cursor_row(), kNameRow);
  }
  // Any other name in the data folder is the user's to choose.
  hp.term.Key('D').Type("june.txt").Key(kEnter).Key(kEnter);
  EXPECT_FALSE(Deliver());
  EXPECT_EQ(ReadWholeFile(hp.dir + "/june.txt"), kReport);
}

// The disk under the program, made before it: a folder "locked" that refuses files.
struct LockedFolder {
  data::PosixEnv posix;
  testing::TempDir locked_parent;
  RefusingEnv refusing{&posix, locked_parent.File("locked")};
};

class CopyFailureTest : protected LockedFolder, public DestinationTest {
 protected:
  CopyFailureTest() : DestinationTest(&refusing) {}
};

TEST_F(CopyFailureTest, ACopyThatFailsStaysInTheDialogAndWritesNothing) {
  std::filesystem::create_directory(locked_parent.File("locked"));
  const std::string full = start.File("june.txt");
  const struct {
    const char* what;
    std::string typed;
    int64_t space;
    std::string message;
  } cases[] = {
      {"a folder that refuses", locked_parent.File("locked") + "/june.txt", -1,
       "Cannot write a file in " + locked_parent.File("locked") + ": Permission denied"},
      {"a full disk", "june.txt", 20, "Cannot write " + full + ": disk full"},
  };
  for (const auto& c : cases) {
    refusing.SetSpaceLeft(c.space);
    hp.speaker.clear();
    hp.term.Key('D').Type(c.typed).Key(kEnter).Key(kEnter);
    EXPECT_FALSE(Deliver()) << c.what;
    const std::string area = Row(kCopyAreaRow) + Row(kCopyAreaRow + 1);
    EXPECT_NE(area.find(c.message.substr(0, 40)), std::string::npos) << c.what << "\n" << hp.term.Dump();
    EXPECT_EQ(hp.speaker.beeps().size(), 1u) << c.what;
    EXPECT_EQ(hp.term.cursor_row(), kNameRow) << c.what;
  }
  refusing.SetSpaceLeft(-1);
  EXPECT_TRUE(Entries(start.path()).empty());
  EXPECT_TRUE(Entries(locked_parent.File("locked")).empty());
}

// 2000 pages of 60 lines: "Line 7 of page 1234".
std::string LongReport(int pages) {
  std::string r = "\r";
  for (int page = 1; page <= pages; ++page) {
    for (int line = 1; line <= 60; ++line)
      r += "Line " + std::to_string(line) + " of page " + std::to_string(page) + "\n\r";
    r += "\f";
  }
  return r;
}

TEST_F(DestinationTest, TheViewerPagesAndSearchesALongReport) {
  WriteFile(report, LongReport(2000));
  hp.term.Key('S');
  EXPECT_FALSE(Deliver());
  EXPECT_EQ(hp.term.Text(1, 1, 16), "Line 1 of page 1");
  EXPECT_NE(Row(24).find("Page 1  Line 1"), std::string::npos) << Row(24);

  hp.term.Key('S').Key(kPgDn).Key(kPgDn);  // lines 47 to 60, the page break, page 2
  EXPECT_FALSE(Deliver());
  EXPECT_EQ(hp.term.Text(1, 1, 17), "Line 47 of page 1");
  EXPECT_NE(Row(15).find("End of page 1"), std::string::npos) << hp.term.Dump();
  EXPECT_EQ(hp.term.Text(16, 1, 16), "Line 1 of page 2");

  hp.term.Key('S').Key('/').Type("line 12 of page 1500").Key(kEnter);
  EXPECT_FALSE(Deliver());
  int row = 0, col = 0;
  ASSERT_TRUE(hp.term.Find("Line 12 of page 1500", &row, &col)) << hp.term.Dump();
  EXPECT_EQ(hp.term.AttrAt(row, col), ui::kViewerMatchAttr);
  EXPECT_NE(Row(24).find("Page 1500"), std::string::npos) << Row(24);
  EXPECT_TRUE(hp.speaker.beeps().empty());

  // n: the next place of "line 1 of page 7" is in "Line 1 of page 70".
  hp.term.Key('S').Key('/').Type("line 1 of page 7").Key(kEnter).Key('n');
  EXPECT_FALSE(Deliver());
  EXPECT_NE(Row(24).find("Page 70 "), std::string::npos) << Row(24);
  hp.term.Key('S').Key('/').Type("line 61").Key(kEnter);
  EXPECT_FALSE(Deliver());
  EXPECT_NE(Row(24).find("Not found: line 61"), std::string::npos) << Row(24);
  EXPECT_EQ(hp.speaker.beeps().size(), 1u);

  hp.term.Key('S').Key(kEnd);
  EXPECT_FALSE(Deliver());
  EXPECT_TRUE(Shows("Line 60 of page 2000")) << hp.term.Dump();
  hp.term.Key('S').Key(kEnd).Key(kHome).Key(kEsc);  // back to the menu
  EXPECT_FALSE(Deliver());
  EXPECT_TRUE(Shows("Direct the report output to:")) << hp.term.Dump();
}

// A click anywhere on a key of the viewer's legend, its key name included, does what
// the key does.
TEST_F(DestinationTest, TheViewersLegendKeysActWhereverTheyAreClicked) {
  struct Case {
    const char* label;  // as the legend writes it
    const char* shown;  // what the click then shows
    int row = 0, col = 0;
  };
  Case cases[] = {{"/=Find", "Search for:"},
                  {"n=Next", "Press / to search first"},
                  {"Esc=Return", "Direct the report output to:"}};
  hp.term.Key('S');
  EXPECT_FALSE(Deliver());
  for (Case& c : cases) ASSERT_TRUE(hp.term.Find(c.label, &c.row, &c.col)) << hp.term.Dump();
  for (const Case& c : cases) {
    for (int i = 0; i < static_cast<int>(std::string_view(c.label).size()); ++i) {
      SCOPED_TRACE(std::string(c.label) + " at " + std::to_string(i));
      hp.term.Key('S').Click(c.row, c.col + i);
      EXPECT_FALSE(Deliver());
      EXPECT_TRUE(Shows(c.shown)) << hp.term.Dump();
    }
  }
}

}  // namespace
}  // namespace qp::print
