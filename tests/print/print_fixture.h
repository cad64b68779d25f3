#pragma once
// A ledger in a scratch directory, helpers that put records on file, and runs of the
// reports and check forms that capture the bytes handed to the print destination.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/dates.h"
#include "data/engine_fixture.h"
#include "data/env.h"
#include "data/ledger.h"
#include "data/money.h"
#include "print/checks.h"
#include "print/reports.h"
#include "testing/fault_env.h"

namespace qp::print {

class PrintTest : public ::testing::Test {
 protected:
  PrintTest() : fault_(&posix_) { Fresh(); }

  // Starts again on empty files.
  void Fresh() {
    L_.reset();
    dir_ = std::make_unique<data::testing::TempDir>();
    EXPECT_TRUE(data::Ledger::Open(&fault_, dir_->path(), &L_).ok());
    for (int n = 1; n <= data::Ledger::kFileCount; ++n) EXPECT_TRUE(L_->File(n).Create().ok());
    balances_.clear();
  }

  data::Ledger& L() { return *L_; }
  std::string ReportPath() const { return dir_->File("TPM4711.TMP"); }

  void AddAccount(int16_t number, const std::string& name, const std::string& bank_number) {
    L().ACCTS.Clear();
    L().AC.ACTNO = number;
    L().AC.ACCTNAME = name;
    L().AC.REALNO = bank_number;
    ASSERT_TRUE(L().ACCTS.Add().ok());
  }

  struct Posting {
    int16_t account = 1;
    int32_t date = 0;
    std::string from = {};   // a deposit's source
    std::string payto = {};  // a withdrawal's payee
    std::string category = {};
    double amount = 0;
    int32_t check = 0;
    std::string memo = {};
    bool cleared = false;
  };
  // Adds a posting with the account's name and running balance, as the posting
  // forms write it.
  void AddPosting(const Posting& p) {
    int64_t& balance = balances_[p.account];
    balance += (p.payto.empty() ? 1 : -1) * data::ToCents(p.amount);
    L().ACCTS.Clear();
    L().AC.ACTNO = p.account;
    std::string name = L().ACCTS.GetKey(data::AC_BY_ACTNO).ok() ? L().AC.ACCTNAME.str() : "";
    L().POSTIT.Clear();
    data::PostitRecord& r = L().PO;
    r.ACTNO = p.account;
    r.ACTNAME = name;
    r.POSTDATE = p.date;
    (p.payto.empty() ? r.ICAT : r.ECAT) = p.category;
    r.PAYTO = p.payto;
    r.FROM = p.from;
    r.CHECKNO = p.check;
    r.CLEAR = p.cleared ? "X" : "";
    r.ACTMEM = p.memo;
    r.AMTPOST = p.amount;
    r.CUR_BAL = data::FromCents(balance);
    ASSERT_TRUE(L().POSTIT.Add().ok());
  }
  void AddBalance(int16_t account, double balance, int32_t date, int32_t time) {
    L().BAL.Clear();
    L().BA.ACTNO = account;
    L().BA.BALANCE = balance;
    L().BA.DATE = date;
    L().BA.TIME = time;
    ASSERT_TRUE(L().BAL.Add().ok());
  }
  // The running balances AddPosting kept, as balance records.
  void AddBalances(int32_t date, int32_t time) {
    for (const auto& [account, cents] : balances_)
      AddBalance(account, data::FromCents(cents), date, time);
  }
  void AddSource(const std::string& name, double amount, const std::string& category) {
    L().SORCE.Clear();
    L().SO.INAME = name;
    L().SO.IAMT = amount;
    L().SO.ICAT = category;
    ASSERT_TRUE(L().SORCE.Add().ok());
  }
  struct Item {
    std::string name = {};
    double budget = 0;
    int16_t due = 0;
    std::string category = {}, memo = {}, address1 = {}, address2 = {}, city = {};
  };
  void AddItem(const Item& i) {
    L().EXITEMS.Clear();
    data::ExitemsRecord& r = L().EX;
    r.ENAME = i.name;
    r.EBUD = i.budget;
    r.DUEDATE = i.due;
    r.ECAT = i.category;
    r.MEMO = i.memo;
    r.ADDRS1 = i.address1;
    r.ADDRS2 = i.address2;
    r.CITYSTATEZIP = i.city;
    ASSERT_TRUE(L().EXITEMS.Add().ok());
  }
  // An income category ('I') or an expense category ('E').
  void AddCategory(char kind, const std::string& name) {
    L().INEXCATS.Clear();
    (kind == 'I' ? L().CT.ICAT : L().CT.ECAT) = name;
    ASSERT_TRUE(L().INEXCATS.Add().ok());
  }

  // A run's outcome and the bytes it delivered ("" when nothing was delivered).
  struct Printed {
    RunOutcome outcome;
    std::string bytes;
    int deliveries = 0;
  };

  RunTarget Target(Printed* out) {
    RunTarget t;
    t.fs = &fault_;
    t.path = ReportPath();
    t.deliver = [out](const std::string& path) {
      ++out->deliveries;
      std::ifstream in(path, std::ios::binary);
      std::ostringstream all;
      all << in.rdbuf();
      out->bytes = all.str();
    };
    return t;
  }

  Printed RunNamed(const std::string& name, const ReportInputs& inputs) {
    Printed p;
    const ReportEntry* r = FindReport(name);
    EXPECT_NE(r, nullptr) << name;
    if (r != nullptr) p.outcome = r->run(L(), inputs, Target(&p));
    return p;
  }
  Printed RunCheckForms(const CheckSelection& selection) {
    Printed p;
    p.outcome = RunChecks(L(), selection, Target(&p));
    return p;
  }

  bool ReportFileExists() { return posix_.Exists(ReportPath()); }

  // Closes the files, so that another ledger (a whole program) can open the directory.
  void CloseLedger() { L_.reset(); }
  std::string Dir() const { return dir_->path(); }

  data::PosixEnv posix_;
  testing::FaultEnv fault_;

 private:
  std::unique_ptr<data::testing::TempDir> dir_;
  std::unique_ptr<data::Ledger> L_;
  std::map<int16_t, int64_t> balances_;
};

// The pages of a report: the bytes up to and including each form feed.
inline std::vector<std::string> Pages(const std::string& bytes) {
  std::vector<std::string> pages;
  size_t from = 0;
  for (size_t ff; (ff = bytes.find('\f', from)) != std::string::npos; from = ff + 1)
    pages.push_back(bytes.substr(from, ff + 1 - from));
  if (from < bytes.size()) pages.push_back(bytes.substr(from));
  return pages;
}

}  // namespace qp::print
