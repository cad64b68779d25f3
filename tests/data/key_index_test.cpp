// The ordered index against a plain std::set model, with enough entries for many leaves.
#include "data/key_index.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <random>
#include <set>

namespace qp::data {
namespace {

// Entries of 64 bytes (3 compare bytes, a payload byte, zero padding): a leaf holds 64
// of them, so a few thousand values make dozens of leaves, splits and emptied leaves.
using Entry = std::array<uint8_t, 64>;
constexpr uint32_t kWidth = 64;

Entry Make(uint32_t v, uint8_t payload) {
  Entry e{};
  e[0] = static_cast<uint8_t>(v >> 16);
  e[1] = static_cast<uint8_t>(v >> 8);
  e[2] = static_cast<uint8_t>(v);
  e[3] = payload;
  return e;
}

void ExpectSame(const KeyIndex& idx, const std::set<Entry>& model) {
  ASSERT_EQ(idx.size(), model.size());
  auto it = model.begin();
  for (KeyIndex::Pos p = idx.Begin(); !idx.AtEnd(p); p = idx.Next(p), ++it)
    ASSERT_EQ(0, std::memcmp(idx.At(p), it->data(), 4));
  KeyIndex::Pos p = idx.End();
  for (auto r = model.rbegin(); r != model.rend(); ++r) {
    ASSERT_TRUE(idx.Prev(&p));
    ASSERT_EQ(0, std::memcmp(idx.At(p), r->data(), 4));
  }
  EXPECT_FALSE(idx.Prev(&p));
}

TEST(KeyIndexTest, AnEntryOfZerosGoesIntoAnEmptyIndexAndOutAgain) {
  KeyIndex idx(kWidth, 3);
  const Entry zeros = Make(0, 0);
  ASSERT_TRUE(idx.Insert(zeros.data()));
  ExpectSame(idx, {zeros});
  EXPECT_FALSE(idx.Insert(zeros.data()));  // now a duplicate
  ASSERT_TRUE(idx.Erase(zeros.data()));
  ExpectSame(idx, {});
  EXPECT_FALSE(idx.Erase(zeros.data()));
}

TEST(KeyIndexTest, RandomInsertsErasesAndSearchesMatchAnOrderedSet) {
  std::mt19937 rng(11);
  KeyIndex idx(kWidth, 3);
  std::set<Entry> model;  // compares all 4 bytes; values are kept unique by the test
  std::map<uint32_t, uint8_t> payload;
  for (int op = 0; op < 20000; ++op) {
    uint32_t v = rng() % 2000 * 3;
    auto found = payload.find(v);
    if (found == payload.end() || rng() % 3 == 0) {
      Entry e = Make(v, static_cast<uint8_t>(rng()));
      bool fresh = found == payload.end();
      ASSERT_EQ(idx.Insert(e.data()), fresh);  // equal compare bytes are refused
      if (fresh) {
        model.insert(e);
        payload[v] = e[3];
      }
    } else {
      Entry wrong = Make(v, static_cast<uint8_t>(found->second + 1));
      ASSERT_FALSE(idx.Erase(wrong.data()));  // the whole entry must match
      Entry e = Make(v, found->second);
      ASSERT_TRUE(idx.Erase(e.data()));
      model.erase(e);
      payload.erase(found);
    }
    if (op % 2500 == 0) ExpectSame(idx, model);
  }
  ExpectSame(idx, model);
  for (int probe = 0; probe < 3000; ++probe) {
    uint32_t v = rng() % 6100;
    Entry key = Make(v, 0);
    auto lo = model.lower_bound(key);  // first with value >= v (payload 0 is lowest)
    auto hi = model.upper_bound(Make(v, 255));
    KeyIndex::Pos l = idx.LowerBound(key.data(), 3), h = idx.UpperBound(key.data(), 3);
    ASSERT_EQ(idx.AtEnd(l), lo == model.end());
    if (lo != model.end()) {
      ASSERT_EQ(0, std::memcmp(idx.At(l), lo->data(), 4));
    }
    ASSERT_EQ(idx.AtEnd(h), hi == model.end());
    if (hi != model.end()) {
      ASSERT_EQ(0, std::memcmp(idx.At(h), hi->data(), 4));
    }
  }
}

TEST(KeyIndexTest, SortedLoadRefusesDisorderAndTakesLaterInserts) {
  std::vector<uint8_t> bytes;
  for (uint32_t v = 0; v < 5000; ++v) {
    Entry e = Make(v * 2, 1);
    bytes.insert(bytes.end(), e.begin(), e.end());
  }
  KeyIndex idx(kWidth, 3);
  const std::vector<uint8_t> loaded = bytes;
  ASSERT_TRUE(idx.LoadSorted(bytes.data(), 5000, nullptr));
  std::set<Entry> model;
  for (uint32_t v = 0; v < 5000; ++v) model.insert(Make(v * 2, 1));
  for (uint32_t v = 1; v < 2000; v += 2) {
    ASSERT_TRUE(idx.Insert(Make(v, 2).data()));
    model.insert(Make(v, 2));
  }
  for (uint32_t v = 6000; v < 9000; v += 4) {
    ASSERT_TRUE(idx.Erase(Make(v, 1).data()));
    model.erase(Make(v, 1));
  }
  ExpectSame(idx, model);
  EXPECT_EQ(bytes, loaded);  // changes never write into the loaded buffer

  std::swap_ranges(bytes.begin() + kWidth * 3000, bytes.begin() + kWidth * 3001,
                   bytes.begin() + kWidth * 3001);
  KeyIndex bad(kWidth, 3);
  EXPECT_FALSE(bad.LoadSorted(bytes.data(), 5000, nullptr));
  EXPECT_EQ(bad.size(), 0u);
}

}  // namespace
}  // namespace qp::data
