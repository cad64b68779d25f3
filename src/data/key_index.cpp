/*
 * Keeps entries in a sorted run of leaves and finds one by two binary searches, first over the
 * leaves' first bytes in firsts_, then inside a single leaf. The vectors leaves_, state_, sums_,
 * counts_ and firsts_ run in parallel, so a leaf is added to or taken from all five together.
 * Loaded leaves stay in the loader's buffer and go through Verify before a search or step hands
 * out a position in them, while changes go through LeafData, which first puts a private copy in
 * place. Reading methods can thus alter state_, unchecked_ and damaged_ although they are const.
 */
#include "data/key_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "data/checksum.h"
#include "data/env.h"

namespace qp::data {

KeyIndex::Block::Block(size_t bytes)
    : data_(static_cast<uint8_t*>(AllocateLarge(bytes))), bytes_(bytes) {}
KeyIndex::Block::~Block() {
  if (data_ != nullptr) FreeLarge(data_, bytes_);
}

// About 4 KB per leaf, but at least 16 entries: width 20 gives 204 entries, width 512 gives 16
// (8192 bytes) rather than 8. Key files are cut into blocks by the same number, so changing it
// makes existing files unreadable as blocks.
uint32_t KeyIndex::LeafCapacity(uint32_t entry_width) {
  return std::max<uint32_t>(16, 4096 / entry_width);
}

KeyIndex::KeyIndex(uint32_t entry_width, uint32_t compare_width)
    : entry_width_(entry_width),
      compare_width_(compare_width),
      leaf_capacity_(LeafCapacity(entry_width)) {}

// spare_ points into blocks_, so both go together. version_ counts on instead of restarting, so
// that a position taken before cannot pass for a current one.
void KeyIndex::Clear() {
  leaves_.clear();
  state_.clear();
  sums_.clear();
  check_ = nullptr;
  damaged_ = false;
  unchecked_ = 0;
  loaded_.reset();
  spare_.clear();
  blocks_.clear();
  counts_.clear();
  firsts_.clear();
  size_ = 0;
  ++version_;
}

// Reads firsts_ only, so no leaf is touched or checked. With first entries 10, 20, 30 and key 20
// the result is 1, or 2 with or_equal.
uint32_t KeyIndex::LeavesBelow(const uint8_t* key, uint32_t len, bool or_equal) const {
  uint32_t lo = 0, hi = static_cast<uint32_t>(leaves_.size());
  while (lo < hi) {
    uint32_t mid = (lo + hi) / 2;
    int c = CompareEntryBytes(firsts_.data() + size_t{mid} * compare_width_, key, len);
    if (c < 0 || (or_equal && c == 0))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

uint32_t KeyIndex::InLeaf(uint32_t leaf, const uint8_t* key, uint32_t len, bool upper) const {
  const uint8_t* d = leaves_[leaf];
  uint32_t lo = 0, hi = counts_[leaf];
  while (lo < hi) {
    uint32_t mid = (lo + hi) / 2;
    int c = CompareEntryBytes(d + size_t{mid} * entry_width_, key, len);
    if (c < 0 || (upper && c == 0))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// The bound lies in the last leaf that starts below the key, or else at the start of the leaf
// after it. With leaves [10, 12] and [20, 25], the lower bound of 15 searches leaf 0, gets index
// 2, equal to its count, and becomes {1, 0}, the entry 20. Past the last leaf the same step gives
// End().
KeyIndex::Pos KeyIndex::Bound(const uint8_t* key, uint32_t len, bool upper) const {
  uint32_t below = LeavesBelow(key, len, upper);
  if (below == 0) return Begin();
  uint32_t leaf = below - 1;
  Verify(leaf);
  uint32_t idx = InLeaf(leaf, key, len, upper);
  if (idx == counts_[leaf]) {
    if (leaf + 1 < leaves_.size()) Verify(leaf + 1);
    return Pos{leaf + 1, 0};
  }
  return Pos{leaf, idx};
}

// Runs once per loaded leaf, as the new state keeps Verify from coming back. Comparisons are
// strict, so equal neighbours fail too. It relies on n being at least 1.
void KeyIndex::Check(uint32_t leaf) const {
  const uint8_t* d = leaves_[leaf];
  const uint32_t n = counts_[leaf];
  bool good = Checksum64(d, size_t{n} * entry_width_, 0) == sums_[leaf] &&
              std::memcmp(d, firsts_.data() + size_t{leaf} * compare_width_, compare_width_) == 0;
  for (uint32_t i = 1; good && i < n; ++i)
    good = std::memcmp(d + size_t{i - 1} * entry_width_, d + size_t{i} * entry_width_,
                       compare_width_) < 0;
  // Below the next leaf's first entry, so that the order holds across leaves too.
  if (good && leaf + 1 < leaves_.size())
    good = std::memcmp(d + size_t{n - 1} * entry_width_,
                       firsts_.data() + size_t{leaf + 1} * compare_width_, compare_width_) < 0;
  // The owner's test comes last and so sees only entries whose checksum and order already hold.
  if (good && check_) good = check_(d, n);
  state_[leaf] = good ? kChecked : kDamaged;
  --unchecked_;
  if (!good) damaged_ = true;
}

bool KeyIndex::VerifyAll() const {
  for (uint32_t leaf = 0; leaf < leaves_.size(); ++leaf) Verify(leaf);
  // Damage found earlier counts as well, even if that leaf has since been copied or removed.
  return !damaged_;
}

// With leaf counts 3 and 5, position {1, 2} has rank 3 + 2 = 5.
uint64_t KeyIndex::Rank(Pos p) const {
  if (AtEnd(p)) return size_;
  uint64_t before = p.idx;
  for (uint32_t leaf = 0; leaf < p.leaf; ++leaf) before += counts_[leaf];
  return before;
}

KeyIndex::Pos KeyIndex::Next(Pos p) const {
  if (AtEnd(p)) return p;
  if (++p.idx >= counts_[p.leaf]) {
    if (p.leaf + 1 < leaves_.size()) Verify(p.leaf + 1);
    return Pos{p.leaf + 1, 0};
  }
  return p;
}

// From the end position this steps to the last entry. Only a move into another leaf needs Verify,
// since whoever gave the position had the current leaf checked.
bool KeyIndex::Prev(Pos* p) const {
  if (p->leaf >= leaves_.size()) {
    if (leaves_.empty()) return false;
    *p = Pos{static_cast<uint32_t>(leaves_.size() - 1), counts_.back() - 1};
    Verify(p->leaf);
    return true;
  }
  if (p->idx > 0) {
    --p->idx;
    return true;
  }
  if (p->leaf == 0) return false;
  --p->leaf;
  Verify(p->leaf);
  p->idx = counts_[p->leaf] - 1;
  return true;
}

// Needed whenever a leaf's entry 0 changes: LeavesBelow sees nothing else of the leaf and would
// otherwise lead searches to the wrong one.
void KeyIndex::SetFirst(uint32_t leaf) {
  std::memcpy(firsts_.data() + size_t{leaf} * compare_width_, leaves_[leaf], compare_width_);
}

// The new leaf has count 0 and zero first bytes until the caller fills it and calls SetFirst.
void KeyIndex::InsertLeaf(uint32_t at) {
  leaves_.insert(leaves_.begin() + at, NewLeaf());
  state_.insert(state_.begin() + at, kOwn);
  sums_.insert(sums_.begin() + at, 0);
  counts_.insert(counts_.begin() + at, 0);
  firsts_.insert(firsts_.begin() + size_t{at} * compare_width_, compare_width_, 0);
}

void KeyIndex::RemoveLeaf(uint32_t at) {
  // Only memory from blocks_ may be reused; a loaded leaf's bytes belong to the loader's buffer.
  if (state_[at] == kOwn) spare_.push_back(leaves_[at]);
  leaves_.erase(leaves_.begin() + at);
  state_.erase(state_.begin() + at);
  sums_.erase(sums_.begin() + at);
  counts_.erase(counts_.begin() + at);
  auto f = firsts_.begin() + size_t{at} * compare_width_;
  firsts_.erase(f, f + compare_width_);
}

bool KeyIndex::Insert(const uint8_t* entry) {
  ++version_;
  if (leaves_.empty()) {
    // The first entry makes the first leaf (a leaf is never left empty: its zero first
    // bytes would pass for an entry of zeros).
    InsertLeaf(0);
    std::memcpy(LeafData(0), entry, entry_width_);
    counts_[0] = 1;
    SetFirst(0);
    ++size_;
    return true;
  }
  // The strict search passes over a leaf that starts with this very entry, so that leaf's first
  // bytes are compared separately. With first entries 10 and 20, inserting 20 gives below = 1 and
  // is refused here; the search in leaf 0 would miss it.
  uint32_t below = LeavesBelow(entry, compare_width_, false);
  if (below < leaves_.size() &&
      std::memcmp(firsts_.data() + size_t{below} * compare_width_, entry, compare_width_) == 0)
    return false;
  uint32_t leaf = below == 0 ? 0 : below - 1;
  Verify(leaf);
  uint32_t idx = InLeaf(leaf, entry, compare_width_, false);
  if (idx < counts_[leaf] && std::memcmp(At(Pos{leaf, idx}), entry, compare_width_) == 0)
    return false;
  if (counts_[leaf] == leaf_capacity_) {
    // Split: the upper half moves to a new leaf right after this one.
    uint32_t half = leaf_capacity_ / 2;
    InsertLeaf(leaf + 1);
    std::memcpy(LeafData(leaf + 1), LeafData(leaf) + size_t{half} * entry_width_,
                size_t{leaf_capacity_ - half} * entry_width_);
    counts_[leaf + 1] = leaf_capacity_ - half;
    counts_[leaf] = half;
    SetFirst(leaf + 1);
    // With capacity 16, half is 8: index 9 becomes index 1 of the new leaf, while index 8 goes at
    // the end of the old one. The new leaf's first entry therefore stays as SetFirst just stored
    // it.
    if (idx > half) {
      ++leaf;
      idx -= half;
    }
  }
  uint8_t* d = LeafData(leaf);
  std::memmove(d + size_t{idx + 1} * entry_width_, d + size_t{idx} * entry_width_,
               size_t{counts_[leaf] - idx} * entry_width_);
  std::memcpy(d + size_t{idx} * entry_width_, entry, entry_width_);
  ++counts_[leaf];
  if (idx == 0) SetFirst(leaf);
  ++size_;
  return true;
}

bool KeyIndex::Erase(const uint8_t* entry) {
  Pos p = LowerBound(entry, compare_width_);
  // The search uses the compare bytes only, so the whole width is compared here: an entry with the
  // same key bytes but a different tail is left alone.
  if (AtEnd(p) || std::memcmp(At(p), entry, entry_width_) != 0) return false;
  ++version_;
  uint8_t* d = LeafData(p.leaf);
  std::memmove(d + size_t{p.idx} * entry_width_, d + size_t{p.idx + 1} * entry_width_,
               size_t{counts_[p.leaf] - p.idx - 1} * entry_width_);
  --size_;
  // Leaves that shrink are not merged with a neighbour; only an empty one is removed.
  if (--counts_[p.leaf] == 0)
    RemoveLeaf(p.leaf);
  else if (p.idx == 0)
    SetFirst(p.leaf);
  return true;
}

bool KeyIndex::Append(const uint8_t* entry) {
  if (!leaves_.empty()) {
    Verify(static_cast<uint32_t>(leaves_.size() - 1));
    const uint8_t* last = At(Pos{static_cast<uint32_t>(leaves_.size() - 1), counts_.back() - 1});
    if (std::memcmp(last, entry, compare_width_) >= 0) return false;
  }
  ++version_;
  // Leaves are filled to three quarters, leaving room for later inserts.
  if (leaves_.empty() || counts_.back() >= leaf_capacity_ * 3 / 4) {
    leaves_.push_back(NewLeaf());
    state_.push_back(kOwn);
    sums_.push_back(0);
    counts_.push_back(0);
    firsts_.insert(firsts_.end(), entry, entry + compare_width_);
  }
  std::memcpy(
      LeafData(static_cast<uint32_t>(leaves_.size() - 1)) + size_t{counts_.back()} * entry_width_,
      entry, entry_width_);
  ++counts_.back();
  ++size_;
  return true;
}

void KeyIndex::InsertSorted(const uint8_t* entries, uint64_t n) {
  // With 1000 entries present, 249 new ones are inserted singly and 250 lead to the merge.
  if (n * 4 < size_) {
    for (uint64_t i = 0; i < n; ++i) Insert(entries + i * entry_width_);
    return;
  }
  KeyIndex merged(entry_width_, compare_width_);
  Pos p = Begin();
  uint64_t i = 0;
  while (!AtEnd(p) || i < n) {
    const uint8_t* next = entries + i * entry_width_;
    // The test i == n must come before the memcmp, as next then points past the given entries.
    if (!AtEnd(p) && (i == n || std::memcmp(At(p), next, compare_width_) < 0)) {
      merged.Append(At(p));
      p = Next(p);
    } else {
      merged.Append(next);
      ++i;
    }
  }
  // What was found damaged on the way stays told.
  const bool damaged = damaged_;
  const uint64_t version = version_;
  // The old leaves have been copied by now, so the loaded buffer can be let go. spare_ and blocks_
  // must move together with leaves_, which point into blocks_; the old memory is freed with
  // merged.
  leaves_.swap(merged.leaves_);
  spare_.swap(merged.spare_);
  state_.swap(merged.state_);
  sums_.swap(merged.sums_);
  check_ = nullptr;
  loaded_.reset();
  blocks_.swap(merged.blocks_);
  counts_.swap(merged.counts_);
  firsts_.swap(merged.firsts_);
  size_ = merged.size_;
  damaged_ = damaged;
  unchecked_ = 0;
  version_ = version + 1;
}

// Verify has to come before the copy, because a leaf in state kOwn is never checked again. Only
// counts_[leaf] entries are copied: the last loaded leaf may be short, with nothing readable
// behind it.
uint8_t* KeyIndex::LeafData(uint32_t leaf) {
  if (state_[leaf] != kOwn) {
    Verify(leaf);  // a damaged leaf stays damaged in memory of its own
    uint8_t* own = NewLeaf();
    std::memcpy(own, leaves_[leaf], size_t{counts_[leaf]} * entry_width_);
    leaves_[leaf] = own;
    state_[leaf] = kOwn;
  }
  return leaves_[leaf];
}

// The memory is not cleared and may still hold entries of a removed leaf; counts_ alone says how
// many are valid.
uint8_t* KeyIndex::NewLeaf() {
  if (spare_.empty()) Reserve(1);
  uint8_t* leaf = spare_.back();
  spare_.pop_back();
  return leaf;
}

void KeyIndex::Reserve(uint64_t leaves) {
  const size_t bytes = size_t{leaf_capacity_} * entry_width_;
  blocks_.emplace_back(leaves * bytes);
  // Pushed from the last to the first, so that NewLeaf, taking from the back, hands them out in
  // ascending address order.
  for (uint64_t i = leaves; i-- > 0;) spare_.push_back(blocks_.back().data() + i * bytes);
}

// The order is tested in full here, so the leaves start as kChecked and their sums are never read.
// With n = 0 the index is empty and the result true.
bool KeyIndex::LoadSorted(const uint8_t* entries, uint64_t n, std::shared_ptr<const void> owner) {
  Clear();
  for (uint64_t i = 1; i < n; ++i) {
    const uint8_t* e = entries + i * entry_width_;
    if (std::memcmp(e - entry_width_, e, compare_width_) >= 0) return false;
  }
  loaded_ = std::move(owner);
  for (uint64_t i = 0; i < n; i += leaf_capacity_) {
    leaves_.push_back(const_cast<uint8_t*>(entries + i * entry_width_));  // read only
    counts_.push_back(static_cast<uint32_t>(std::min<uint64_t>(leaf_capacity_, n - i)));
    state_.push_back(kChecked);
    sums_.push_back(0);
    firsts_.insert(firsts_.end(), leaves_.back(), leaves_.back() + compare_width_);
  }
  size_ = n;
  return true;
}

// Costs time per block, not per entry: only the first bytes are compared here. `check` is kept and
// called at later reads, so whatever it refers to must live until the index drops it.
bool KeyIndex::LoadBlocks(const uint8_t* entries, uint64_t n, const uint64_t* sums,
                          const uint8_t* firsts, EntryCheck check,
                          std::shared_ptr<const void> owner) {
  Clear();
  // Rounded up: 500 entries at capacity 204 make 3 blocks of 204, 204 and 92.
  const uint64_t blocks = (n + leaf_capacity_ - 1) / leaf_capacity_;
  for (uint64_t b = 1; b < blocks; ++b)
    if (std::memcmp(firsts + (b - 1) * compare_width_, firsts + b * compare_width_,
                    compare_width_) >= 0)
      return false;
  loaded_ = std::move(owner);
  check_ = std::move(check);
  leaves_.resize(blocks);
  counts_.resize(blocks);
  state_.assign(blocks, kLoaded);
  unchecked_ = blocks;
  sums_.assign(sums, sums + blocks);
  firsts_.assign(firsts, firsts + blocks * compare_width_);
  for (uint64_t b = 0; b < blocks; ++b) {
    leaves_[b] = const_cast<uint8_t*>(entries + b * leaf_capacity_ * entry_width_);  // read only
    counts_[b] = static_cast<uint32_t>(std::min<uint64_t>(leaf_capacity_, n - b * leaf_capacity_));
  }
  size_ = n;
  return true;
}

}  // namespace qp::data
