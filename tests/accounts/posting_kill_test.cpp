// Postings killed at random moments: a child process posts deposits and withdrawals
// through the posting step until it is killed; the next start finds every posting
// whole or absent, each with the running balance, and the balance equal to the
// opening balance plus the deposits less the withdrawals on file.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "accounts/posting_step.h"
#include "data/money.h"
#include "testing/headless_program.h"
#include "testing/temp_dir.h"

namespace qp::accounts {
namespace {

// The postings the child makes, in turn.
data::PostitRecord Posting(long n) {
  data::PostitRecord po;
  po.ACTNO = 1;
  po.ACTNAME = "Household";
  po.POSTDATE = 45000 + static_cast<int32_t>(n % 3);
  switch (n % 3) {
    case 0:
      po.FROM = "Salary", po.ICAT = "Wages", po.AMTPOST = 0.10;
      break;
    case 1:
      po.FROM = "Bonus", po.ICAT = "Wages", po.AMTPOST = 0.20;
      break;
    default:
      po.PAYTO = "Grocer", po.ECAT = "Food", po.ACTMEM = "milk", po.CHECKNO = 7, po.AMTPOST = 0.25;
  }
  return po;
}

[[noreturn]] void PostUntilKilled(const std::string& dir) {
  testing::HeadlessProgram hp(dir);
  for (long n = static_cast<long>(hp.p.ledger.POSTIT.Records());; ++n)
    if (!PostNew(hp.p.ledger, Posting(n), Posting(n).POSTDATE, 1).ok()) _exit(2);
}

TEST(PostingKillTest, AKilledPostingIsWholeOrAbsentAndTheBalanceAgrees) {
  // In the temporary folder: the postings are cut off by time, and a quicker file system
  // would only give every one of the hundred starts more postings to check.
  testing::TempDir temp(testing::TempDir::Place::kTemporaryFolder);
  const std::string& dir = temp.path();
  {
    testing::HeadlessProgram hp(dir);
    hp.p.ledger.BAL.Clear();
    hp.p.ledger.BA.ACTNO = 1;
    hp.p.ledger.BA.BALANCE = 100.00;
    ASSERT_TRUE(hp.p.ledger.BAL.Add().ok());
  }
  std::mt19937 rng(20261222);
  std::uniform_int_distribution<int> delay_us(2'000, 25'000);
  uint32_t filed = 0;
  for (int kill_no = 0; kill_no < 100; ++kill_no) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) PostUntilKilled(dir);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;

    testing::HeadlessProgram hp(dir);  // the next start, which replays or drops the last step
    int64_t running = 10000;
    auto& postit = hp.p.ledger.POSTIT;
    EXPECT_TRUE(postit.SetRecordOrder().ok());
    long n = 0;
    for (; postit.Next().ok(); ++n) {
      data::PostitRecord expected = Posting(n);
      running += SignedCents(expected);
      expected.CUR_BAL = data::FromCents(running);
      ASSERT_EQ(postit.rec, expected) << "posting " << n << " after kill " << kill_no;
    }
    ASSERT_TRUE(ReadBalance(hp.p.ledger, 1).ok());
    ASSERT_EQ(data::ToCents(hp.p.ledger.BA.BALANCE), running) << "after kill " << kill_no;
    ASSERT_GE(static_cast<uint32_t>(n), filed);  // a committed posting is never lost
    filed = static_cast<uint32_t>(n);
  }
  EXPECT_GT(filed, 0u);
}

}  // namespace
}  // namespace qp::accounts
