// Every committed input of every fuzz target, the seeds and the inputs that once found a
// fault, run again as an ordinary test: none may crash or trip the sanitizers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/folders.h"
#include "fuzz/targets.h"

namespace qp::fuzz {
namespace {

namespace fs = std::filesystem;

TEST(FuzzCorpusTest, EveryCommittedInputRunsCleanly) {
  for (const NamedTarget& t : Targets()) {
    int inputs = 0;
    for (const char* kind : {"corpus", "regressions"}) {
      const fs::path dir = fs::path(QP_SOURCE_DIR) / "fuzz" / kind / t.name;
      if (!fs::is_directory(dir)) continue;
      for (const auto& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file() || e.path().filename().string()[0] == '.') continue;
        SCOPED_TRACE(e.path().string());
        const std::vector<uint8_t> bytes = ReadFile(e.path().string());
        t.run(bytes.data(), bytes.size());
        ++inputs;
      }
    }
    EXPECT_GT(inputs, 0) << t.name << " has no committed inputs";
  }
}

}  // namespace
}  // namespace qp::fuzz
