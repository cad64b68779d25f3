// Every report, both check forms printed from the household and both test forms,
// compared byte for byte with the files in tests/print/golden/; shifted forms against
// those files. After a deliberate change of a layout,
// write the files anew and review the difference before committing:
//
//   scripts/update-print-golden
//   git diff --text tests/print/golden

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "household.h"

namespace qp::print {
namespace {

// A line of report bytes made readable: control bytes and bytes above 127 as codes.
std::string Visible(const std::string& line) {
  std::string out;
  for (unsigned char c : line) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      out += "<" + std::to_string(c) + ">";
    }
  }
  return out;
}

// The bytes of the golden file `name`; "" with a failure when it is missing.
std::string ReadGolden(const std::string& name) {
  const std::string path = GoldenPath(name);
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path << " is missing: run with QP_UPDATE_GOLDEN=1 to write it";
  std::ostringstream golden;
  golden << in.rdbuf();
  return golden.str();
}

// Compares `bytes` with the golden file `name`, or writes the file when asked to.
void ExpectGolden(const std::string& name, const std::string& bytes) {
  const std::string path = GoldenPath(name);
  if (std::getenv("QP_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(path, std::ios::binary) << bytes;
    return;
  }
  const std::string want = ReadGolden(name);
  if (want.empty()) return;
  if (bytes == want) return;
  // Point at the first line that differs (lines counted by their line feeds).
  size_t at = 0;
  while (at < bytes.size() && at < want.size() && bytes[at] == want[at]) ++at;
  const size_t begin = want.rfind('\n', at == 0 ? 0 : at - 1);
  const size_t from = begin == std::string::npos ? 0 : begin + 1;
  const size_t line = static_cast<size_t>(std::count(want.begin(), want.begin() + from, '\n')) + 1;
  ADD_FAILURE() << name << " differs from " << path << " at byte " << at << ", line " << line
                << "\n  printed: " << Visible(bytes.substr(from, bytes.find('\n', at) - from))
                << "\n  golden:  " << Visible(want.substr(from, want.find('\n', at) - from));
}

class GoldenTest : public HouseholdTest {
 protected:
  void SetUp() override { Household(); }
};

TEST_F(GoldenTest, EveryReport) {
  for (const ReportEntry& r : Reports()) {
    Printed p = RunNamed(std::string(r.name), Inputs());
    ASSERT_EQ(p.outcome.result, RunOutcome::Result::kCompleted) << r.name << p.outcome.message;
    ExpectGolden(std::string(r.name), p.bytes);
  }
}

// The sixteen, each with the question asked before it runs; the golden files above
// cover exactly these.
TEST(ReportRegistryTest, SixteenReportsWithTheirQuestions) {
  const std::vector<std::pair<const char*, Question>> expected = {
      {"PR_XSORS", Question::kNone},
      {"PR_XCATS", Question::kNone},
      {"PR_XDATE", Question::kNone},
      {"PR_XACCT", Question::kNone},
      {"PR_XPICK", Question::kAccount},
      {"PR_XBYX", Question::kExpenseItem},
      {"PR_XCAT1", Question::kExpenseCategory},
      {"PR_DSORS", Question::kNone},
      {"PR_DCATS", Question::kNone},
      {"PR_DDATE", Question::kNone},
      {"PR_DACCT", Question::kNone},
      {"PR_DPICK", Question::kAccount},
      {"PR_BALS", Question::kNone},
      {"PR_1ACCT", Question::kAccount},
      {"NOCLEARX", Question::kAccount},
      {"NOCLEARI", Question::kAccount},
  };
  ASSERT_EQ(Reports().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Reports()[i].name, expected[i].first);
    EXPECT_EQ(Reports()[i].question, expected[i].second) << expected[i].first;
    EXPECT_EQ(FindReport(expected[i].first), &Reports()[i]);
  }
  EXPECT_EQ(FindReport("PR_NONE"), nullptr);
}

TEST_F(GoldenTest, BothCheckForms) {
  for (CheckStyle style : {CheckStyle::kStyle1, CheckStyle::kStyle2}) {
    Printed p = RunCheckForms({style, 1, CheckDay(), 0, 9999});
    ASSERT_EQ(p.outcome.result, RunOutcome::Result::kCompleted) << p.outcome.message;
    ExpectGolden(std::string(CheckRunName(style)), p.bytes);
  }
}

