// The progress bar: drawn on a terminal for large work, silent otherwise.

#include "cli/progress.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qp::cli {
namespace {

std::string Drawn(bool enabled, uint64_t total, const std::vector<uint64_t>& updates) {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  {
    Progress bar(out, enabled, "Importing", total);
    for (uint64_t done : updates) bar.Update(done);
  }
  std::fclose(out);
  std::string s(text, size);
  std::free(text);
  return s;
}

TEST(ProgressTest, ABarIsDrawnForLargeWorkOnATerminalOnly) {
  const uint64_t big = Progress::kSmallWork * 2;
  EXPECT_EQ(Drawn(false, big, {0, big / 2, big}), "");  // not a terminal
  EXPECT_EQ(Drawn(true, 100, {50, 100}), "");           // small work
  const std::string drawn = Drawn(true, big, {big / 2, big / 2 + 1, big});
  EXPECT_NE(drawn.find("\rImporting [##########..........]  50%"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("\rImporting [####################] 100%"), std::string::npos) << drawn;
  EXPECT_EQ(drawn.find(" 50%", drawn.find(" 50%") + 1), std::string::npos);  // once per percent
  EXPECT_EQ(drawn.substr(drawn.size() - 1), "\r");  // the line is cleared at the end
}

}  // namespace
}  // namespace qp::cli
