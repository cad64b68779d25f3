#include "data/key_sort.h"

#include <algorithm>
#include <thread>

#include "data/data_file.h"
#include "data/key_index.h"

namespace qp::data {

namespace {

constexpr uint32_t kRecordsPerThread = 16384;  // fewer and a thread costs more than it saves
constexpr unsigned kMostThreads = 10;

// An entry to sort: its first 16 compare bytes as two big-endian words (zero past the
// compare bytes), which decide most comparisons without touching the entry.
struct Item {
  uint64_t high, low;
  const uint8_t* entry;
};

// The big-endian word of bytes from..from+7 of the `width` compare bytes at p, zero past
// them.
uint64_t Word(const uint8_t* p, uint32_t from, uint32_t width) {
  if (from + 8 <= width) {
    uint64_t w;
    std::memcpy(&w, p + from, 8);
    return __builtin_bswap64(w);
  }
  uint64_t w = 0;
  for (uint32_t b = from; b < from + 8; ++b) w = (w << 8) | (b < width ? p[b] : 0);
  return w;
}

}  // namespace

unsigned KeySort::ThreadsFor(uint64_t records) {
  const unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
  const uint64_t useful = std::max<uint64_t>(1, records / kRecordsPerThread);
  return static_cast<unsigned>(std::min<uint64_t>({cpus, kMostThreads, useful}));
}

KeySort::KeySort(const KeyCodec& codec, Slots slots, unsigned threads)
    : codec_(codec), slots_(slots) {
  const uint64_t useful = std::max<uint64_t>(1, slots.count / kRecordsPerThread);
  runs_.resize(static_cast<size_t>(std::clamp<uint64_t>(threads, 1, useful)));
}

void KeySort::SortRange(uint32_t from, uint32_t to, Run* run, SlotCheck* check) const {
  const uint32_t ew = codec_.entry_width();
  ByteBuffer unsorted;
  unsorted.resize(size_t{to - from} * ew);
  uint64_t n = 0;
  for (uint32_t r = from; r < to; ++r) {
    const uint8_t* slot = slots_.slots + uint64_t{r - slots_.first} * slots_.slot_size;
    const bool used = SlotStatus(slot) == kSlotUsed;
    if (check != nullptr) {
      if (check->damaged == 0 && !SlotValid(slot, slots_.slot_size, r)) check->damaged = r;
      if (used)
        ++check->live;
      else
        check->free.push_back(r);
    }
    if (!used || codec_.IsBlank(SlotRecord(slot))) continue;
    codec_.EncodeEntry(SlotRecord(slot), SlotSeq(slot), r, unsorted.data() + n * ew);
    ++n;
  }
  unsorted.resize(n * ew);
  SortEntries(codec_, &unsorted);
  run->entries.swap(unsorted);
  run->count = n;
}

void KeySort::SortEntries(const KeyCodec& codec, ByteBuffer* entries) {
  const uint32_t ew = codec.entry_width(), cw = codec.compare_width();
  const uint64_t n = entries->size() / ew;
  std::vector<Item> items(n);
  for (uint64_t i = 0; i < n; ++i) {
    const uint8_t* e = entries->data() + i * ew;
    items[i] = {Word(e, 0, cw), Word(e, 8, cw), e};
  }
  // Equal compare bytes keep the order they were made in.
  std::sort(items.begin(), items.end(), [cw](const Item& a, const Item& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    if (cw > 16) {
      const int c = CompareEntryBytes(a.entry + 16, b.entry + 16, cw - 16);
      if (c != 0) return c < 0;
    }
    return a.entry < b.entry;
  });
  ByteBuffer sorted;
  sorted.resize(n * ew);
  for (uint64_t i = 0; i < n; ++i) std::memcpy(sorted.data() + i * ew, items[i].entry, ew);
  entries->swap(sorted);
}

void KeySort::Sort(SlotCheck* check) {
  const size_t t = runs_.size();
  std::vector<SlotCheck> checks(check != nullptr ? t : 0);
  auto range = [&](size_t i) {
    const uint32_t from = slots_.first + static_cast<uint32_t>(uint64_t{slots_.count} * i / t);
    const uint32_t to = slots_.first + static_cast<uint32_t>(uint64_t{slots_.count} * (i + 1) / t);
    SortRange(from, to, &runs_[i], check != nullptr ? &checks[i] : nullptr);
  };
  std::vector<std::thread> threads;
  for (size_t i = 1; i < t; ++i) threads.emplace_back(range, i);
  range(0);
  for (std::thread& th : threads) th.join();
  if (check == nullptr) return;
  *check = SlotCheck{};
  for (const SlotCheck& c : checks) {
    if (check->damaged == 0) check->damaged = c.damaged;
    check->live += c.live;
  }
  for (size_t i = t; i-- > 0;) check->free.insert(check->free.end(), checks[i].free.rbegin(), checks[i].free.rend());
}

uint64_t KeySort::size() const {
  uint64_t n = 0;
  for (const Run& r : runs_) n += r.count;
  return n;
}

void KeySort::MergePart(const std::vector<uint64_t>& from, const std::vector<uint64_t>& to,
                        uint8_t* out) const {
  const uint32_t ew = codec_.entry_width(), cw = codec_.compare_width();
  // A heap of the runs by their next entry; between equal entries the earlier run (the
  // lower record numbers) first.
  std::vector<uint64_t> at = from;
  std::vector<uint32_t> heap;
  auto next = [&](uint32_t r) { return runs_[r].entries.data() + at[r] * ew; };
  auto before = [&](uint32_t a, uint32_t b) {
    const int c = CompareEntryBytes(next(a), next(b), cw);
    return c != 0 ? c < 0 : a < b;
  };
  auto sift_down = [&](size_t i) {
    for (;;) {
      size_t least = i, l = 2 * i + 1, r = l + 1;
      if (l < heap.size() && before(heap[l], heap[least])) least = l;
      if (r < heap.size() && before(heap[r], heap[least])) least = r;
      if (least == i) return;
      std::swap(heap[i], heap[least]);
      i = least;
    }
  };
  for (uint32_t r = 0; r < runs_.size(); ++r)
    if (at[r] < to[r]) heap.push_back(r);
  for (size_t i = heap.size() / 2; i-- > 0;) sift_down(i);
  while (heap.size() > 1) {
    const uint32_t r = heap[0];
    std::memcpy(out, next(r), ew);
    out += ew;
    if (++at[r] == to[r]) {
      heap[0] = heap.back();
      heap.pop_back();
    }
    sift_down(0);
  }
  if (!heap.empty()) std::memcpy(out, next(heap[0]), (to[heap[0]] - at[heap[0]]) * ew);
}

void KeySort::Merge(ByteBuffer* out) {
  const uint32_t ew = codec_.entry_width(), cw = codec_.compare_width();
  out->resize(size() * ew);
  const size_t t = runs_.size();
  // The key's range cut at entries of the longest run, evenly spread: in every run, part
  // p is what lies from the first entry not below the p-th cut to the one not below the
  // next. Equal entries all fall in one part, where the earlier run gives its first.
  size_t longest = 0;
  for (size_t r = 1; r < t; ++r)
    if (runs_[r].count > runs_[longest].count) longest = r;
  std::vector<std::vector<uint64_t>> cut(t + 1, std::vector<uint64_t>(t));
  for (size_t r = 0; r < t; ++r) cut[t][r] = runs_[r].count;
  for (size_t p = 1; p < t; ++p) {
    const Run& l = runs_[longest];
    const uint8_t* at = l.entries.data() + (l.count * p / t) * ew;
    for (size_t r = 0; r < t; ++r) {
      const Run& run = runs_[r];
      uint64_t lo = 0, hi = run.count;
      while (lo < hi) {
        const uint64_t mid = (lo + hi) / 2;
        if (CompareEntryBytes(run.entries.data() + mid * ew, at, cw) < 0)
          lo = mid + 1;
        else
          hi = mid;
      }
      cut[p][r] = lo;
    }
  }
  std::vector<std::thread> threads;
  uint64_t offset = 0;
  for (size_t p = 0; p < t; ++p) {
    uint8_t* dest = out->data() + offset * ew;
    for (size_t r = 0; r < t; ++r) offset += cut[p + 1][r] - cut[p][r];
    if (p + 1 < t)
      threads.emplace_back([this, &cut, p, dest] { MergePart(cut[p], cut[p + 1], dest); });
    else
      MergePart(cut[p], cut[p + 1], dest);
  }
  for (std::thread& th : threads) th.join();
  std::vector<Run>().swap(runs_);
}

}  // namespace qp::data