std::string TestFormName(CheckStyle style) {
  return std::string(CheckRunName(style)) + "-TEST";
}

TEST_F(GoldenTest, TestFormOfBothStyles) {
  for (CheckStyle style : {CheckStyle::kStyle1, CheckStyle::kStyle2}) {
    Printed p;
    p.outcome = RunTestForm(style, {}, Target(&p));
    ASSERT_EQ(p.outcome.result, RunOutcome::Result::kCompleted) << p.outcome.message;
    ExpectGolden(TestFormName(style), p.bytes);
  }
}

// The text of every line of a check run (what stands before each line feed, without
// the carriage returns that begin it), and the run's carriage returns.
struct RunLines {
  std::vector<std::string> lines;
  long returns = 0;
};
RunLines LinesOf(const std::string& bytes) {
  RunLines out;
  std::string line;
  for (char b : bytes) {
    if (b == '\n') {
      out.lines.push_back(line);
      line.clear();
    } else if (b == '\r') {
      ++out.returns;
    } else {
      line += b;
    }
  }
  return out;
}

// A run moved by `rows` and `columns` against the same run unmoved: every form keeps
// its 17 lines and the run its carriage returns; a form's first `rows` lines are empty,
// below them stand its lines from the top, each that holds anything after `columns`
// blanks, and the lines at its foot that made room were empty.
void ExpectShifted(const std::string& unshifted, const std::string& shifted, int rows,
                   int columns) {
  const RunLines before = LinesOf(unshifted), after = LinesOf(shifted);
  ASSERT_EQ(after.lines.size(), before.lines.size());
  ASSERT_EQ(after.lines.size() % 17, 0u);
  EXPECT_EQ(after.returns, before.returns);
  for (size_t form = 0; form < before.lines.size(); form += 17) {
    for (int row = 0; row < 17; ++row) {
      SCOPED_TRACE("form " + std::to_string(form / 17) + ", line " + std::to_string(row));
      if (row >= 17 - rows) {
        EXPECT_EQ(before.lines[form + row], "");
      }
      std::string want;
      if (row >= rows) {
        const std::string& moved = before.lines[form + row - rows];
        if (!moved.empty()) want = std::string(static_cast<size_t>(columns), ' ') + moved;
      }
      EXPECT_EQ(after.lines[form + row], want);
    }
  }
}

TEST_F(GoldenTest, ShiftedFormsAgainstTheUnshifted) {
  struct Case {
    CheckStyle style;
    FormShift asked;
    int rows, columns;  // the shift printed
  } cases[] = {
      {CheckStyle::kStyle1, {3, 4}, 3, 4},
      // Every blank line at the foot of the form used: the last row on the 17th line.
      {CheckStyle::kStyle2, {5, 9}, 5, 9},
      // More rows than the foot has blank: as many as it has.
      {CheckStyle::kStyle1, {9, 1}, 5, 1},
      {CheckStyle::kStyle2, {7, 0}, 5, 0},
      {CheckStyle::kStyle2, {0, 2}, 0, 2},
      // Out of range: limited to 0 to 9.
      {CheckStyle::kStyle1, {-1, 12}, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(CheckRunName(c.style)) + " shifted " + std::to_string(c.asked.rows) +
                 "/" + std::to_string(c.asked.columns));
    Printed checks = RunCheckForms({c.style, 1, CheckDay(), 0, 9999, c.asked});
    ASSERT_EQ(checks.outcome.result, RunOutcome::Result::kCompleted) << checks.outcome.message;
    ExpectShifted(ReadGolden(std::string(CheckRunName(c.style))), checks.bytes, c.rows, c.columns);
    Printed test;
    test.outcome = RunTestForm(c.style, c.asked, Target(&test));
    ASSERT_EQ(test.outcome.result, RunOutcome::Result::kCompleted) << test.outcome.message;
    ExpectShifted(ReadGolden(TestFormName(c.style)), test.bytes, c.rows, c.columns);
  }
}

}  // namespace
}  // namespace qp::print
