// Which checks a check run prints, in which order, and what it leaves on file.

#include "print/checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fixture/all_records.h"
#include "print_fixture.h"

namespace qp::print {
namespace {

const int32_t kDay = data::DayNumber(2026, 3, 13);

class ChecksTest : public PrintTest {
 protected:
  void Check(int32_t number, int16_t account = 1, int32_t date = kDay) {
    AddPosting({.account = account,
                .date = date,
                .payto = "Corner Market",
                .category = "Groceries",
                .amount = 12.5,
                .check = number,
                .memo = "memo " + std::to_string(number)});
  }
  // The check numbers printed, form by form, read from the memos.
  static std::vector<int> Printed(const std::string& bytes) {
    std::vector<int> out;
    const std::string stub = "\n\rmemo ";
    for (size_t at = bytes.find(stub); at != std::string::npos; at = bytes.find(stub, at + 1)) {
      const size_t digits = at + stub.size();
      size_t end = digits;
      while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
      if (end > digits && end < bytes.size() && bytes[end] == ' ')
        out.push_back(std::stoi(bytes.substr(digits, end - digits)));
    }
    return out;
  }
};

TEST_F(ChecksTest, Selection) {
  struct Case {
    const char* what;
    std::function<void()> fill;
    CheckSelection selection;
    std::vector<int> printed;
  } cases[] = {
      {"another account or another date is not printed",
       [&] {
         Check(101);
         Check(102, 2);
         Check(103, 1, kDay + 1);
         Check(104, 1, kDay - 1);
       },
       {CheckStyle::kStyle2, 1, kDay, 0, 9999},
       {101}},
      {"both ends of the range are printed, nothing beyond",
       [&] {
         for (int n = 99; n <= 104; ++n) Check(n);
       },
       {CheckStyle::kStyle2, 1, kDay, 100, 103},
       {100, 101, 102, 103}},
      {"up to check number 0 prints nothing",
       [&] { Check(5); },
       {CheckStyle::kStyle2, 1, kDay, 0, 0},
       {}},
      {"a range that runs backwards prints nothing",
       [&] { Check(5); },
       {CheckStyle::kStyle1, 1, kDay, 6, 4},
       {}},
      {"ascending check numbers whatever the order of entry",
       [&] {
         for (int n : {7, 3, 9, 1}) Check(n);
       },
       {CheckStyle::kStyle1, 1, kDay, 0, 9999},
       {1, 3, 7, 9}},
      {"postings without a check number are never printed",
       [&] {
         Check(0);
         AddPosting({.account = 1,
                     .date = kDay,
                     .from = "Acme Tooling Payroll",
                     .category = "Salary",
                     .amount = 2150,
                     .memo = "memo 0"});
         Check(2);
       },
       {CheckStyle::kStyle1, 1, kDay, 0, 9999},
       {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    AddAccount(1, "Household Checking", "0042-118877");
    AddAccount(2, "Rainy Day Savings", "0042-553301");
    c.fill();
    PrintTest::Printed p = RunCheckForms(c.selection);
    ASSERT_EQ(p.outcome.result, RunOutcome::Result::kCompleted) << p.outcome.message;
    EXPECT_EQ(p.deliveries, 1);
    EXPECT_EQ(Printed(p.bytes), c.printed);
    // 17 lines a form, no form feeds.
    EXPECT_EQ(std::count(p.bytes.begin(), p.bytes.end(), '\n'),
              static_cast<long>(17 * c.printed.size()));
    EXPECT_EQ(p.bytes.find('\f'), std::string::npos);
    EXPECT_FALSE(ReportFileExists());
  }
}

// A run without a matching check is still complete and handed over, and holds only
// carriage returns (the reset, the header, the page end and the footer): no blank
// check form is fed out.
TEST_F(ChecksTest, ARunWithoutChecksIsStillDelivered) {
  AddAccount(1, "Household Checking", "0042-118877");
  Check(5, 2);
  PrintTest::Printed p = RunCheckForms({CheckStyle::kStyle1, 1, kDay, 0, 9999});
  EXPECT_EQ(p.outcome.result, RunOutcome::Result::kCompleted);
  EXPECT_EQ(p.deliveries, 1);
  EXPECT_EQ(p.bytes, "\r\r\r\r");
}

TEST_F(ChecksTest, PrintingChangesNothingOnFile) {
  AddAccount(1, "Household Checking", "0042-118877");
  AddItem({"Corner Market", 400, 0, "Groceries", "weekly shopping", "18 Elm Row", "",
           "Mapleton, OH 44101"});
  Check(7);
  Check(8);
  const auto postings = fixture::AllRecords(L().POSTIT);
  const auto items = fixture::AllRecords(L().EXITEMS);
  const auto accounts = fixture::AllRecords(L().ACCTS);
  for (CheckStyle style : {CheckStyle::kStyle1, CheckStyle::kStyle2}) {
    PrintTest::Printed p = RunCheckForms({style, 1, kDay, 0, 9999});
    EXPECT_EQ(Printed(p.bytes), (std::vector<int>{7, 8}));
  }
  EXPECT_EQ(fixture::AllRecords(L().POSTIT), postings);
  EXPECT_EQ(fixture::AllRecords(L().EXITEMS), items);
  EXPECT_EQ(fixture::AllRecords(L().ACCTS), accounts);
  EXPECT_EQ(L().XQP.Records(), 0u);
}

// The payee's address comes from the expense item with the payee's whole name, found
// without regard to letter case as every name key finds it.
TEST_F(ChecksTest, PayeeLinesFromTheExpenseItemOfTheSameName) {
  AddAccount(1, "Household Checking", "0042-118877");
  AddItem({"Corner Market", 400, 0, "Groceries", "", "18 Elm Row", "", "Mapleton, OH 44101"});
  AddItem({"Corner Market Deli", 50, 0, "Groceries", "", "20 Elm Row", "", "Mapleton, OH 44101"});
  struct Case {
    const char* payee;
    const char* payee_line;  // row 4, 25 positions
    const char* address;     // row 5, 30 positions
  } cases[] = {
      {"Corner Market", "Corner Market", "18 Elm Row"},
      {"Corner Market Deli", "Corner Market Deli", "20 Elm Row"},
      {"CORNER MARKET", "Corner Market", "18 Elm Row"},
      {"Corner", "", ""},
  };
  int32_t number = 1;
  for (const Case& c : cases) {
    AddPosting({.account = 1,
                .date = kDay,
                .payto = c.payee,
                .category = "Groceries",
                .amount = 12.5,
                .check = number++});
  }
  PrintTest::Printed p = RunCheckForms({CheckStyle::kStyle1, 1, kDay, 0, 9999});
  // The rows of the forms, without the carriage returns around them.
  std::vector<std::string> rows;
  std::string row;
  for (char b : p.bytes) {
    if (b == '\n') rows.push_back(row), row.clear();
    if (b != '\n' && b != '\r') row += b;
  }
  ASSERT_EQ(rows.size(), 17 * std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].payee);
    EXPECT_EQ(rows[17 * i + 2].substr(0, 22), data::FixedString<22>(cases[i].payee).view());
    EXPECT_EQ(rows[17 * i + 4].substr(25), data::FixedString<25>(cases[i].payee_line).view());
    EXPECT_EQ(rows[17 * i + 5].substr(25), data::FixedString<30>(cases[i].address).view());
  }
}

TEST_F(ChecksTest, CancelDeliversNothing) {
  AddAccount(1, "Household Checking", "0042-118877");
  Check(7);
  Check(8);
  PrintTest::Printed p;
  RunTarget t = Target(&p);
  int polls = 0;
  t.cancel = [&] { return ++polls == 3; };
  p.outcome = RunChecks(L(), {CheckStyle::kStyle1, 1, kDay, 0, 9999}, t);
  EXPECT_EQ(p.outcome.result, RunOutcome::Result::kCancelled);
  EXPECT_EQ(p.deliveries, 0);
  EXPECT_FALSE(ReportFileExists());
}

// The text of every line (what stands before each line feed, without carriage returns).
std::vector<std::string> TextLines(const std::string& bytes) {
  std::vector<std::string> lines(1);
  for (char b : bytes) {
    if (b == '\n') {
      lines.emplace_back();
    } else if (b != '\r') {
      lines.back() += b;
    }
  }
  lines.pop_back();
  return lines;
}

// The test form stands where a check prints: every line as long as the check's (the
// fields at their full width), a mark wherever the check prints one, and only X, 9 and
// the mask's and the form's own punctuation.
TEST_F(ChecksTest, TheTestFormCoversEveryField) {
  AddAccount(1, "Household Checking Acct", "0042-118877");
  AddItem({"Corner Market Wholesalers", 400, 0, "Groceries", "", "18 Elm Row, Building C, Unit 7",
           "Attn: Accounts Payable Office", "Mapleton, OH 44101-2290 USA"});
  AddPosting({.account = 1,
              .date = kDay,
              .payto = "Corner Market Wholesalers",
              .category = "Office Supplies",
              .amount = 98765.43,
              .check = 9876,
              .memo = "invoices 2291 and 2292 x"});
  for (CheckStyle style : {CheckStyle::kStyle1, CheckStyle::kStyle2}) {
    SCOPED_TRACE(CheckRunName(style));
    const PrintTest::Printed check = RunCheckForms({style, 1, kDay, 0, 9999});
    PrintTest::Printed test;
    test.outcome = RunTestForm(style, {}, Target(&test));
    ASSERT_EQ(test.outcome.result, RunOutcome::Result::kCompleted);
    EXPECT_EQ(std::count(test.bytes.begin(), test.bytes.end(), '\r'),
              std::count(check.bytes.begin(), check.bytes.end(), '\r'));
    const std::vector<std::string> want = TextLines(check.bytes), got = TextLines(test.bytes);
    ASSERT_EQ(got.size(), 17u);
    ASSERT_EQ(want.size(), 17u);
    for (size_t row = 0; row < got.size(); ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      ASSERT_EQ(got[row].size(), want[row].size()) << got[row];
      for (size_t col = 0; col < got[row].size(); ++col) {
        EXPECT_NE(std::string(" X9$,./").find(got[row][col]), std::string::npos) << col;
        if (want[row][col] != ' ') {
          EXPECT_NE(got[row][col], ' ') << "column " << col;
        }
      }
    }
  }
}

// The test form takes the way of every run: delivered once when complete, nothing
// delivered when cancelled or when the report file cannot be made, the file removed.
TEST_F(ChecksTest, TheTestFormRunsAsTheChecksRun) {
  struct Case {
    const char* what;
    bool cancel;
    bool folder_missing;
    RunOutcome::Result result;
    int deliveries;
  } cases[] = {
      {"complete", false, false, RunOutcome::Result::kCompleted, 1},
      {"cancelled", true, false, RunOutcome::Result::kCancelled, 0},
      {"no report file", false, true, RunOutcome::Result::kFailed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrintTest::Printed p;
    RunTarget t = Target(&p);
    int progress = 0;
    t.progress = [&](int, int) { ++progress; };
    if (c.cancel) t.cancel = [] { return true; };
    if (c.folder_missing) t.path = ReportPath() + ".missing/TPM4711.TMP";
    p.outcome = RunTestForm(CheckStyle::kStyle2, {}, t);
    EXPECT_EQ(p.outcome.result, c.result);
    EXPECT_EQ(p.deliveries, c.deliveries);
    EXPECT_EQ(p.outcome.message.empty(), !c.folder_missing) << p.outcome.message;
    EXPECT_EQ(progress, c.result == RunOutcome::Result::kCompleted ? 1 : 0);
    EXPECT_FALSE(ReportFileExists());
  }
}

}  // namespace
}  // namespace qp::print
