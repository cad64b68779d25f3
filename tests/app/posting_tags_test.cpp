// The tag list: every way of changing it keeps it ascending and free of repeats.

#include "app/posting_tags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace qp::app {
namespace {

// Each case changes its own fresh list, so the cases may stand in any order.
TEST(PostingTagsTest, ChangesKeepTheListAscendingWithoutRepeats) {
  struct Case {
    const char* what;
    std::function<void(PostingTags&)> change;
    std::vector<uint32_t> after;  // starting from 3, 8, 20
  };
  // Toggling 20, 2 and 3 on the starting 3, 8, 20 takes out 20 and 3 and puts in 2, leaving 2, 8.
  const Case cases[] = {
      {"add one between", [](PostingTags& t) { t.Add(5); }, {3, 5, 8, 20}},
      {"add one tagged", [](PostingTags& t) { t.Add(8); }, {3, 8, 20}},
      {"remove one", [](PostingTags& t) { t.Remove(3); }, {8, 20}},
      {"remove one not tagged", [](PostingTags& t) { t.Remove(4); }, {3, 8, 20}},
      {"toggle both ways", [](PostingTags& t) { t.Toggle(20), t.Toggle(1); }, {1, 3, 8}},
      {"add all, unordered", [](PostingTags& t) { t.AddAll({30, 8, 1}); }, {1, 3, 8, 20, 30}},
      {"toggle all, unordered", [](PostingTags& t) { t.ToggleAll({20, 2, 3}); }, {2, 8}},
      {"clear", [](PostingTags& t) { t.Clear(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PostingTags tags;
    // Given out of order on purpose: the start itself relies on AddAll to sort.
    tags.AddAll({20, 3, 8});
    c.change(tags);
    EXPECT_EQ(tags.entries(), c.after);
    // Membership must agree with the expected list for absent numbers too; 31 lies just past the
    // largest entry used, 30.
    for (uint32_t r = 0; r <= 31; ++r)
      EXPECT_EQ(tags.Contains(r), std::count(c.after.begin(), c.after.end(), r) == 1) << r;
  }
}

}  // namespace
}  // namespace qp::app
