/*
 * Exercises the Ledger's tables on real files in a temporary directory. Each table works through a
 * record buffer: a test fills fields of a buffer such as L.PO, then calls Add, Put, GetKey or
 * Duplicate on the matching table, and reads bring records back into that same buffer. Clear is
 * called between steps so that old field values don't leak into the next record or make a read
 * look successful. Set chooses a key order, and Next then steps through it until it returns a
 * status that is not ok.
 */
#include "data/ledger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/dates.h"
#include "data/engine_fixture.h"

namespace qp::data {
namespace {

// Gives each test its own ledger with newly created, empty files.
class LedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Ledger::Open(&env_, dir_.path(), &ledger_).ok());
    // Files are numbered from 1, so the bound is inclusive.
    for (int n = 1; n <= Ledger::kFileCount; ++n) ASSERT_TRUE(ledger_->File(n).Create().ok());
  }

  // The values of `field` for every record in `key` order, read through the table.
  template <class Rec, class F>
  static std::vector<std::string> Walk(Table<Rec>& t, Key<Rec> key, F field) {
    std::vector<std::string> out;
    t.Clear();
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(t.Set(key).ok());
    while (t.Next().ok()) out.push_back(field(t.rec));
    return out;
  }

  // Members are destroyed in reverse order: the ledger goes first, while the environment it was
  // given and its directory still exist.
  testing::TempDir dir_;
  PosixEnv env_;
  std::unique_ptr<Ledger> ledger_;
};

TEST_F(LedgerTest, PostingRoundTripsThroughKeysAndRecordNumbers) {
  Ledger& L = *ledger_;
  L.PO.ACTNO = 3;
  L.PO.ACTNAME = "Checking";
  L.PO.POSTDATE = DayNumber(2026, 12, 22);
  L.PO.ECAT = "Food";
  L.PO.PAYTO = "Corner Market";
  L.PO.CHECKNO = 1001;
  L.PO.ACTMEM = "milk";
  L.PO.AMTPOST = 12.5;
  L.PO.CUR_BAL = 987.65;
  // Copied before the buffer is reused, to compare with what later reads bring back.
  const PostitRecord written = L.PO;
  ASSERT_TRUE(L.POSTIT.Add().ok());
  const uint32_t recno = L.POSTIT.Position();

  L.POSTIT.Clear();
  EXPECT_TRUE(L.PO == PostitRecord{});
  // GetKey takes its search value from the buffer, so the key's own field is enough.
  L.PO.CHECKNO = 1001;
  ASSERT_TRUE(L.POSTIT.GetKey(PO_BY_CHECKNO).ok());
  EXPECT_TRUE(L.PO == written);
  EXPECT_EQ(L.POSTIT.Position(), recno);

  L.POSTIT.Clear();
  ASSERT_TRUE(L.POSTIT.Get(recno).ok());
  EXPECT_TRUE(L.PO == written);

  // A failed read leaves the buffer as it was, changes included.
  L.PO.AMTPOST = 1;
  EXPECT_EQ(L.POSTIT.Next().code(), Code::kRecordNotAvailable);
  EXPECT_EQ(L.PO.AMTPOST, 1);
  L.PO.CHECKNO = 77;
  // A missing key gives kRecordNotFound, while running out of records gives kRecordNotAvailable.
  EXPECT_EQ(L.POSTIT.GetKey(PO_BY_CHECKNO).code(), Code::kRecordNotFound);
  EXPECT_EQ(L.PO.CHECKNO, 77);

  // Put rewrites the record from the buffer.
  ASSERT_TRUE(L.POSTIT.Get(recno).ok());
  // The Get just before replaced the leftover AMTPOST of 1 and CHECKNO of 77, which Put would
  // otherwise have written.
  L.PO.CLEAR = "X";
  ASSERT_TRUE(L.POSTIT.Put().ok());
  L.POSTIT.Clear();
  ASSERT_TRUE(L.POSTIT.Get(recno).ok());
  EXPECT_TRUE(L.PO.CLEAR == "X");
}

TEST_F(LedgerTest, EmptyFileYieldsNothingInAnyOrder) {
  Ledger& L = *ledger_;
  for (Key<PostitRecord> k : {PO_BY_ACTNO, PO_BY_POSTDATE, PO_BY_CHECKNO, PO_BY_ACTPDT}) {
    // A marker that both Set and the failing Next must leave alone.
    L.PO.PAYTO = "unchanged";
    ASSERT_TRUE(L.POSTIT.Set(k).ok());
    EXPECT_EQ(L.POSTIT.Next().code(), Code::kRecordNotAvailable);
    EXPECT_TRUE(L.PO.PAYTO == "unchanged");
  }
  EXPECT_EQ(L.POSTIT.Records(), 0u);
}

