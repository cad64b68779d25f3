#pragma once
// One key's entries made from the records of a data file and put in key order, for a
// rebuild: the slots are cut into ranges, one per thread; each thread encodes the
// entries of its range and sorts them into a run of its own; Merge then puts the runs
// together in key order, the threads each taking a part of the key's range. Entries
// whose compare bytes are equal (only a unique key can have them) come in record-number
// order. Only the runs are kept between Sort and Merge, never the records.
//
// The first sort of a rebuild can check every slot on the way (SlotCheck): the lowest
// damaged record number, and which records are in use.

#include <cstdint>
#include <vector>

#include "data/env.h"
#include "data/key_codec.h"
#include "data/status.h"

namespace qp::data {

class KeySort {
 public:
  // The slots of records first..first+count-1 (slot `first` at `slots`).
  struct Slots {
    const uint8_t* slots = nullptr;
    uint32_t slot_size = 0;
    uint32_t first = 1;
    uint32_t count = 0;
  };
  // What the sort finds out about the slots when asked to (Sort(&check)).
  struct SlotCheck {
    uint32_t damaged = 0;          // the lowest record number whose slot is damaged; 0: none
    uint32_t live = 0;             // records in use
    std::vector<uint32_t> free;    // free record numbers, highest first
  };

  // Up to `threads` threads (at least one) share the work; fewer for few slots.
  KeySort(const KeyCodec& codec, Slots slots, unsigned threads);

  // Encodes and sorts the entries of every record in use (not blank in the key), each
  // range on a thread of its own. With `check`, every slot is checked as well (the check
  // value and the status byte) and the records in use counted.
  void Sort(SlotCheck* check = nullptr);
  // The entries sorted.
  uint64_t size() const;
  // Every entry in key order into *out (size() entries); the runs are freed.
  void Merge(ByteBuffer* out);

  // The threads a rebuild of `records` records uses: one below a few thousand records,
  // else up to ten, as the machine has processors.
  static unsigned ThreadsFor(uint64_t records);
  // Puts the `entries` of `codec`'s key (made in record-number order) in key order;
  // equal compare bytes keep the order they had.
  static void SortEntries(const KeyCodec& codec, ByteBuffer* entries);

 private:
  struct Run {
    ByteBuffer entries;  // sorted, entry_width each
    uint64_t count = 0;
  };
  void SortRange(uint32_t from, uint32_t to, Run* run, SlotCheck* check) const;
  // Merges the entries [from[r], to[r]) of every run r into `out`.
  void MergePart(const std::vector<uint64_t>& from, const std::vector<uint64_t>& to,
                 uint8_t* out) const;

  const KeyCodec& codec_;
  Slots slots_;
  std::vector<Run> runs_;
};

}  // namespace qp::data
