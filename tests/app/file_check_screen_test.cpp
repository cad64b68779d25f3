/*
 * Runs the start-up check on real files in a temporary directory and compares its status, what it
 * showed and what it left on disk. The fake screen turns each call into one string, so a single
 * vector comparison covers both the texts and their order. The environment given to the ledger
 * decides how files fail: plain, one file refused, or no space left. Tests that need damaged or
 * existing files write them first and close them before the checked ledger opens.
 */
#include "app/file_check_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/engine_fixture.h"
#include "data/other_program.h"
#include "testing/fault_env.h"

namespace qp::app {
namespace {

using data::Code;
using data::Env;
using data::Ledger;
using data::PosixEnv;
using data::Status;
using testing::FaultEnv;

// Records what the check shows; the stop box answers Enter `continues` times, then Esc.
class FakeScreen : public FileCheckScreen {
 public:
  // The attribute goes into the event so that tests can tell the lines apart: 63 for the opening
  // line, 78 for the rebuilding line.
  void OpenStatusLine(uint8_t attribute) override {
    events.push_back("open " + std::to_string(attribute));
  }
  void ShowStatusLine(const std::string& line) override {
    EXPECT_EQ(line.size(), 80u);
    // Takes the text out of its blanks, centres it afresh and expects the same line back, so the
    // check must pass lines already centred. The events then keep the bare text.
    EXPECT_EQ(line, ui::CentreIn(
                        line.substr(line.find_first_not_of(' '),
                                    line.find_last_not_of(' ') + 1 - line.find_first_not_of(' ')),
                        ui::kCols));
    events.push_back(line.substr(line.find_first_not_of(' ')));
    while (events.back().back() == ' ') events.back().pop_back();
  }
  void CloseStatusLine() override { events.push_back("close"); }
  StopChoice ShowStopBox(const std::string& message) override {
    events.push_back("stop " + message);
    // The count drops after the comparison: with 2, the first two boxes continue and the third
    // quits, which records three stop events.
    return continues-- > 0 ? StopChoice::kContinue : StopChoice::kQuit;
  }

  std::vector<std::string> events;
  int continues = 0;
};

// The file system refuses one file to this program.
class DenyEnv : public PosixEnv {
 public:
  // The slash in front makes the match cover a whole file name: "ACCTS.dat" does not match a path
  // ending in "OLDACCTS.dat".
  explicit DenyEnv(std::string name) : name_("/" + std::move(name)) {}
  Status Open(const std::string& path, data::OpenMode mode,
              std::unique_ptr<data::File>* out) override {
    if (path.size() >= name_.size() && path.ends_with(name_)) return Status(Code::kAccessDenied);
    return PosixEnv::Open(path, mode, out);
  }

 private:
  std::string name_;
};

// In the order the check opens them; a file's place here, counted from 1, is also the number that
// selects it alone.
const char* const kNames[] = {"POSTIT", "SORCE", "EXITEMS", "INEXCATS", "ACCTS",
                              "BAL",    "FNAM",  "PW",      "XQP"};

std::string Opening(const std::string& name) {
  return "Opening File " + name + " for Single-user access";
}

class FileCheckTest : public ::testing::Test {
 protected:
  std::unique_ptr<Ledger> OpenLedger() {
    std::unique_ptr<Ledger> l;
    // A non-fatal check, because the fatal ones cannot be used in a function that returns a value.
    EXPECT_TRUE(Ledger::Open(&env_, dir_.path(), &l).ok());
    return l;
  }
  // Creates the nine files with a few postings and closes them.
  void MakeFiles() {
    auto l = OpenLedger();
    FakeScreen quiet;
    ASSERT_TRUE(StartUpFileCheck(*l, quiet).ok());
    for (int32_t n = 1; n <= 50; ++n) {
      l->POSTIT.Clear();
      l->PO.ACTNO = 1;
      // Fifty postings share seven dates, so the date key holds duplicates, while each check
      // number occurs once.
      l->PO.POSTDATE = 30000 + n % 7;
      l->PO.CHECKNO = n;
      l->PO.PAYTO = "Payee " + std::to_string(n);
      ASSERT_TRUE(l->POSTIT.Add().ok());
    }
  }

