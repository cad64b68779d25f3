// Failed writes, a full disk and power losses at every write of a small session:
// afterwards the books hold every acknowledged step and no half step.
#include <gtest/gtest.h>

#include "ledger_scenario.h"
#include "testing/fault_env.h"

namespace qp::data {
namespace {

using qp::testing::FaultEnv;

using testing::Books;

int CountOf(int32_t step) {
  return step == 3 ? 40 : 1;
}  // step 3 is a bulk step

// The session: four steps (one of them bulk, a checkpoint after the second) then a
// clean close. Returns the last
// acknowledged step; stops at the first failure.
int32_t Session(Env* env, const std::string& path) {
  int32_t acked = 0;
  Books b;
  if (testing::OpenBooks(env, path, &b).ok()) {
    for (int32_t step = 1; step <= 4; ++step) {
      if (!testing::PostStep(b, step, CountOf(step)).ok()) break;
      acked = step;
      if (step == 2 && !b.dir->Checkpoint().ok()) break;  // as before a backup
    }
  }
  return acked;
}

// A journal of 16 KiB frames before a checkpoint (it grows to 20 KiB), and a second step
// of 600 postings, about 40 KiB of frame: the journal grows past its usual size for it,
// and is cut back at the checkpoint that follows.
const DataDir::Options kSmallJournal{16 << 10};
int LargeSecond(int32_t step) {
  return step == 2 ? 600 : 1;
}
int32_t SessionWithALargeStep(Env* env, const std::string& path) {
  int32_t acked = 0;
  Books b;
  if (testing::OpenBooks(env, path, &b, kSmallJournal).ok()) {
    for (int32_t step = 1; step <= 4; ++step) {
      if (!testing::PostStep(b, step, LargeSecond(step)).ok()) break;
      acked = step;
    }
  }
  return acked;
}

void Verify(const std::string& path, int32_t acked, const std::string& what,
            int (*count_of)(int32_t) = CountOf) {
  SCOPED_TRACE(what);
  PosixEnv env;
  Books b;
  Status s = testing::OpenBooks(&env, path, &b);
  ASSERT_TRUE(s.ok()) << s.ToString();
  int32_t last = 0;
  testing::CheckBooks(b, count_of, &last);
  EXPECT_GE(last, acked);
}

// A power loss after every write of `session` (which acknowledges 4 steps when nothing
// fails), losing, garbling or keeping some of the writes not yet synced.
void LoseAfterEveryWrite(int32_t (*session)(Env*, const std::string&),
                         int (*count_of)(int32_t)) {
  PosixEnv posix;
  uint64_t total = 0;
  {
    testing::TempDir tmp;
    FaultEnv counter(&posix);
    ASSERT_EQ(session(&counter, tmp.path()), 4);
    total = counter.writes();
  }
  ASSERT_GT(total, 10u);
  using Loss = FaultEnv::Loss;
  const std::pair<Loss, const char*> losses[] = {
      {Loss::kDrop, "unsynced lost"},          {Loss::kGarble, "unsynced garbled"},
      {Loss::kKeepSome, "some unsynced kept"}, {Loss::kKeepSome, "other unsynced kept"},
      {Loss::kKeepSome, "yet others kept"},
  };
  for (uint64_t n = 0; n <= total; ++n) {
    for (size_t i = 0; i < std::size(losses); ++i) {
      auto [loss, how] = losses[i];
      testing::TempDir tmp;
      FaultEnv env(&posix, n * 8 + i);
      env.CrashAfterWrite(n == 0 ? ~0ull : n);
      int32_t acked = session(&env, tmp.path());
      ASSERT_TRUE(env.LoseUnsynced(loss).ok());
      Verify(tmp.path(), acked, "power off after write " + std::to_string(n) + ", " + how,
             count_of);
    }
  }
}

TEST(PowerLossTest, EveryWriteIndexLosesGarblesOrKeepsSomeUnsyncedWrites) {
  LoseAfterEveryWrite(Session, CountOf);
}

// The journal cut back after a step larger than its usual size: a power loss around the
// cut, as anywhere else, keeps every acknowledged step.
TEST(PowerLossTest, EveryWriteIndexAroundAJournalCutBackAfterALargeStep) {
  LoseAfterEveryWrite(SessionWithALargeStep, LargeSecond);
}

// A fault armed on the file system part way through a session.
struct FaultCase {
  const char* what;
  std::function<void(FaultEnv&)> arm;
};

TEST(PowerLossTest, FailedWritesAndFullDiskReportAndKeepTheBooksWhole) {
  PosixEnv posix;
  const FaultCase cases[] = {
      // A step writes the journal, then the balance file closed inside it writes its
      // pages, header and key file at the commit.
      {"journal write fails", [](FaultEnv& e) { e.FailWrite(1); }},
      {"data write at a close fails", [](FaultEnv& e) { e.FailWrite(6); }},
      {"disk full", [](FaultEnv& e) { e.SetSpaceLeft(30000); }},
      {"sync fails", [](FaultEnv& e) { e.FailSyncs(true); }},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir tmp;
    {
      FaultEnv env(&posix);
      Books b;
      ASSERT_TRUE(testing::OpenBooks(&env, tmp.path(), &b).ok());
      ASSERT_TRUE(testing::PostStep(b, 1, 1).ok());
      c.arm(env);
      Status failed;
      int32_t acked = 1;
      for (int32_t step = 2; step <= 6 && failed.ok(); ++step) {
        failed = testing::PostStep(b, step, CountOf(step));
        if (failed.ok()) acked = step;
      }
      EXPECT_EQ(failed.code(), Code::kWriteFailed);
      // No retry after a failure: later steps are refused as well.
      EXPECT_EQ(testing::PostStep(b, 9, 1).code(), Code::kWriteFailed);
      b.Close();
      ASSERT_TRUE(env.LoseUnsynced(FaultEnv::Loss::kDrop).ok());
      Verify(tmp.path(), acked, "after the failure");
    }
  }
}

// Step 2 is big enough (about 75 KiB of frame) that the journal must grow for it.
int BulkSecond(int32_t step) {
  return step == 2 ? 1200 : 1;
}

// A step refused with DISK WRITE FAILED stays refused: the next open, which finds the
// journal as the system's caches hold it (no power loss), does not replay it.
TEST(PowerLossTest, ARefusedStepNeverComesBackAtTheNextOpen) {
  PosixEnv posix;
  const FaultCase cases[] = {
      {"the growth of the journal fills the disk after the frame would fit",
       [](FaultEnv& e) { e.SetSpaceLeft(100 << 10); }},
      {"the disk fills up inside the frame", [](FaultEnv& e) { e.SetSpaceLeft(30 << 10); }},
      {"the sync after a good write fails", [](FaultEnv& e) { e.FailSyncs(true); }},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir tmp;
    {
      FaultEnv env(&posix);
      Books b;
      ASSERT_TRUE(testing::OpenBooks(&env, tmp.path(), &b).ok());
      ASSERT_TRUE(testing::PostStep(b, 1, BulkSecond(1)).ok());
      c.arm(env);
      EXPECT_EQ(testing::PostStep(b, 2, BulkSecond(2)).code(), Code::kWriteFailed);
      b.Close();
    }
    Books b;
    Status s = testing::OpenBooks(&posix, tmp.path(), &b);
    ASSERT_TRUE(s.ok()) << s.ToString();
    int32_t last = 0;
    testing::CheckBooks(b, BulkSecond, &last);
    EXPECT_EQ(last, 1);
  }
}

}  // namespace
}  // namespace qp::data
