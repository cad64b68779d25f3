#include <gtest/gtest.h>

#include <filesystem>

#include "app/ledger_views.h"
#include "data/dates.h"
#include "testing/headless_program.h"

namespace qp::app {
namespace {

using testing::FakeClock;
using testing::HeadlessProgram;

TEST(ProgramClockTest, KeptDateMovesWithTheComputerClockAndLeavesItAlone) {
  FakeClock clock;
  clock.SetNow({2026, 12, 22, 23, 59, 59, 0});
  ProgramClock pc(clock);
  EXPECT_EQ(pc.Today(), data::DayNumber(2026, 12, 22));
  pc.SetToday(data::DayNumber(1991, 12, 25));
  EXPECT_EQ(pc.Today(), data::DayNumber(1991, 12, 25));
  EXPECT_EQ(clock.Now().year, 2026);  // the computer's clock is not touched
  clock.Advance(2000);                // past midnight
  EXPECT_EQ(pc.Today(), data::DayNumber(1991, 12, 26));
  EXPECT_EQ(pc.TimeOfDay(), data::TimeFromParts(0, 0, 1, 0));
  pc.SetToday(0);  // not a date: ignored
  EXPECT_EQ(pc.Today(), data::DayNumber(1991, 12, 26));
}

TEST(HeadlessProgramTest, StartsOnAFreshDirectoryWithTheNineFiles) {
  std::string dir;
  {
    HeadlessProgram hp(testing::Storage::kOnDisk);
    dir = hp.dir;
    for (const char* f :
         {"POSTIT", "SORCE", "EXITEMS", "INEXCATS", "ACCTS", "BAL", "FNAM", "PW", "XQP"})
      EXPECT_TRUE(std::filesystem::exists(dir + "/" + f + ".dat")) << f;
    // A record form's store over a file: add, then the duplicate test sees it.
    hp.p.ledger.AC.ACTNO = 3;
    hp.p.ledger.AC.ACCTNAME = "Checking";
    LedgerStore<data::AcctsRecord> store(hp.p.ledger.ACCTS);
    ASSERT_TRUE(store.Add().ok());
    const uint32_t first = store.CurrentRecord();
    hp.p.ledger.ACCTS.Clear();
    hp.p.ledger.AC.ACTNO = 3;
    EXPECT_TRUE(store.IsDuplicate(data::AC_BY_ACTNO.index, 0));
    EXPECT_FALSE(store.IsDuplicate(data::AC_BY_ACTNO.index, first));
    ui::StoreStatus dup = store.Add();
    EXPECT_TRUE(dup.duplicate());
    EXPECT_EQ(dup.text, "CREATES DUPLICATE KEY");
    // The script ends: Run reports it instead of hanging.
    EXPECT_FALSE(hp.Run([](Program& p) { p.console.ReadKey(); }));
  }
  EXPECT_FALSE(std::filesystem::exists(dir));
}

}  // namespace
}  // namespace qp::app
