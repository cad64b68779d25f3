// Marking killed at random moments: a child process marks every tagged posting
// cleared, takes the marks off again in one step and starts over, until it is killed.
// The next start finds every posting whole, its mark either there or not, and the
// marks filed in whole steps: a run of postings from the first in tag order, as many
// as a number of complete steps holds, or all of them.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "accounts/posting_step.h"
#include "accounts/reconcile.h"
#include "fixture/all_records.h"
#include "testing/headless_program.h"
#include "testing/temp_dir.h"

namespace qp::accounts {
namespace {

constexpr uint32_t kPostings = 3 * kMarksPerStep + 500;

data::PostitRecord Posting(uint32_t n) {
  data::PostitRecord po;
  po.ACTNO = 1;
  po.ACTNAME = "Household";
  po.POSTDATE = 45000 + static_cast<int32_t>(n % 30);
  po.PAYTO = "Payee " + std::to_string(n);
  po.CHECKNO = static_cast<int32_t>(n % 10000);
  po.AMTPOST = 0.01 * (n % 500 + 1);
  return po;
}

[[noreturn]] void MarkUntilKilled(const std::string& dir) {
  testing::HeadlessProgram hp(dir);
  data::Ledger& L = hp.p.ledger;
  std::vector<uint32_t> all;
  for (uint32_t r = 1; r <= kPostings; ++r) all.push_back(r);
  hp.p.variables.TagList.AddAll(all);
  for (;;) {
    if (!MarkTagged(hp.p).status.ok()) _exit(2);
    if (!L.Begin().ok()) _exit(3);
    for (uint32_t r = 1; r <= kPostings; ++r) {
      if (!L.POSTIT.Get(r).ok()) _exit(4);
      L.PO.CLEAR = "";
      if (!L.POSTIT.Put().ok()) _exit(5);
    }
    if (!L.Commit().ok()) _exit(6);
  }
}

TEST(MarkingKillTest, AKilledMarkingLeavesEveryPostingWholeAndMarkedInWholeSteps) {
  testing::TempDir temp(testing::TempDir::Place::kTemporaryFolder);
  const std::string& dir = temp.path();
  {
    testing::HeadlessProgram hp(dir);
    ASSERT_TRUE(hp.p.ledger.Begin().ok());
    for (uint32_t n = 0; n < kPostings; ++n) {
      hp.p.ledger.PO = Posting(n);
      ASSERT_TRUE(hp.p.ledger.POSTIT.Add().ok());
    }
    ASSERT_TRUE(hp.p.ledger.Commit().ok());
  }
  std::mt19937 rng(20260314);
  std::uniform_int_distribution<int> delay_us(5'000, 120'000);
  int partly = 0;  // kills that found the marking part done
  for (int kill_no = 0; kill_no < 40; ++kill_no) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) MarkUntilKilled(dir);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;

    testing::HeadlessProgram hp(dir);  // the next start
    const std::vector<data::PostitRecord> postings = fixture::AllRecords(hp.p.ledger.POSTIT);
    ASSERT_EQ(postings.size(), kPostings);
    size_t marked = 0;
    for (uint32_t n = 0; n < kPostings; ++n) {
      data::PostitRecord want = Posting(n);
      if (postings[n].CLEAR.str() == "X") want.CLEAR = "X", ++marked;
      ASSERT_EQ(postings[n], want) << "posting " << n << " after kill " << kill_no;
      ASSERT_EQ(postings[n].CLEAR.str() == "X", n < marked) << n << " after kill " << kill_no;
    }
    ASSERT_TRUE(marked % kMarksPerStep == 0 || marked == kPostings)
        << marked << " after kill " << kill_no;
    partly += marked != 0 && marked != kPostings;
  }
  EXPECT_GT(partly, 0);  // some kills came in the middle of a marking
}

}  // namespace
}  // namespace qp::accounts