  qp::testing::TempDir dir_;
  PosixEnv env_;
};

TEST(CentreIn80Test, CentresInEightyColumns) {
  std::string line = ui::CentreIn(Opening("POSTIT"), ui::kCols);
  // The text has 42 characters, which leaves 38 blanks, 19 on each side. With "abc" the odd blank
  // of 77 goes to the right, and a text that is too long is cut at 80.
  EXPECT_EQ(line, std::string(19, ' ') + Opening("POSTIT") + std::string(19, ' '));
  EXPECT_EQ(ui::CentreIn("abc", ui::kCols), std::string(38, ' ') + "abc" + std::string(39, ' '));
  EXPECT_EQ(ui::CentreIn(std::string(90, 'x'), ui::kCols), std::string(80, 'x'));
}

TEST_F(FileCheckTest, EmptyDirectoryGetsAllNineFilesInOrder) {
  auto l = OpenLedger();
  FakeScreen screen;
  ASSERT_TRUE(StartUpFileCheck(*l, screen).ok());
  std::vector<std::string> expected{"open 63"};
  for (const char* name : kNames) {
    expected.push_back(Opening(name));
    EXPECT_TRUE(std::filesystem::exists(dir_.File(std::string(name) + ".dat"))) << name;
  }
  expected.push_back("close");
  EXPECT_EQ(screen.events, expected);
  // Files already open count as usable.
  FakeScreen again;
  EXPECT_TRUE(StartUpFileCheck(*l, again).ok());
  EXPECT_EQ(again.events, expected);
}

TEST_F(FileCheckTest, OneFileByItsNumber) {
  struct Case {
    int which;
    std::vector<std::string> events;
  } cases[] = {
      {6, {"open 63", Opening("BAL"), "close"}},
      {1, {"open 63", Opening("POSTIT"), "close"}},
      {10, {"open 63", "close"}},
  };
  for (const Case& c : cases) {
    auto l = OpenLedger();
    FakeScreen screen;
    EXPECT_TRUE(StartUpFileCheck(*l, screen, c.which).ok());
    EXPECT_EQ(screen.events, c.events) << c.which;
  }
  EXPECT_TRUE(std::filesystem::exists(dir_.File("BAL.dat")));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("SORCE.dat")));
}

TEST_F(FileCheckTest, MissingPostingKeysAreRebuiltAndEveryPostingIsFound) {
  MakeFiles();
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    std::string name = entry.path().filename().string();
    // Removes whatever belongs to POSTIT except the records themselves, without relying on the
    // names of the key files.
    if (name.rfind("POSTIT", 0) == 0 && name != "POSTIT.dat") std::filesystem::remove(entry);
  }
  auto l = OpenLedger();
  FakeScreen screen;
  ASSERT_TRUE(StartUpFileCheck(*l, screen).ok());
  ASSERT_GE(screen.events.size(), 5u);
  // The rebuilding line opens over the opening line and has its own close. The next file is then
  // shown without another "open 63", so the first line is still in use.
  EXPECT_EQ(std::vector<std::string>(screen.events.begin(), screen.events.begin() + 5),
            (std::vector<std::string>{"open 63", Opening("POSTIT"), "open 78",
                                      "Rebuilding Key Files For POSTIT", "close"}));
  EXPECT_EQ(screen.events[5], Opening("SORCE"));
  EXPECT_EQ(l->POSTIT.Records(), 50u);
  for (int32_t n = 1; n <= 50; ++n) {
    l->POSTIT.Clear();
    l->PO.CHECKNO = n;
    ASSERT_TRUE(l->POSTIT.GetKey(data::PO_BY_CHECKNO).ok()) << n;
    // The payee carries the same number as the check, which proves that the rebuilt key leads to
    // the right record and not just to some record.
    EXPECT_TRUE(l->PO.PAYTO == "Payee " + std::to_string(n));
  }
  int by_date = 0;
  l->POSTIT.Clear();
  ASSERT_TRUE(l->POSTIT.Set(data::PO_BY_POSTDATE).ok());
  while (l->POSTIT.Next().ok()) ++by_date;
  // Postings that share a date must each be met once in the walk.
  EXPECT_EQ(by_date, 50);
}

