#pragma once
// The postings the user has tagged in the reconciliation list: their record numbers,
// kept in order so that whether a posting is tagged is a search by record number. The
// list lives for the whole run (across uses of the list and changes of account) and is
// never stored: the tags are gone when the program ends.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qp::app {

class PostingTags {
 public:
  bool Contains(uint32_t recno) const;
  void Add(uint32_t recno);
  void Remove(uint32_t recno);
  // Tags the posting when it is untagged, untags it when it is tagged.
  void Toggle(uint32_t recno);
  // Tags every one of `recnos` (any order, no repeats); other tags stay.
  void AddAll(std::vector<uint32_t> recnos);
  // Toggles every one of `recnos` (any order, no repeats); other tags stay.
  void ToggleAll(std::vector<uint32_t> recnos);
  void Clear() { recnos_.clear(); }

  // The tagged record numbers, ascending.
  const std::vector<uint32_t>& entries() const { return recnos_; }
  size_t size() const { return recnos_.size(); }
  bool empty() const { return recnos_.empty(); }

 private:
  std::vector<uint32_t> recnos_;
};

}  // namespace qp::app
