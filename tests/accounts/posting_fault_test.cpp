// Postings, changes and deletions under a failing disk: whichever write fails, or is
// the last before the power goes, the next start finds the balance and the postings in
// agreement: the step happened whole or not at all.

#include <gtest/gtest.h>

#include <string>

#include "accounts/posting_step.h"
#include "accounts/postings.h"
#include "data/money.h"
#include "fixture/run_in_mode.h"
#include "testing/fault_env.h"
#include "testing/headless_program.h"
#include "testing/temp_dir.h"
#include "ui/keys.h"

namespace qp::accounts {
namespace {

enum class Fault { kNone, kFailWrite, kCrash };
enum class Step { kPost, kChange, kDelete };

struct Found {
  int64_t balance = 0;   // cents
  int64_t postings = 0;  // cents: the signed sum of the postings on file
  uint64_t writes = 0;   // writes the step made
};

// In a new directory holding a balance of 100.00 and one deposit of 10.00 (balance
// 110.00), runs `step` with the n-th of its writes failing or the last before a crash.
Found RunUnderFault(Step step, Fault fault, uint64_t n) {
  data::PosixEnv posix;
  testing::TempDir temp;
  const std::string& dir = temp.path();
  Found out;
  {
    testing::FaultEnv env(&posix);
    {
      testing::HeadlessProgram hp(dir, &env);
      data::Ledger& L = hp.p.ledger;
      L.BAL.Clear();
      L.BA.ACTNO = 1;
      L.BA.BALANCE = 100;
      EXPECT_TRUE(L.BAL.Add().ok());
      data::PostitRecord po;
      po.ACTNO = 1;
      po.FROM = "Salary";
      po.AMTPOST = 10;
      EXPECT_TRUE(PostNew(L, po, 1, 1).ok());
      const uint32_t recno = L.POSTIT.Position();
      const uint64_t start = env.writes();
      if (fault == Fault::kFailWrite) env.FailWrite(n);
      if (fault == Fault::kCrash) env.CrashAfterWrite(n);
      data::PostitRecord changed = po;
      changed.AMTPOST = 25;
      if (step == Step::kPost) PostNew(L, changed, 1, 1);
      if (step == Step::kChange) RepostChanged(L, recno, po, changed);
      if (step == Step::kDelete) RemovePosting(L, recno, po);
      out.writes = env.writes() - start;
    }
    if (fault == Fault::kCrash) {
      EXPECT_TRUE(env.LoseUnsynced(testing::FaultEnv::Loss::kDrop).ok());
    }
  }
  {
    testing::HeadlessProgram after(dir);
    if (ReadBalance(after.p.ledger, 1).ok()) out.balance = data::ToCents(after.p.ledger.BA.BALANCE);
    auto& postit = after.p.ledger.POSTIT;
    postit.SetRecordOrder();
    while (postit.Next().ok()) out.postings += SignedCents(postit.rec);
  }
  return out;
}

TEST(PostingFaultTest, BalanceAndPostingsAgreeWhicheverWriteFails) {
  const struct {
    Step step;
    int64_t balance;  // after the step went through
  } cases[] = {{Step::kPost, 13500}, {Step::kChange, 12500}, {Step::kDelete, 10000}};
  for (const auto& c : cases) {
    const Found clean = RunUnderFault(c.step, Fault::kNone, 0);
    ASSERT_EQ(clean.balance, c.balance);
    ASSERT_EQ(clean.balance, 10000 + clean.postings);
    for (Fault fault : {Fault::kFailWrite, Fault::kCrash}) {
      for (uint64_t n = 1; n <= clean.writes; ++n) {
        const Found f = RunUnderFault(c.step, fault, n);
        EXPECT_EQ(f.balance, 10000 + f.postings) << "step " << static_cast<int>(c.step) << " fault "
                                                 << static_cast<int>(fault) << " at write " << n;
        EXPECT_TRUE(f.balance == 11000 || f.balance == c.balance) << f.balance;
      }
    }
  }
}

TEST(PostingFaultTest, AFailedDepositShowsTheStopBoxAndFilesNothing) {
  data::PosixEnv posix;
  testing::TempDir temp;
  const std::string& dir = temp.path();
  {
    testing::FaultEnv env(&posix);
    testing::HeadlessProgram hp(dir, &env);
    data::Ledger& L = hp.p.ledger;
    L.ACCTS.Clear();
    L.AC.ACTNO = 1;
    EXPECT_TRUE(L.ACCTS.Add().ok());
    L.BAL.Clear();
    L.BA.ACTNO = 1;
    L.BA.BALANCE = 100;
    EXPECT_TRUE(L.BAL.Add().ok());
    L.SORCE.Clear();
    L.SO.INAME = "Salary";
    EXPECT_TRUE(L.SORCE.Add().ok());
    hp.p.variables.ActiveAccount = 1;
    env.FailWrite(1);
    hp.term.Key(ui::key::kEnter);
    for (const char* text : {"", "Salary", "", "5", "", "Y"})
      hp.term.Type(text).Key(ui::key::kEnter);
    EXPECT_FALSE(
        fixture::RunInMode(hp, DepositForm, ui::RecordAction::kNone));  // the stop box waits
    EXPECT_NE(hp.term.Dump().find("Program Stop"), std::string::npos);
  }
  {
    testing::HeadlessProgram after(dir);
    ASSERT_TRUE(ReadBalance(after.p.ledger, 1).ok());
    EXPECT_EQ(after.p.ledger.BA.BALANCE, 100);
    EXPECT_EQ(after.p.ledger.POSTIT.Records(), 0u);
  }
}

}  // namespace
}  // namespace qp::accounts
