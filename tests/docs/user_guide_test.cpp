// The user's guide: its pictures and key table are what the generator makes from the
// program today, and the links of the README and the guide lead to files that exist.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "user_guide.h"

namespace qp::guide {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "line N: committed ... / generated ..." for the first line where a and b differ.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream in_a(a), in_b(b);
  std::string line_a, line_b;
  for (int n = 1;; ++n) {
    const bool more_a = static_cast<bool>(std::getline(in_a, line_a));
    const bool more_b = static_cast<bool>(std::getline(in_b, line_b));
    if (!more_a && !more_b) return "the files differ only in their last line end";
    if (!more_a) line_a = "(end of file)";
    if (!more_b) line_b = "(end of file)";
    if (line_a != line_b || !more_a || !more_b)
      return "line " + std::to_string(n) + ":\n  committed: " + line_a + "\n  generated: " + line_b;
  }
}

TEST(UserGuideTest, PicturesAndKeyTableAreWhatTheProgramShowsToday) {
  const std::string committed = ReadFile(fs::path(QP_SOURCE_DIR) / "docs/user-guide.md");
  ASSERT_FALSE(committed.empty());
  std::string generated, error;
  ASSERT_TRUE(RewriteGuide(committed, &generated, &error)) << error;
  EXPECT_TRUE(generated == committed)
      << "docs/user-guide.md is out of date (run scripts/docs): "
      << FirstDifference(committed, generated);
}

TEST(UserGuideTest, RewritingRefusesBrokenMarkersAndUnknownPictures) {
  std::string out, error;
  EXPECT_FALSE(RewriteGuide("<!-- picture: no-such-screen -->\n<!-- end picture -->\n", &out,
                            &error));
  EXPECT_NE(error.find("no-such-screen"), std::string::npos) << error;
  EXPECT_FALSE(RewriteGuide("<!-- key table -->\nabc\n", &out, &error));
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  // A guide that leaves a picture of the table out is refused too, so none is forgotten.
  EXPECT_FALSE(RewriteGuide("# Guide\n", &out, &error));
  EXPECT_NE(error.find(Pictures().front().name), std::string::npos) << error;
}

TEST(UserGuideTest, AScriptWithAKeyNameTheProgramDoesNotKnowIsRefused) {
  EXPECT_THROW(DrawPicture({"typo", Books::kNew, "{Entr}"}), std::runtime_error);
  EXPECT_THROW(DrawPicture({"unclosed", Books::kNew, "{Enter"}), std::runtime_error);
}

TEST(UserGuideTest, RelativeLinksLeadToFilesOfTheRepository) {
  const fs::path root(QP_SOURCE_DIR);
  for (const char* doc : {"README.md", "docs/user-guide.md"}) {
    const std::string text = ReadFile(root / doc);
    ASSERT_FALSE(text.empty()) << doc;
    // Every "](target)" of a Markdown link.
    for (size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2)) {
      const size_t close = text.find(')', at + 2);
      if (close == std::string::npos) break;
      std::string target = text.substr(at + 2, close - at - 2);
      if (target.find(' ') != std::string::npos) continue;  // not a link
      if (target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0) continue;
      target = target.substr(0, target.find('#'));
      if (target.empty()) continue;  // a heading of the same page
      EXPECT_TRUE(fs::exists((root / doc).parent_path() / target))
          << doc << " links to " << target << ", which is not in the repository";
    }
  }
}

}  // namespace
}  // namespace qp::guide
