// Every report and both check forms printed from the household, compared byte for
// byte with the files in tests/print/golden/. After a deliberate change of a layout,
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

// Compares `bytes` with the golden file `name`, or writes the file when asked to.
void ExpectGolden(const std::string& name, const std::string& bytes) {
  const std::string path = GoldenPath(name);
  if (std::getenv("QP_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(path, std::ios::binary) << bytes;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path << " is missing: run with QP_UPDATE_GOLDEN=1 to write it";
  std::ostringstream golden;
  golden << in.rdbuf();
  const std::string want = golden.str();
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

}  // namespace
}  // namespace qp::print
