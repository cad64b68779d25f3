// A data file found damaged while the program runs: whichever screen reads the damaged
// record shows the file error in the stop box, which Enter cannot get past, and Esc ends
// the program with status 1 and without the backup question. Nothing reads as "not
// found", "empty" or a balance of 0.00.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "data/dates.h"
#include "shell/register.h"
#include "shell/setup.h"
#include "shell/start_up.h"
#include "shell_fixture.h"

namespace qp::shell {
namespace {

using namespace ui::key;

// Account 1 with its balance and three postings, on the real program's screens.
struct DamagedRun {
  DamagedRun() {
    Register(hp.procedures);
    data::Ledger& L = hp.p.ledger;
    L.ACCTS.Clear();
    L.AC.ACTNO = 1;
    L.AC.ACCTNAME = "Household";
    EXPECT_TRUE(L.ACCTS.Add().ok());
    L.BAL.Clear();
    L.BA.ACTNO = 1;
    L.BA.BALANCE = 250;
    EXPECT_TRUE(L.BAL.Add().ok());
    for (int day = 1; day <= 3; ++day) {
      L.POSTIT.Clear();
      L.PO.ACTNO = 1;
      L.PO.ACTNAME = "Household";
      L.PO.POSTDATE = data::DayNumber(1992, 3, day);
      L.PO.FROM = "Wages";
      L.PO.AMTPOST = 100;
      EXPECT_TRUE(L.POSTIT.Add().ok());
    }
  }
  // One bit of record 1 of `file` flipped on disk, as the next start finds it.
  void FlipBitOfFirstRecord(const std::string& file) {
    ASSERT_TRUE(hp.p.ledger.CloseAll().ok());
    std::fstream f(hp.dir + "/" + file + ".dat", std::ios::in | std::ios::out | std::ios::binary);
    const std::streamoff at = 4096 + 16 + 3;  // inside the record's bytes
    f.seekg(at);
    const char c = static_cast<char>(f.get() ^ 0x10);
    f.seekp(at);
    f.put(c);
    f.close();
    hp.Reopen();
  }
  int Run() {
    int status = -1;
    if (!hp.Run([&](app::Program& p) { status = RunSession(p); })) status = -2;  // still waiting
    return status;
  }

  testing::HeadlessProgram hp{testing::Storage::kOnDisk};
};

TEST(DamagedFileTest, ADamagedRecordStopsTheRunWhereverItIsRead) {
  struct Case {
    const char* file;
    const char* account;  // typed at "Type Sys ID# to use?"
    const char* where;
  } cases[] = {
      {"ACCTS", "1", "the account choice reads the account"},
      {"ACCTS", "5", "the account list opened for an unknown number"},
      {"BAL", "1", "the main screen shows the balance"},
      {"POSTIT", "1", "the main screen lists the postings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    DamagedRun t;
    t.FlipBitOfFirstRecord(c.file);
    // Sign on, choose the account; Enter in the stop box shows it again.
    t.hp.term.Key(kEnter).Type(c.account).Key(kEnter).Key(kEnter);
    EXPECT_EQ(t.Run(), -2);
    const std::string error = std::string("File Error: ") + c.file + ": INVALID DATA FILE";
    int row = 0, col = 0;
    EXPECT_TRUE(t.hp.term.Find(error, &row, &col)) << t.hp.term.Dump();
    EXPECT_TRUE(t.hp.term.Find("Program Stop", &row, &col));

    // Esc ends the run: no backup question, status 1, and the failure is kept for the
    // line the program prints on its way out.
    t.hp.speaker.clear();
    t.hp.term.Key(kEnter).Type(c.account).Key(kEnter).Key(kEsc);
    EXPECT_EQ(t.Run(), 1);
    for (const testing::Beep& b : t.hp.speaker.beeps()) EXPECT_NE(b, (testing::Beep{600, 50}));
    EXPECT_EQ(t.hp.p.ledger.dir().file_failure().code(), data::Code::kInvalidDataFile);
    EXPECT_EQ(t.hp.p.ledger.dir().failed_file(), c.file);
  }
}

// A password that cannot be read is no missing password: the setting screen shows the
// file error instead of opening, so a blank "current password" cannot set a new one.
TEST(DamagedFileTest, AnUnreadablePasswordKeepsTheSetPasswordScreenShut) {
  DamagedRun t;
  data::Ledger& L = t.hp.p.ledger;
  L.PWD.Clear();
  L.PW.PW1 = "secret";
  ASSERT_TRUE(L.PWD.Add().ok());
  t.FlipBitOfFirstRecord("PW");
  EXPECT_FALSE(t.hp.Run(SetPasswordForm));  // the stop box waits
  int row = 0, col = 0;
  EXPECT_TRUE(t.hp.term.Find("File Error: PW: INVALID DATA FILE", &row, &col)) << t.hp.term.Dump();

  // Esc gives up: the screen never opens, and what would have set a password stays unread.
  t.hp.term.Key(kEsc).Key(kEnter).Key(kEnter).Type("new").Key(kEnter).Type("new").Key(kEnter);
  EXPECT_TRUE(t.hp.Run(SetPasswordForm));
  EXPECT_FALSE(t.hp.term.Find("Set PassWord Screen", &row, &col)) << t.hp.term.Dump();
  EXPECT_EQ(t.hp.term.pending(), 10u);
}

}  // namespace
}  // namespace qp::shell
