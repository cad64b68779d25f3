#pragma once
// An in-memory ordered index of fixed-width entries compared with memcmp over their
// first compare_width bytes: a sorted list of leaves of up to a few kilobytes each, with
// the first entry of every leaf kept in one contiguous array for the search. Insert and
// erase cost a search plus a move inside one leaf. Loading sorted entries (the key file)
// makes leaves that point into the caller's buffer; a leaf is copied into memory of its
// own on its first change. Positions (Pos) stay valid until the next change (version()).
//
// Leaves loaded with LoadBlocks are checked when they are first read (by a search, a
// step into them, Begin, a change, VerifyAll), not at the load: their checksum, the
// order of their entries, their first entry against the one the caller gave, and the
// caller's own test. A leaf that fails is damaged: damaged() is true from then on, and
// the leaf's entries are read as they are (positions stay inside the leaf), so that
// nothing found since the last look at damaged() may be trusted; the owner rebuilds
// the index from its records then.

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace qp::data {

// The sign memcmp(a, b, len) would give, worked out eight bytes at a time as big-endian
// words: most comparisons of a search or a sort are decided by the first word, and none
// needs a call.
inline int CompareEntryBytes(const uint8_t* a, const uint8_t* b, uint32_t len) {
  auto word = [](const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    return w;
  };
  for (; len >= 8; a += 8, b += 8, len -= 8) {
    const uint64_t x = word(a), y = word(b);
    if (x != y) return x < y ? -1 : 1;
  }
  for (; len > 0; ++a, ++b, --len)
    if (*a != *b) return *a < *b ? -1 : 1;
  return 0;
}

class KeyIndex {
 public:
  struct Pos {
    uint32_t leaf = 0;
    uint32_t idx = 0;
  };

  KeyIndex(uint32_t entry_width, uint32_t compare_width);

  uint32_t entry_width() const { return entry_width_; }
  uint64_t size() const { return size_; }
  uint64_t version() const { return version_; }
  void Clear();

  // False (and nothing changed) when an entry with equal compare bytes exists.
  bool Insert(const uint8_t* entry);
  // Removes the entry equal to `entry` in all entry_width bytes; false if there is none.
  bool Erase(const uint8_t* entry);
  // Appends an entry that sorts after every entry present (bulk load); false otherwise.
  bool Append(const uint8_t* entry);
  // Adds `n` entries in ascending order, none with the compare bytes of an entry present
  // (the new entries of a large step, sorted): each into its leaf when they are few
  // against the index, otherwise by making the leaves again in one ordered pass over
  // both.
  void InsertSorted(const uint8_t* entries, uint64_t n);
  // Replaces the contents by `n` entries in ascending order, read in place: `owner`
  // keeps the memory of `entries` alive for as long as the index needs it. False, with
  // the index cleared, when they are not strictly ascending.
  bool LoadSorted(const uint8_t* entries, uint64_t n, std::shared_ptr<const void> owner);

  // Entries per leaf (and per block of a key file) for entries of `entry_width` bytes.
  static uint32_t LeafCapacity(uint32_t entry_width);
  // What LoadBlocks asks of a leaf's entries beyond their order (the record numbers they
  // name, say): true when they may be used.
  using EntryCheck = std::function<bool(const uint8_t* entries, uint32_t n)>;
  // Replaces the contents by `n` entries read in place from `entries`, in blocks of
  // LeafCapacity() entries (the last one shorter), each block a leaf checked on first
  // use: sums[b] is Checksum64(the block's bytes, seed 0) and firsts + b * compare_width
  // its first compare bytes, both trusted (they are not read again from the blocks).
  // The firsts must be strictly ascending: false (index cleared) otherwise. `owner`
  // keeps `entries` alive for as long as the index needs them.
  bool LoadBlocks(const uint8_t* entries, uint64_t n, const uint64_t* sums, const uint8_t* firsts,
                  EntryCheck check, std::shared_ptr<const void> owner);
  // Checks every leaf not checked yet; false when one is damaged.
  bool VerifyAll() const;
  // Whether a leaf failed its check since the last Clear.
  bool damaged() const { return damaged_; }
  // Leaves loaded by LoadBlocks and not checked yet.
  uint64_t unchecked() const { return unchecked_; }

  uint32_t leaf_count() const { return static_cast<uint32_t>(leaves_.size()); }
  uint32_t leaf_size(uint32_t leaf) const { return counts_[leaf]; }

  // First entry whose first `len` bytes compare >= / > `key` (len <= compare_width).
  Pos LowerBound(const uint8_t* key, uint32_t len) const { return Bound(key, len, false); }
  Pos UpperBound(const uint8_t* key, uint32_t len) const { return Bound(key, len, true); }
  Pos Begin() const {
    if (!leaves_.empty()) Verify(0);
    return Pos{};
  }
  Pos End() const { return Pos{static_cast<uint32_t>(leaves_.size()), 0}; }
  bool AtEnd(Pos p) const { return p.leaf >= leaves_.size(); }
  // The entry at `p`, a position that a search, Begin, Next or Prev gave.
  const uint8_t* At(Pos p) const { return leaves_[p.leaf] + size_t{p.idx} * entry_width_; }
  Pos Next(Pos p) const;
  // The number of entries before `p` (size() at the end); costs one step per leaf.
  uint64_t Rank(Pos p) const;
  // False at the first entry (p unchanged).
  bool Prev(Pos* p) const;

 private:
  enum LeafState : uint8_t { kOwn, kLoaded, kChecked, kDamaged };
  // Checks a loaded leaf on its first use (see the class comment).
  void Verify(uint32_t leaf) const {
    if (state_[leaf] == kLoaded) Check(leaf);
  }
  void Check(uint32_t leaf) const;
  // A leaf to change: copied out of a loaded buffer first if need be.
  uint8_t* LeafData(uint32_t leaf);
  // Memory for one leaf: a spare one, else a new allocation.
  uint8_t* NewLeaf();
  // Makes room for `leaves` more leaves in one allocation (bulk loads).
  void Reserve(uint64_t leaves);
  Pos Bound(const uint8_t* key, uint32_t len, bool upper) const;
  // Number of leaves whose first entry compares < key (strict) or <= key.
  uint32_t LeavesBelow(const uint8_t* key, uint32_t len, bool or_equal) const;
  uint32_t InLeaf(uint32_t leaf, const uint8_t* key, uint32_t len, bool upper) const;
  void InsertLeaf(uint32_t at);
  void RemoveLeaf(uint32_t at);
  void SetFirst(uint32_t leaf);

  const uint32_t entry_width_;
  const uint32_t compare_width_;
  const uint32_t leaf_capacity_;
  std::vector<uint8_t*> leaves_;        // in key order
  std::vector<uint8_t*> spare_;         // leaf memory not in use
  mutable std::vector<uint8_t> state_;  // per leaf: a LeafState (kOwn: in blocks_)
  std::vector<uint64_t> sums_;          // per leaf: the checksum of a loaded leaf
  EntryCheck check_;                    // the owner's test of loaded entries
  mutable bool damaged_ = false;
  mutable uint64_t unchecked_ = 0;  // leaves in state kLoaded
  std::shared_ptr<const void> loaded_;  // the buffer LoadSorted/LoadBlocks point into
  // Leaf memory, allocated many leaves at a time.
  class Block {
   public:
    explicit Block(size_t bytes);
    ~Block();
    Block(Block&& other) noexcept : data_(other.data_), bytes_(other.bytes_) {
      other.data_ = nullptr;
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    Block& operator=(Block&&) = delete;
    uint8_t* data() const { return data_; }

   private:
    uint8_t* data_;
    size_t bytes_;
  };
  std::vector<Block> blocks_;  // owns all leaf memory
  std::vector<uint32_t> counts_;
  std::vector<uint8_t> firsts_;  // compare_width bytes per leaf
  uint64_t size_ = 0;
  uint64_t version_ = 0;
};

}  // namespace qp::data