TEST_F(LedgerTest, AccountNumbersAreUniqueNamesAreNot) {
  Ledger& L = *ledger_;
  auto add = [&](int16_t no, const char* name) {
    L.ACCTS.Clear();
    L.AC.ACTNO = no;
    L.AC.ACCTNAME = name;
    return L.ACCTS.Add().code();
  };
  EXPECT_EQ(add(1, "Checking"), Code::kOk);
  EXPECT_EQ(add(2, "Checking"), Code::kOk);  // same name, another number
  L.AC.ACTNO = 1;
  L.AC.ACCTNAME = "Savings";
  // Duplicate tests the buffer against the file without adding anything: number 1 is taken, though
  // the name is new.
  EXPECT_TRUE(L.ACCTS.Duplicate(AC_BY_ACTNO));
  EXPECT_TRUE(L.ACCTS.DuplicateAny());
  EXPECT_EQ(add(1, "Savings"), Code::kDuplicateKey);
  // The refused Add must not leave a record behind.
  EXPECT_EQ(L.ACCTS.Records(), 2u);
  // The number goes in front because the two names are equal and would hide their order.
  auto name = [](const AcctsRecord& r) { return std::to_string(r.ACTNO) + r.ACCTNAME.str(); };
  EXPECT_EQ(Walk(L.ACCTS, AC_BY_ACTNO, name), (std::vector<std::string>{"1Checking", "2Checking"}));
  EXPECT_EQ(Walk(L.ACCTS, AC_BY_ACTN, name), (std::vector<std::string>{"1Checking", "2Checking"}));
}

TEST_F(LedgerTest, IncomeAndExpenseCategoriesShareTheFile) {
  Ledger& L = *ledger_;
  struct Cat {
    const char* icat;
    const char* ecat;
  } cats[] = {{"Salary", ""}, {"", "Rent"}, {"Gifts", ""}, {"", "Food"}, {"Interest", ""}};
  // Both keys are unique, yet three rows have a blank ECAT and two a blank ICAT. These adds
  // succeed because a blank value is not entered in its key.
  for (const Cat& c : cats) {
    L.INEXCATS.Clear();
    L.CT.ICAT = c.icat;
    L.CT.ECAT = c.ecat;
    ASSERT_TRUE(L.INEXCATS.Add().ok()) << c.icat << c.ecat;
  }
  auto icat = [](const InexcatsRecord& r) { return r.ICAT.str(); };
  auto ecat = [](const InexcatsRecord& r) { return r.ECAT.str(); };
  // Three of the five records appear, since the two expense rows have no entry in this key.
  EXPECT_EQ(Walk(L.INEXCATS, CT_BY_ICAT, icat),
            (std::vector<std::string>{"Gifts", "Interest", "Salary"}));
  EXPECT_EQ(Walk(L.INEXCATS, CT_BY_ECAT, ecat), (std::vector<std::string>{"Food", "Rent"}));
  L.INEXCATS.Clear();
  L.CT.ECAT = "rent";  // keys fold letter case
  EXPECT_EQ(L.INEXCATS.Add().code(), Code::kDuplicateKey);
}

// A check number of 0 is left out of its key just as a blank string is, so the Employer record is
// missing from that walk but present in the other two.
TEST_F(LedgerTest, DepositsStayOutOfCheckNumberOrderAndEqualDatesKeepEntryOrder) {
  Ledger& L = *ledger_;
  struct Posting {
    const char* payto;
    const char* from;
    int32_t checkno;
  } postings[] = {{"Landlord", "", 101}, {"", "Employer", 0}, {"Grocer", "", 102}};
  for (const Posting& p : postings) {
    L.POSTIT.Clear();
    L.PO.ACTNO = 1;
    L.PO.POSTDATE = DayNumber(1991, 4, 15);
    L.PO.PAYTO = p.payto;
    L.PO.FROM = p.from;
    L.PO.CHECKNO = p.checkno;
    ASSERT_TRUE(L.POSTIT.Add().ok());
  }
  // One of the two names is blank in each posting, so joining them gives the other.
  auto who = [](const PostitRecord& r) { return r.PAYTO.str() + r.FROM.str(); };
  EXPECT_EQ(Walk(L.POSTIT, PO_BY_CHECKNO, who), (std::vector<std::string>{"Landlord", "Grocer"}));
  const std::vector<std::string> all{"Landlord", "Employer", "Grocer"};
  EXPECT_EQ(Walk(L.POSTIT, PO_BY_POSTDATE, who), all);
  EXPECT_EQ(Walk(L.POSTIT, PO_BY_ACTNO, who), all);
}

TEST_F(LedgerTest, ExpenseItemNamesDifferingOnlyInCaseCollide) {
  Ledger& L = *ledger_;
  L.EX.ENAME = "Power Co";
  L.EX.DUEDATE = 15;
  ASSERT_TRUE(L.EXITEMS.Add().ok());
  L.EXITEMS.Clear();
  L.EX.ENAME = "Water Co";
  ASSERT_TRUE(L.EXITEMS.Add().ok());
  L.EXITEMS.Clear();
  L.EX.ENAME = "POWER CO";
  EXPECT_TRUE(L.EXITEMS.Duplicate(EX_BY_ENAME));
  EXPECT_EQ(L.EXITEMS.Add().code(), Code::kDuplicateKey);
  EXPECT_EQ(L.EXITEMS.Records(), 2u);
  // A third spelling finds the record, and the read then replaces it in the buffer with the stored
  // one. The due date of 15 can only come from the file, as Clear had wiped it.
  L.EX.ENAME = "power co";
  ASSERT_TRUE(L.EXITEMS.GetKey(EX_BY_ENAME).ok());
  EXPECT_TRUE(L.EX.ENAME == "Power Co");
  EXPECT_EQ(L.EX.DUEDATE, 15);
}

}  // namespace
}  // namespace qp::data
