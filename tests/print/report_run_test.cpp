// The page logic, group breaks and selection edges of the report run, over small
// ledgers made for each case; cancelling; and a report file that cannot be written.

#include "print/report_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "print_fixture.h"

namespace qp::print {
namespace {

// Fixed rather than taken from the clock: posting dates are counted back from it and the same day
// goes into the inputs as the report date, so an age in days stays the same whenever the tests
// run.
const int32_t kToday = data::DayNumber(2026, 3, 16);

// "Item 01" .. "Item nn": the names the cases give their postings, to find them again
// on the pages.
std::string Name(int n) {
  // The zero keeps the names at two digits up to 99, the form ItemsOn looks for: 7 gives "Item
  // 07", 44 gives "Item 44".
  return "Item " + std::string(n < 10 ? "0" : "") + std::to_string(n);
}
// Both ends are included, so Names(51, 52) has two names; a `from` above `to` gives an empty list.
std::vector<std::string> Names(int from, int to) {
  std::vector<std::string> out;
  for (int n = from; n <= to; ++n) out.push_back(Name(n));
  return out;
}
// The item names on a page, in the order printed.
std::vector<std::string> ItemsOn(const std::string& page) {
  std::vector<std::string> out;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (size_t at = page.find("Item "); at != std::string::npos; at = page.find("Item ", at + 1)) {
    // A name is 7 characters long. The size test comes first, so that the two digits are looked at
    // only when they lie within the page; the digit test then passes over "Item " followed by
    // other words.
    if (at + 7 <= page.size() && digit(page[at + 5]) && digit(page[at + 6]))
      out.push_back(page.substr(at, 7));
  }
  return out;
}

class ReportRunTest : public PrintTest {
 protected:
  // The selection is left at account 1 unless a case names another; a test that needs other inputs
  // changes the returned copy.
  ReportInputs Inputs(int16_t account = 1) const {
    ReportInputs in;
    in.family_name = "Ashdown Household";
    in.report_date = kToday;
    in.account = account;
    return in;
  }
  // The name goes into `from`, which makes the posting a deposit. The age counts back from kToday,
  // so a larger days_old is an earlier date.
  void Deposit(int16_t account, int n, int days_old) {
    AddPosting({.account = account,
                .date = kToday - days_old,
                .from = Name(n),
                .category = "Salary",
                .amount = 10.0 * n});
  }
  // The counterpart of Deposit: the name goes into `payto`, and the check number follows from it,
  // so item 31 has check 131.
  void Withdrawal(int16_t account, int n, int days_old) {
    AddPosting({.account = account,
                .date = kToday - days_old,
                .payto = Name(n),
                .category = "Groceries",
                .amount = 1.0 * n,
                .check = 100 + n});
  }
  void Deposits(int16_t account, int from, int to) {
    // The ages run from 1 to 50 days, inside the 60 days that the reports by date go back. Item 1
    // is 49 days old and item 49 one day, so up to 49 the order of entry is also the order of
    // date; item 50 starts over at 50 days.
    for (int n = from; n <= to; ++n) Deposit(account, n, 50 - n % 50);
  }
  void Withdrawals(int16_t account, int from, int to) {
    for (int n = from; n <= to; ++n) Withdrawal(account, n, 50 - n % 50);
  }
};

TEST_F(ReportRunTest, PageEdges) {
  struct Case {
    const char* what;
    const char* report;
    int16_t account;
    std::function<void()> fill;
    const char* heading;                          // on every page
    std::vector<std::vector<std::string>> pages;  // the items printed on each page
  } cases[] = {
      {"a page exactly full",
       "PR_1ACCT",
       1,
       [&] { Deposits(1, 1, 43); },
       "Statement of Single Accounts",
       {Names(1, 43)}},
      {"one detail more begins a page",
       "PR_1ACCT",
       1,
       [&] { Deposits(1, 1, 44); },
       "Statement of Single Accounts",
       {Names(1, 43), {Name(44)}}},
      {"a two-line detail never splits",
       "PR_DDATE",
       1,
       [&] { Deposits(1, 1, 25); },
       "Deposits by date",
       {Names(1, 24), {Name(25)}}},
      {"the group header takes a line of the page",
       "PR_XACCT",
       1,
       [&] { Withdrawals(1, 1, 18); },
       "Listing of Expenses by Account",
       {Names(1, 17), {Name(18)}}},
      {"a new group header may end a page",
       "PR_DACCT",
       1,
       [&] {
         // Item 50 is the oldest of its account, yet it is expected last on page 1: within an
         // account this report follows the order of entry, not the date. Items 51 and 52 belong to
         // the next group and are expected on page 2.
         Deposits(1, 1, 50);
         Deposits(2, 51, 52);
       },
       "Listing of Deposits by Account",
       {Names(1, 50), Names(51, 52)}},
      {"deposits 60 days old are in, 61 days old out",
       "PR_DDATE",
       1,
       [&] {
         Deposit(1, 61, 61);
         Deposit(1, 60, 60);
         Deposit(1, 59, 59);
       },
       "Deposits by date",
       {{Name(60), Name(59)}}},
      {"withdrawals 60 days old are in, 61 days old out",
       "PR_XDATE",
       1,
       [&] {
         // The third withdrawal belongs to account 2 although the inputs name account 1: the
         // report by date is expected to take in both.
         Withdrawal(1, 61, 61);
         Withdrawal(1, 60, 60);
         Withdrawal(2, 59, 59);
       },
       "Report of Expenses by date",
       {{Name(60), Name(59)}}},
      {"single account deposits stop at the next account",
       "PR_DPICK",
       2,
       [&] {
         // Accounts 1 and 3 lie on either side of the chosen one, so both the start and the stop
         // of the selection are tried. Item 5 is in the chosen account but is a withdrawal, which
         // a deposit report has to pass over.
         Deposits(1, 1, 2);
         Deposits(2, 3, 4);
         Withdrawals(2, 5, 5);
         Deposits(3, 6, 7);
       },
       "Listing of Deposits for a single Account",
       {Names(3, 4)}},
      {"single account withdrawals stop at the next account",
       "PR_XPICK",
       2,
       [&] {
         // The same arrangement with the kinds exchanged: item 5 is now the deposit that has to be
         // passed over.
         Withdrawals(1, 1, 2);
         Withdrawals(2, 3, 4);
         Deposits(2, 5, 5);
         Withdrawals(3, 6, 7);
       },
       "Listing of Expenses by Account",
       {Names(3, 4)}},
      {"one account's postings in date order, equal dates in order of entry",
       "PR_1ACCT",
       2,
       [&] {
         // For account 2 the ages are 3 days for item 4, 5 for items 5 and 7, and 9 for item 6.
         // Oldest first gives 6, then 5 and 7 as they were entered, then 4. The postings of
         // accounts 1 and 5 are mixed in to show that order of entry alone does not select.
         Deposit(2, 4, 3);
         Deposit(1, 1, 5);
         Withdrawal(5, 2, 5);
         Deposit(2, 5, 5);
         Withdrawal(2, 6, 9);
         Withdrawal(1, 3, 9);
         Deposit(2, 7, 5);
         AddPosting({.account = 2, .date = 0, .from = Name(8), .amount = 8});  // no date
       },
       "Statement of Single Accounts",
       {{Name(6), Name(5), Name(7), Name(4)}}},
      {"an account without postings",
       "PR_DPICK",
       5,
       [&] { Deposits(1, 1, 2); },
       "Listing of Deposits for a single Account",
       {{}}},
      {"an empty report prints its header, totals and footer",
       "PR_DSORS",
       1,
       [] {},
       "TOTAL OF ALL INCOME:$       .00",
       {{}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases use the same item numbers again, so postings kept from the case before would turn
    // up on this one's pages.
    Fresh();
    AddAccount(1, "Household Checking", "0042-118877");
    AddAccount(2, "Rainy Day Savings", "0042-553301");
    AddAccount(5, "Holiday Fund", "0042-990012");
    c.fill();
    Printed p = RunNamed(c.report, Inputs(c.account));
    // An ASSERT leaves the whole test, so the cases after a failed run are not tried; the trace
    // names the one that stopped it.
    ASSERT_EQ(p.outcome.result, RunOutcome::Result::kCompleted) << p.outcome.message;
    EXPECT_EQ(p.deliveries, 1);
    const std::vector<std::string> pages = Pages(p.bytes);
    // Has to hold before the loop, which uses the same index for the printed and the expected
    // pages.
    ASSERT_EQ(pages.size(), c.pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(ItemsOn(pages[i]), c.pages[i]) << "page " << i + 1;
      // Short pages count 60 line ends too: the last page is filled up with blank lines before its
      // form feed.
      EXPECT_EQ(std::count(pages[i].begin(), pages[i].end(), '\n'), 60) << "page " << i + 1;
      EXPECT_EQ(pages[i].back(), '\f') << "page " << i + 1;
      // For the empty report the text sought is the line of the total, which works because that
      // report has a single page.
      EXPECT_NE(pages[i].find(c.heading), std::string::npos) << "page " << i + 1;
    }
    EXPECT_EQ(p.outcome.pages, static_cast<int>(pages.size()));
    // The file is gone after a completed run as well, not only after a cancelled or failed one.
    EXPECT_FALSE(ReportFileExists());
  }
}

// The header of a single-account report names the account chosen, also when none of
// its postings is printed (the last posting read belongs to another account).
TEST_F(ReportRunTest, HeaderNamesTheChosenAccountWithoutPostings) {
  AddAccount(1, "Household Checking", "0042-118877");
  AddAccount(5, "Holiday Fund", "0042-990012");
  Deposits(1, 1, 3);
  // Both kinds of single-account report are tried, the statement and the two uncleared lists. Only
  // account 1 has postings, so its name would show if the header were filled from a posting read.
  for (const char* report : {"PR_1ACCT", "NOCLEARX", "NOCLEARI"}) {
    Printed p = RunNamed(report, Inputs(5));
    ASSERT_EQ(p.outcome.result, RunOutcome::Result::kCompleted) << report;
    EXPECT_NE(p.bytes.find("     5   Holiday Fund          0042-990012"), std::string::npos)
        << report;
    EXPECT_EQ(p.bytes.find("Household Checking"), std::string::npos) << report;
  }
}

TEST_F(ReportRunTest, BlankFamilyNameLeavesItsRowBlank) {
  ReportInputs in = Inputs();
  in.family_name = "";
  Printed p = RunNamed("PR_BALS", in);
  // The reset's carriage return and row 0 (a rule of 79), then row 1: 30 + 20 blanks.
  const std::string row1 = std::string(50, ' ') + "\n\r";
  // Row 1 begins at byte 82: one carriage return, the 79 characters of the rule, and the two
  // characters that end row 0.
  EXPECT_EQ(p.bytes.substr(1 + 79 + 2, row1.size()), row1);
}

TEST_F(ReportRunTest, ProgressShowsThePageAndLineBeingBuilt) {
  AddAccount(1, "Household Checking", "0042-118877");
  // One deposit more than page 1 holds, so the counts are followed right up to the full page.
  Deposits(1, 1, 44);
  std::vector<std::pair<int, int>> shown;
  Printed p;
  RunTarget t = Target(&p);
  t.progress = [&](int page, int line) { shown.emplace_back(page, line); };
  // Run directly instead of through RunNamed, because the target carries a callback of the test's
  // own; the outcome therefore has to be stored in `p` here.
  p.outcome = FindReport("PR_1ACCT")->run(L(), Inputs(), t);
  ASSERT_EQ(shown.size(), 44u);
  // Before the report is opened; then below the 12 header lines of page 1.
  EXPECT_EQ(shown[0], std::make_pair(0, 0));
  // 12 header lines and one detail are done, so the next line is 14. Each further detail adds one:
  // with 43 details printed the line is 56.
  EXPECT_EQ(shown[1], std::make_pair(1, 14));
  EXPECT_EQ(shown[43], std::make_pair(1, 56));
}

TEST_F(ReportRunTest, CancelDeliversNothingAndLeavesNoFile) {
  AddAccount(1, "Household Checking", "0042-118877");
  Deposits(1, 1, 30);
  Withdrawals(1, 31, 40);
  // Polls: after each record read, and after each record printed.
  for (int poll : {1, 2, 7, 41}) {
    SCOPED_TRACE(poll);
    int polls = 0;
    Printed p;
    RunTarget t = Target(&p);
    // True for one poll only. A run that went on asking would be told to continue, and the count
    // below would pass `poll`.
    t.cancel = [&] { return ++polls == poll; };
    p.outcome = FindReport("PR_DACCT")->run(L(), Inputs(), t);
    EXPECT_EQ(p.outcome.result, RunOutcome::Result::kCancelled);
    EXPECT_EQ(polls, poll);
    EXPECT_EQ(p.deliveries, 0);
    EXPECT_FALSE(ReportFileExists());
  }
}

TEST_F(ReportRunTest, AFailingDiskStopsTheRunWithItsMessage) {
  AddAccount(1, "Household Checking", "0042-118877");
  Deposits(1, 1, 40);
  struct Case {
    const char* what;
    std::function<void(RunTarget*)> arrange;
    const char* message;
  } cases[] = {
      {"the file cannot be created",
       [&](RunTarget* t) { t->path = ReportPath() + ".missing/TPM4711.TMP"; },
       "The report file TPM4711.TMP cannot be created: its folder is missing."},
      {"the disk fills up", [&](RunTarget*) { fault_.SetSpaceLeft(500); },
       "The report file TPM4711.TMP cannot be written: the disk is full or failing. Make room "
       "and try again."},
      {"a write fails", [&](RunTarget*) { fault_.FailWrite(2); },
       "The report file TPM4711.TMP cannot be written: the disk is full or failing. Make room "
       "and try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Printed p;
    RunTarget t = Target(&p);
    // Arranged after Target has filled in the usual path, since the first case replaces that path.
    c.arrange(&t);
    p.outcome = FindReport("PR_1ACCT")->run(L(), Inputs(), t);
    // -1 lifts the limit on space and 0 turns the failing write off. fault_ belongs to the
    // fixture, so a fault left on would reach into the next case.
    fault_.SetSpaceLeft(-1);
    fault_.FailWrite(0);
    EXPECT_EQ(p.outcome.result, RunOutcome::Result::kFailed);
    // The whole text is compared. It names the file without its folder, also in the first case,
    // where the path leads through a folder that does not exist.
    EXPECT_EQ(p.outcome.message, c.message);
    EXPECT_FALSE(p.outcome.status.ok());
    EXPECT_EQ(p.deliveries, 0);
    EXPECT_FALSE(ReportFileExists());
  }
}

// A large report is written while it is built: a write that fails part way stops the
// run there instead of reading on.
TEST_F(ReportRunTest, AWriteFailureStopsReading) {
  AddAccount(1, "Household Checking", "0042-118877");
  // The remainder keeps the names at two digits, "Item 00" to "Item 99", each used 20 times.
  for (int n = 0; n < 2000; ++n) Deposit(1, n % 100, 1);
  fault_.FailWrite(2);  // the reset's carriage return goes through, the first block not
  int records = 0;
  Printed p;
  RunTarget t = Target(&p);
  t.progress = [&](int, int) { ++records; };
  p.outcome = FindReport("PR_1ACCT")->run(L(), Inputs(), t);
  EXPECT_EQ(p.outcome.result, RunOutcome::Result::kFailed);
  // Progress is reported as records are read, so a run that kept the report in memory until the
  // end would have counted all 2000 before its write failed.
  EXPECT_LT(records, 2000);
  EXPECT_FALSE(ReportFileExists());
}

TEST_F(ReportRunTest, ADataFileThatCannotBeReadStopsTheRun) {
  AddAccount(1, "Household Checking", "0042-118877");
  Deposits(1, 1, 3);
  // Closed before it is removed: under POSIX a removed file can still be read through a handle
  // that is open, and the run would then find its postings after all.
  ASSERT_TRUE(L().POSTIT.Close().ok());
  ASSERT_TRUE(posix_.Remove(L().dir().path() + "/POSTIT.dat").ok());
  Printed p = RunNamed("PR_1ACCT", Inputs());
  EXPECT_EQ(p.outcome.result, RunOutcome::Result::kFailed);
  EXPECT_EQ(p.outcome.message,
            "The report stopped: a data file could not be read (POSTIT.dat: FILE NOT FOUND). "
            "Restart the program to have the data files checked.");
  EXPECT_EQ(p.deliveries, 0);
  EXPECT_FALSE(ReportFileExists());
}

}  // namespace
}  // namespace qp::print