TEST_F(FileCheckTest, DuplicateAccountNumbersAreListedAndKeptInTheFile) {
  {
    // An ACCTS.dat whose number key once allowed duplicates.
    data::FileDef loose = data::AcctsRecord::Def();
    // Without this, the file would refuse the second account numbered 1 and the test could not set
    // up its duplicates.
    loose.keys[data::AC_BY_ACTNO.index].unique = false;
    std::unique_ptr<data::DataDir> dir;
    ASSERT_TRUE(data::DataDir::Open(&env_, dir_.path(), &dir).ok());
    data::RecordFile accts(dir.get(), loose);
    ASSERT_TRUE(accts.Create().ok());
    for (const char* name : {"Checking", "Savings", "Cash"}) {
      data::AcctsRecord r;
      // Checking and Savings get 1 and Cash gets 2, so records 1 and 2 clash and record 3 does
      // not.
      r.ACTNO = name[0] == 'C' && name[1] == 'a' ? 2 : 1;
      r.ACCTNAME = name;
      data::Encode(r, accts.buffer());
      ASSERT_TRUE(accts.Add().ok());
    }
  }
  auto l = OpenLedger();
  FakeScreen screen;
  ASSERT_TRUE(StartUpFileCheck(*l, screen).ok());
  std::vector<std::string>& ev = screen.events;
  EXPECT_NE(std::find(ev.begin(), ev.end(), "Rebuilding Key Files For ACCTS"), ev.end());

  EXPECT_EQ(l->ACCTS.Records(), 3u);
  int in_key = 0;
  l->ACCTS.Clear();
  ASSERT_TRUE(l->ACCTS.Set(data::AC_BY_ACTNO).ok());
  while (l->ACCTS.Next().ok()) ++in_key;
  // One of the two accounts numbered 1, and Cash; the other duplicate stays in the file but is not
  // reached through this key.
  EXPECT_EQ(in_key, 2);

  std::ifstream bld(dir_.File("ACCTS.BLD"));
  ASSERT_TRUE(bld.is_open());
  std::stringstream text;
  text << bld.rdbuf();
  EXPECT_NE(text.str().find("The Following record numbers are duplicates for:"), std::string::npos);
  // Both records of the clash are listed, not only the one left out of the key.
  EXPECT_NE(text.str().find("RECORD NUMBER: 1"), std::string::npos);
  EXPECT_NE(text.str().find("RECORD NUMBER: 2"), std::string::npos);
  EXPECT_EQ(text.str().find("RECORD NUMBER: 3"), std::string::npos);
}

TEST_F(FileCheckTest, OtherFailuresStopWithTheFileError) {
  DenyEnv deny("ACCTS.dat");
  PosixEnv posix;
  FaultEnv full(&posix);
  struct Case {
    Env* env;
    const char* stop;  // the stop box's message
    Code code;
  } cases[] = {
      {&deny, "File Error: ACCTS: ACCESS DENIED", Code::kAccessDenied},
      {&full, "File Error: POSTIT: DISK WRITE FAILED", Code::kWriteFailed},  // cannot create
  };
  for (const Case& c : cases) {
    qp::testing::TempDir dir;
    std::unique_ptr<Ledger> l;
    ASSERT_TRUE(Ledger::Open(c.env, dir.path(), &l).ok());
    // Set once the ledger is open, so that the failure comes from the check creating POSTIT.
    full.SetSpaceLeft(0);
    FakeScreen screen;
    EXPECT_EQ(StartUpFileCheck(*l, screen).code(), c.code);
    ASSERT_GE(screen.events.size(), 2u);
    // Only the close follows the stop box, so no further file is tried after the failure.
    EXPECT_EQ(screen.events[screen.events.size() - 2], std::string("stop ") + c.stop);
    EXPECT_EQ(screen.events.back(), "close");
  }
}

TEST_F(FileCheckTest, BalanceFileHeldByAnotherProgramStopsTheStart) {
  MakeFiles();
  Status s;
  FakeScreen screen;
  {
    // Needs the BAL.dat made above. Declared before the ledger, it is released after it, so the
    // lock holds through the whole check.
    data::testing::OtherProgramLock other(dir_.File("BAL.dat"));
    ASSERT_TRUE(other.locked());
    auto l = OpenLedger();
    screen.continues = 2;  // Enter shows the box again; only Esc ends it
    s = StartUpFileCheck(*l, screen);
  }
  EXPECT_EQ(s.code(), Code::kSharingViolation);
  const std::string stop = "stop File Error: BAL: SHARING VIOLATION";
  std::vector<std::string> expected{"open 63"};
  for (const char* name : {"POSTIT", "SORCE", "EXITEMS", "INEXCATS", "ACCTS", "BAL"}) {
    expected.push_back(Opening(name));
  }
  // Two continues and the final quit give three boxes, and the files after BAL are never
  // announced.
  expected.insert(expected.end(), {stop, stop, stop, "close"});
  EXPECT_EQ(screen.events, expected);
}

}  // namespace
}  // namespace qp::app
