#pragma once
// A data directory for the posting form tests: four accounts (3 has no balance
// record, so a posting to it must never touch account 4's), an income source, two
// expense items and three categories; the lists the forms open are the program's own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/posting_checks.h"
#include "accounts/posting_step.h"
#include "accounts/postings.h"
#include "accounts_fixture.h"
#include "data/dates.h"
#include "data/money.h"
#include "ui/keys.h"

namespace qp::accounts {

using namespace ui::key;

class PostingTest : public AccountsTest {
 protected:
  void SetUp() override {
    AddAccount(1, "Household");
    AddAccount(2, "Savings");
    AddAccount(3, "Unopened");
    AddAccount(4, "Holiday");
    AddBalance(1, 100.00);
    AddBalance(2, 50.00);
    AddBalance(4, 70.00);
    AddSource("Salary", 1500.00, "Wages");
    AddItem("Grocer", 25.00, "Food", "weekly shop");
    AddItem("Power Co", 40.00, "Utilities", "");
    for (const char* income : {"Wages", "Bonus"}) AddCategory(income, "");
    AddCategory("", "Food");
    hp.p.variables.ActiveAccount = 1;
    hp.p.variables.FamilyName = "The Smiths";
  }

  void AddSource(const std::string& name, double amount, const std::string& category) {
    auto& t = hp.p.ledger.SORCE;
    t.Clear();
    t.rec.INAME = name;
    t.rec.IAMT = amount;
    t.rec.ICAT = category;
    ASSERT_TRUE(t.Add().ok());
  }
  void AddCategory(const std::string& income, const std::string& expense) {
    auto& t = hp.p.ledger.INEXCATS;
    t.Clear();
    t.rec.ICAT = income;
    t.rec.ECAT = expense;
    ASSERT_TRUE(t.Add().ok());
  }
  void AddItem(const std::string& name, double budget, const std::string& category,
               const std::string& memo) {
    auto& t = hp.p.ledger.EXITEMS;
    t.Clear();
    t.rec.ENAME = name;
    t.rec.EBUD = budget;
    t.rec.ECAT = category;
    t.rec.MEMO = memo;
    ASSERT_TRUE(t.Add().ok());
  }

  // Files a posting through the posting step and leaves it in p.ledger.PO, as the main
  // screen leaves the posting under its bar.
  void File(int16_t account, double amount, const std::string& payee = {},
            int32_t date = data::DayNumber(2026, 12, 1)) {
    data::PostitRecord po;
    po.ACTNO = account;
    po.AMTPOST = amount;
    po.POSTDATE = date;
    if (payee.empty()) {
      po.FROM = "Salary";
      po.ICAT = "Wages";
    } else {
      po.PAYTO = payee;
    }
    ASSERT_TRUE(PostNew(hp.p.ledger, po, date, 1).ok());
  }

  // The balance of `account` in cents (-1 when it has none).
  int64_t Balance(int16_t account) {
    for (const auto& b : All(hp.p.ledger.BAL))
      if (b.ACTNO == account) return data::ToCents(b.BALANCE);
    return -1;
  }
  void SetBalance(int16_t account, double dollars) {
    ASSERT_TRUE(ReadBalance(hp.p.ledger, account).ok());
    hp.p.ledger.BA.BALANCE = dollars;
    ASSERT_TRUE(hp.p.ledger.BAL.Put().ok());
  }
  std::vector<data::PostitRecord> Postings() { return All(hp.p.ledger.POSTIT); }

  // Types `text` into the current field (nothing: keep it) and completes it.
  void Field(const std::string& text = {}) {
    if (!text.empty()) hp.term.Type(text);
    hp.term.Key(kEnter);
  }
  // In the list that opened for a choice: the record `down` rows below the one under
  // the bar is picked (the list opens on the record the form's value found or came
  // nearest to).
  void Pick(int down = 0) {
    for (int i = 0; i < down; ++i) hp.term.Key(kDown);
    hp.term.Key(kEnter);
  }
  // Leaves the list that opened without a choice.
  void LeaveList() { hp.term.Key(kEsc); }

  // How many times a list opened for a choice: the account and balance lists, the
  // income sources, expense items and the two category lists.
  int ListsOpened() const {
    int n = 0;
    for (const std::string& screen : hp.screens_read())
      for (const char* list : {"ACT_STBL", "ACT_OTBL", "I_VUTBL", "EX_STBL", "ISETCATS", "ECATTBL"})
        n += screen == list;
    return n;
  }
};

}  // namespace qp::accounts
