// The run from start-up to the end: the data files checked on an empty directory, the
// temporary file name, the exit confirmation and the backup question.

#include "shell/start_up.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "shell/program_exit.h"
#include "shell_fixture.h"
#include "ui/screen_check.h"
#include "ui/stop_box.h"

namespace qp::shell {
namespace {

using namespace ui::key;
namespace fs = std::filesystem;

// Records the status lines of the file check; quits at a stop box.
class RecordingFileCheck : public app::FileCheckScreen {
 public:
  void OpenStatusLine(uint8_t) override {}
  void ShowStatusLine(const std::string& line) override { lines.push_back(line); }
  void CloseStatusLine() override {}
  // Answering quit each time lets the run end by itself; a test that gives bad files needs no keys
  // for a stop box.
  StopChoice ShowStopBox(const std::string& message) override {
    stops.push_back(message);
    return StopChoice::kQuit;
  }
  std::vector<std::string> lines, stops;
};

// "TPM" + four digits, the first not 0, + ".TMP".
bool IsReportFileName(const std::string& name) {
  // Three letters, four digits and four characters of extension make 11. Checking the length first
  // keeps the indexes 3 to 6 below within the name.
  if (name.size() != 11 || !name.starts_with("TPM") || !name.ends_with(".TMP")) return false;
  // A first digit of 1 to 9 keeps the number between 1000 and 9999, so TPM0042.TMP is not
  // accepted.
  if (name[3] < '1' || name[3] > '9') return false;
  for (size_t i = 4; i < 7; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

// Runs RunSession to its end; false when it was still waiting for keys.
bool RunToEnd(ShellRun& t, int* status, app::FileCheckScreen* files = nullptr) {
  // The status is stored only when Session returns. If the run is still waiting for keys, the
  // caller's -1 stays.
  return t.hp.Run([&](app::Program& p) { *status = t.Session(p, files); });
}

TEST(StartUpTest, EmptyDirectoryGetsTheNineFilesEachAnnouncedInTurn) {
  ShellRun t(testing::Storage::kOnDisk);
  // The program has its files open from the beginning, so they are closed before the directory is
  // emptied; the start-up then has to create them again.
  ASSERT_TRUE(t.hp.p.ledger.CloseAll().ok());
  for (const auto& entry : fs::directory_iterator(t.hp.dir)) fs::remove_all(entry.path());
  RecordingFileCheck files;
  // F7 leaves the sign-on, Enter takes Yes in the exit confirmation, and x answers the backup
  // question, which ends the run without a restart.
  t.hp.term.Key(kF7).Key(kEnter).Type("x").Key(kEnter);
  int status = -1;
  ASSERT_TRUE(RunToEnd(t, &status, &files));
  EXPECT_EQ(status, 0);
  // This is the order of opening, not just a set of names: the lines are compared one by one with
  // those recorded.
  const char* names[] = {"POSTIT", "SORCE", "EXITEMS", "INEXCATS", "ACCTS",
                         "BAL",    "FNAM",  "PW",      "XQP"};
  std::vector<std::string> expected;
  for (const char* n : names) {
    expected.push_back(
        ui::CentreIn(std::string("Opening File ") + n + " for Single-user access", ui::kCols));
    EXPECT_TRUE(fs::exists(t.hp.dir + "/" + n + ".dat")) << n;
  }
  EXPECT_EQ(files.lines, expected);
  EXPECT_TRUE(files.stops.empty());
}

TEST(StartUpTest, UnusableDataFileStopsBeforeTheSignOn) {
  ShellRun t(testing::Storage::kOnDisk);
  ASSERT_TRUE(t.hp.p.ledger.CloseAll().ok());
  std::ofstream(t.hp.dir + "/BAL.dat", std::ios::trunc) << "not a data file";
  RecordingFileCheck files;
  int status = -1;
  // No keys are queued, so the run can only end here if it stops before a screen waits for one.
  ASSERT_TRUE(RunToEnd(t, &status, &files));
  EXPECT_EQ(status, 1);
  ASSERT_EQ(files.stops.size(), 1u);
  // Only the beginning is compared, which fixes the file's name but leaves the reason after it
  // open.
  EXPECT_EQ(files.stops[0].rfind("File Error: BAL: ", 0), 0u) << files.stops[0];
  EXPECT_TRUE(t.hp.speaker.beeps().empty());  // neither the sign-on nor the end ran
}

TEST(StartUpTest, TemporaryFileExistsForTheRunOnly) {
  ShellRun t(testing::Storage::kOnDisk);
  std::string name;
  bool existed = false;
  // The file can only be seen while the session is going, so the look at it happens inside the
  // main screen. The name is copied out to check afterwards that the file is gone.
  t.main_screen = [&](app::Program& p) {
    name = p.variables.TempFileName;
    existed = fs::exists(t.hp.dir + "/" + name);
  };
  t.hp.term.Key(kEnter).Key(kF7).Key(kEnter).Type("x").Key(kEnter);
  int status = -1;
  ASSERT_TRUE(RunToEnd(t, &status));
  EXPECT_TRUE(IsReportFileName(name)) << name;
  EXPECT_TRUE(existed);
  EXPECT_FALSE(fs::exists(t.hp.dir + "/" + name));
}

TEST(StartUpTest, TemporaryNameIsCreatedExclusively) {
  ShellRun t(testing::Storage::kOnDisk);
  data::PosixEnv env;
  std::ofstream(t.hp.dir + "/TPM1234.TMP") << "someone else's";
  // Traced: 1234 exists already, 42 and 10000 are outside the four-digit range, 5678 is taken. The
  // second call goes on with 9999, and the third wraps round to 1234, a number in range, so its
  // failure is due to the missing directory.
  std::vector<int> draws = {1234, 42, 10000, 5678, 9999};
  size_t next = 0;
  auto draw = [&] { return draws[next++ % draws.size()]; };
  std::string name;
  std::unique_ptr<data::File> held;
  ASSERT_TRUE(PickTempFileName(env, t.hp.dir, draw, &name, &held).ok());
  EXPECT_EQ(name, "TPM5678.TMP");
  EXPECT_EQ(next, 4u);  // the taken name and the two out of range drawn again
  EXPECT_EQ(fs::file_size(t.hp.dir + "/TPM5678.TMP"), 0u);
  EXPECT_EQ(fs::file_size(t.hp.dir + "/TPM1234.TMP"), 14u);  // untouched
  // A second handle, so that the first file stays held while another name is picked.
  std::unique_ptr<data::File> held_too;
  ASSERT_TRUE(PickTempFileName(env, t.hp.dir, draw, &name, &held_too).ok());
  EXPECT_EQ(name, "TPM9999.TMP");
  // A directory that refuses the file fails at once rather than drawing for ever.
  EXPECT_FALSE(PickTempFileName(env, t.hp.dir + "/missing", draw, &name, &held).ok());
}

TEST(StartUpTest, ReportFilesOfCrashedRunsAreRemovedThoseInUseStay) {
  ShellRun t(testing::Storage::kOnDisk);
  data::PosixEnv env;
  for (const char* n : {"TPM1111.TMP", "TPM2222.TMP", "TPM3333.TMP"})
    std::ofstream(t.hp.dir + "/" + n) << "left by a crash";
  // Each of these misses the pattern in one way: too few digits, another extension, another
  // beginning. The clean-up must leave them alone.
  for (const char* n : {"TPM44.TMP", "TPM5555.TXT", "notes.TMP"})
    std::ofstream(t.hp.dir + "/" + n) << "not a report file";
  // The report file of a run still going: its lock is held.
  std::unique_ptr<data::File> running;
  ASSERT_TRUE(env.Open(t.hp.dir + "/TPM3333.TMP", data::OpenMode::kReadOnly, &running).ok());
  // The lock lasts as long as this handle, which must therefore stay open until the run is over.
  ASSERT_TRUE(running->LockExclusive().ok());
  std::string name;
  t.main_screen = [&](app::Program& p) { name = p.variables.TempFileName; };
  t.hp.term.Key(kEnter).Key(kF7).Key(kEnter).Type("x").Key(kEnter);
  int status = -1;
  ASSERT_TRUE(RunToEnd(t, &status));
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(t.hp.dir))
    if (e.path().extension() == ".TMP" || e.path().extension() == ".TXT")
      left.insert(e.path().filename().string());
  // The comparison is exact, so it also shows that the run's own report file was removed at the
  // end.
  EXPECT_EQ(left, (std::set<std::string>{"TPM3333.TMP", "TPM44.TMP", "TPM5555.TXT", "notes.TMP"}));
  // Shows that the run did have a report file; otherwise its absence from the set above would
  // prove nothing.
  EXPECT_NE(name, "");
}

TEST(StartUpTest, TheRunsOwnReportFileIsLockedWhileItRuns) {
  ShellRun t(testing::Storage::kOnDisk);
  bool locked = false;
  t.main_screen = [&](app::Program& p) {
    std::unique_ptr<data::File> other;
    // Opening a locked file is expected to work; only taking the lock is refused. If the opening
    // fails, the ASSERT leaves just this lambda, and locked stays false.
    ASSERT_TRUE(
        p.file_system
            .Open(t.hp.dir + "/" + p.variables.TempFileName, data::OpenMode::kReadOnly, &other)
            .ok());
    locked = other->LockExclusive().code() == data::Code::kSharingViolation;
  };
  t.hp.term.Key(kEnter).Key(kF7).Key(kEnter).Type("x").Key(kEnter);
  int status = -1;
  ASSERT_TRUE(RunToEnd(t, &status));
  EXPECT_TRUE(locked);
}

TEST(ExitConfirmationTest, WindowShowsTheQuestionAndTheTwoChoices) {
  EXPECT_EQ(ui::CheckScreen(ExitConfirmationLayout()), std::vector<std::string>{});
  ShellRun t;
  testing::HeadlessTerminal& term = t.hp.term;
  // With nothing queued after F7, the run stops at the confirmation window, which is then read
  // from the screen.
  term.Key(kF7);
  int status = -1;
  EXPECT_FALSE(RunToEnd(t, &status));
  EXPECT_EQ(term.Text(7, 37, 9), " Caution ");
  EXPECT_EQ(term.AttrAt(7, 38), 79);
  EXPECT_EQ(term.Text(9, 25, 32), "You have selected to exit DI2000");
  EXPECT_EQ(term.Text(11, 21, 41), "Are you certain that you want to do this?");
  EXPECT_EQ(term.Text(13, 19, 45), "     Yes.  I'm ready to exit the program.    ");
  EXPECT_EQ(term.Text(15, 19, 45), "         No.  I'm not finished yet.          ");
  // The bar starts on Yes, so Yes and No have different colours here, and a bare Enter would end
  // the program.
  EXPECT_EQ(term.AttrAt(13, 19), 113);  // under the bar
  EXPECT_EQ(term.AttrAt(15, 63), 49);
  EXPECT_EQ(term.AttrAt(10, 15), 63);
}

struct ExitCase {
  const char* name;
  std::function<void(testing::HeadlessTerminal&)> choose;
  int sign_ons;
};

TEST(ExitConfirmationTest, YesEndsNoAndEscGoBackToTheSignOn) {
  const ExitCase cases[] = {
      {"Enter on Yes", [](auto& term) { term.Key(kEnter); }, 1},
      {"down and up again", [](auto& term) { term.Key(kDown).Key(kUp).Key(kEnter); }, 1},
      {"clicked Yes", [](auto& term) { term.Click(13, 30).Wait(600); }, 1},
      {"No", [](auto& term) { term.Key(kDown).Key(kEnter); }, 2},
      {"Up reaches No", [](auto& term) { term.Key(kUp).Key(kEnter); }, 2},
      {"Esc", [](auto& term) { term.Key(kEsc); }, 2},
      {"clicked No", [](auto& term) { term.Click(15, 30).Wait(600); }, 2},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShellRun t;
    t.hp.term.Key(kF7);
    c.choose(t.hp.term);
    // After No or Esc the sign-on is back, so the way out is taken a second time, now with Yes.
    // The backup question comes only after that, hence a single beep of it below.
    if (c.sign_ons == 2) t.hp.term.Key(kF7).Key(kEnter);
    t.hp.term.Type("x").Key(kEnter);
    int status = -1;
    ASSERT_TRUE(RunToEnd(t, &status)) << t.hp.term.Dump();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(t.SignOns(), c.sign_ons);
    EXPECT_EQ(t.Beeps(600, 50), 1);  // the question was asked once
  }
}

struct BackupCase {
  const char* answer;  // typed before Enter
  bool thanked;
  int sign_ons;
};

TEST(BackupQuestionTest, AnswersEndRestartOrEndSilently) {
  // An empty answer counts as no and goes back to the sign-on, while any other letter, such as x,
  // ends the program without thanks.
  const BackupCase cases[] = {
      {"Y", true, 1},  {"y", true, 1}, {"n", false, 2},
      {"N", false, 2}, {"", false, 2}, {"x", false, 1},
  };
  for (const BackupCase& c : cases) {
    SCOPED_TRACE(std::string("answer '") + c.answer + "'");
    ShellRun t;
    t.hp.term.Key(kF7).Key(kEnter).Type(c.answer).Key(kEnter);
    if (c.sign_ons == 2) t.hp.term.Key(kF7);  // leaving now ends without asking again
    int status = -1;
    ASSERT_TRUE(RunToEnd(t, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(t.Beeps(600, 50), 1);
    EXPECT_EQ(t.hp.term.Text(5, 15, 37) == "Thank you-One Moment Please-Okay bye!", c.thanked);
    // Thanks come with a beep before and after; the restart has the sign-on's own.
    const int extra = c.thanked ? 2 : c.sign_ons - 1;
    // SignOns counts beeps by pitch and length, so the two around the thanks are included: 3 for
    // Y, 2 for n, 1 for x.
    EXPECT_EQ(t.SignOns(), 1 + extra);
    // The restart must clear the answer, or the earlier one would still stand in this run.
    if (c.sign_ons == 2) {
      EXPECT_EQ(t.hp.p.variables.BackupAnswer, "");
    }
  }
}

TEST(BackupQuestionTest, BackupMadeInThisRunShowsYes) {
  ShellRun t;
  // Set before the session starts, so the start-up must leave it alone for the question to show
  // it.
  t.hp.p.variables.BackupAnswer = "Y";
  t.hp.term.Key(kF7).Key(kEnter);
  int status = -1;
  EXPECT_FALSE(RunToEnd(t, &status));
  EXPECT_EQ(t.hp.term.Text(5, 16, 32), "Did you backup today? Y/N: Y    ");
  // The first program is left waiting at the question, so accepting the answer is tried on a
  // second one.
  ShellRun u;
  u.hp.p.variables.BackupAnswer = "Y";
  u.hp.term.Key(kF7).Key(kEnter).Key(kEnter);  // taken as it stands
  ASSERT_TRUE(RunToEnd(u, &status));
  EXPECT_EQ(u.hp.term.Text(5, 15, 37), "Thank you-One Moment Please-Okay bye!");
}

TEST(StopBoxQuitTest, EndsTheProgramFromInsideAScreenAndDropsTheHalfMadeStep) {
  ShellRun t;
  t.main_screen = [](app::Program& p) {
    // The record is added inside a transaction that is never committed, which is what makes the
    // step half made.
    ASSERT_TRUE(p.ledger.Begin().ok());
    p.ledger.ACCTS.Clear();
    p.ledger.AC.ACTNO = 7;
    ASSERT_TRUE(p.ledger.ACCTS.Add().ok());
    ui::StopBoxOrEnd(p.console, "DISK WRITE FAILED");  // the user chooses Esc: quit
    // Reached only if StopBoxOrEnd returns after quit was chosen, which it must not do.
    ADD_FAILURE() << "the program went on after quit was chosen";
  };
  // Enter signs on and Esc quits in the stop box. No key for the exit confirmation follows,
  // because this way out goes straight to the backup question, answered with x.
  t.hp.term.Key(kEnter).Key(kEsc).Type("x").Key(kEnter);
  int status = -1;
  ASSERT_TRUE(RunToEnd(t, &status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(t.Beeps(600, 50), 1);  // the end of the program ran
  EXPECT_EQ(t.hp.p.ledger.ACCTS.Records(), 0u);
}

}  // namespace
}  // namespace qp::shell
