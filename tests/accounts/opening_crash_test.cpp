// Opening a balance under a failing disk: whichever write fails or is the last before
// the power goes, the opening posting and the balance record are both on file
// afterwards or neither is.

#include <gtest/gtest.h>

#include <string>

#include "accounts/accounts.h"
#include "fixture/run_in_mode.h"
#include "testing/fault_env.h"
#include "testing/headless_program.h"
#include "testing/temp_dir.h"
#include "ui/keys.h"

namespace qp::accounts {
namespace {

using namespace ui::key;

enum class Fault { kNone, kFailWrite, kCrash };

struct Filed {
  int balances = 0, postings = 0;
  uint64_t writes = 0;  // writes the opening and the close after it made
};

// Opens account 3 with 250.00 in a new data directory, with the n-th write of the
// opening failing or the last before a crash, then counts what the next start finds.
Filed OpenUnderFault(Fault fault, uint64_t n) {
  data::PosixEnv posix;
  testing::TempDir temp;
  const std::string& dir = temp.path();
  Filed out;
  {
    testing::FaultEnv env(&posix);
    uint64_t start = 0;
    {
      testing::HeadlessProgram hp(dir, &env);
      hp.p.ledger.ACCTS.Clear();
      hp.p.ledger.AC.ACTNO = 3;
      hp.p.ledger.AC.ACCTNAME = "Household";
      EXPECT_TRUE(hp.p.ledger.ACCTS.Add().ok());
      start = env.writes();
      if (fault == Fault::kFailWrite) env.FailWrite(n);
      if (fault == Fault::kCrash) env.CrashAfterWrite(n);
      // After a failure the stop box is answered with Enter, then the form is left.
      hp.term.Key(kEnter).Type("3").Key(kEnter).Type("250").Key(kEnter).Type("Y").Key(kEnter);
      hp.term.Key(kEnter).Key(F(7));
      hp.p.ledger.BAL.Clear();
      fixture::RunInMode(hp, OpeningBalanceForm, ui::RecordAction::kAdd);
    }
    out.writes = env.writes() - start;  // the closing writes the pages of the step
    if (fault == Fault::kCrash) {
      EXPECT_TRUE(env.LoseUnsynced(testing::FaultEnv::Loss::kDrop).ok());
    }
  }
  {
    testing::HeadlessProgram after(dir);
    auto& bal = after.p.ledger.BAL;
    bal.SetRecordOrder();
    while (bal.Next().ok()) out.balances += bal.rec.ACTNO == 3;
    auto& po = after.p.ledger.POSTIT;
    po.SetRecordOrder();
    while (po.Next().ok()) out.postings += po.rec.ACTNO == 3;
  }
  return out;
}

TEST(OpeningCrashTest, PostingAndBalanceAreFiledTogetherOrNotAtAll) {
  const Filed clean = OpenUnderFault(Fault::kNone, 0);
  ASSERT_EQ(clean.balances, 1);
  ASSERT_EQ(clean.postings, 1);
  ASSERT_GT(clean.writes, 1u);
  for (Fault fault : {Fault::kFailWrite, Fault::kCrash}) {
    bool saw_neither = false;
    for (uint64_t n = 1; n <= clean.writes; ++n) {
      const Filed f = OpenUnderFault(fault, n);
      EXPECT_EQ(f.balances, f.postings) << "fault " << static_cast<int>(fault) << " at write " << n;
      EXPECT_LE(f.balances, 1);
      saw_neither |= f.balances == 0;
    }
    // A failed first write (the step's journal) leaves nothing; once the step is in
    // the journal, a crash or failure after it leaves both.
    if (fault == Fault::kFailWrite) {
      EXPECT_TRUE(saw_neither);
    }
  }
}

}  // namespace
}  // namespace qp::accounts
