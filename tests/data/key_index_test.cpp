// The ordered index against a plain std::set model, with enough entries for many leaves.
#include "data/key_index.h"

#include <gtest/gtest.h>

#include "data/checksum.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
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

// Blocks read in place from a key file are checked when first read, not at the load: a
// damaged one is told by damaged() once something reads it, and the other blocks read
// and change as ever.
TEST(KeyIndexTest, LoadedBlocksAreCheckedWhenFirstRead) {
  constexpr uint32_t kEntries = 5000;
  const uint32_t per_block = KeyIndex::LeafCapacity(kWidth);  // 64
  const uint32_t blocks = (kEntries + per_block - 1) / per_block;
  struct Blocks {
    std::vector<uint8_t> bytes, firsts;
    std::vector<uint64_t> sums;
    uint8_t* At(uint32_t i) { return bytes.data() + size_t{i} * kWidth; }
    void Seal(uint32_t block, uint32_t n) {  // as the writer would: checksum and first
      sums[block] = Checksum64(At(block * n), size_t{std::min(n, kEntries - block * n)} * kWidth, 0);
      std::memcpy(firsts.data() + size_t{block} * 3, At(block * n), 3);
    }
  };
  auto good = [&] {
    Blocks b;
    for (uint32_t v = 0; v < kEntries; ++v) {
      const Entry e = Make(v * 2, 1);
      b.bytes.insert(b.bytes.end(), e.begin(), e.end());
    }
    b.sums.resize(blocks);
    b.firsts.resize(size_t{blocks} * 3);
    for (uint32_t k = 0; k < blocks; ++k) b.Seal(k, per_block);
    return b;
  };
  const uint32_t third = 3 * per_block;  // the first entry of block 3
  struct Case {
    const char* what;
    std::function<void(Blocks&)> damage;
    bool refused;  // by the owner's test
  } cases[] = {
      {"whole", [](Blocks&) {}, false},
      {"a byte changed", [&](Blocks& b) { b.At(third + 5)[2] ^= 1; }, false},
      {"two entries swapped, sealed again",
       [&](Blocks& b) {
         std::swap_ranges(b.At(third + 5), b.At(third + 6), b.At(third + 6));
         b.Seal(3, per_block);
       },
       false},
      {"last entry not below the next block's first, sealed again",
       [&](Blocks& b) {
         std::memcpy(b.At(third + per_block - 1), b.At(third + per_block), 3);
         b.Seal(3, per_block);
       },
       false},
      {"refused by the owner", [](Blocks&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Blocks b = good();
    c.damage(b);
    const bool damaged = std::string(c.what) != "whole";
    KeyIndex idx(kWidth, 3);
    const uint8_t* refused_block = b.At(third);
    auto check = [&](const uint8_t* entries, uint32_t) { return !c.refused || entries != refused_block; };
    ASSERT_TRUE(idx.LoadBlocks(b.bytes.data(), kEntries, b.sums.data(), b.firsts.data(), check,
                               nullptr));
    EXPECT_FALSE(idx.damaged());  // nothing read yet
    EXPECT_EQ(0, std::memcmp(idx.At(idx.Begin()), Make(0, 1).data(), 4));
    KeyIndex::Pos p = idx.LowerBound(Make(2 * (third + per_block + 1), 0).data(), 3);  // block 4
    EXPECT_EQ(0, std::memcmp(idx.At(p), Make(2 * (third + per_block + 1), 1).data(), 4));
    EXPECT_FALSE(idx.damaged());
    ASSERT_TRUE(idx.Insert(Make(1, 2).data()));  // block 0, now in memory of its own
    (void)idx.LowerBound(Make(2 * (third + 10), 0).data(), 3);  // block 3
    EXPECT_EQ(idx.damaged(), damaged);
    EXPECT_EQ(idx.VerifyAll(), !damaged);
  }
  // The firsts of the directory must ascend.
  Blocks b = good();
  std::swap_ranges(b.firsts.begin(), b.firsts.begin() + 3, b.firsts.begin() + 3);
  KeyIndex idx(kWidth, 3);
  EXPECT_FALSE(idx.LoadBlocks(b.bytes.data(), kEntries, b.sums.data(), b.firsts.data(), nullptr,
                              nullptr));
}

}  // namespace
}  // namespace qp::data
