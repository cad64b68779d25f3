#pragma once
// A headless program with helpers that put accounts, balances and postings on file
// directly and read the files back, for the account screen tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/layouts.h"
#include "fixture/all_records.h"
#include "fixture/run_in_mode.h"
#include "testing/headless_program.h"

namespace qp::accounts {

class AccountsTest : public ::testing::Test {
 protected:
  void AddAccount(int16_t number, const std::string& name) {
    data::Table<data::AcctsRecord>& t = hp.p.ledger.ACCTS;
    t.Clear();
    t.rec.ACTNO = number;
    t.rec.ACCTNAME = name;
    ASSERT_TRUE(t.Add().ok());
  }
  void AddPosting(int16_t number, double amount) {
    data::Table<data::PostitRecord>& t = hp.p.ledger.POSTIT;
    t.Clear();
    t.rec.ACTNO = number;
    t.rec.PAYTO = "Grocer";
    t.rec.AMTPOST = amount;
    ASSERT_TRUE(t.Add().ok());
  }
  void AddBalance(int16_t number, double balance) {
    data::Table<data::BalRecord>& t = hp.p.ledger.BAL;
    t.Clear();
    t.rec.ACTNO = number;
    t.rec.BALANCE = balance;
    ASSERT_TRUE(t.Add().ok());
  }

  // Every record of the file, in record-number order.
  template <class Rec>
  static std::vector<Rec> All(data::Table<Rec>& t) {
    return fixture::AllRecords(t);
  }

  // Runs `procedure` (a list or form in `mode`); false when the script ran out with it
  // still on the screen.
  bool Run(void (*procedure)(app::Program&)) { return hp.Run(procedure); }
  template <class Result>
  bool Run(Result (*procedure)(app::Program&, ui::RecordAction),
           ui::RecordAction mode = ui::RecordAction::kNone, Result* result = nullptr) {
    return fixture::RunInMode(hp, procedure, mode, result);
  }

  testing::HeadlessProgram hp;
};

}  // namespace qp::accounts
