#include "app/posting_tags.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace qp::app {

bool PostingTags::Contains(uint32_t recno) const {
  return std::binary_search(recnos_.begin(), recnos_.end(), recno);
}

void PostingTags::Add(uint32_t recno) {
  const auto at = std::lower_bound(recnos_.begin(), recnos_.end(), recno);
  if (at == recnos_.end() || *at != recno) recnos_.insert(at, recno);
}

void PostingTags::Remove(uint32_t recno) {
  const auto at = std::lower_bound(recnos_.begin(), recnos_.end(), recno);
  if (at != recnos_.end() && *at == recno) recnos_.erase(at);
}

void PostingTags::Toggle(uint32_t recno) {
  const auto at = std::lower_bound(recnos_.begin(), recnos_.end(), recno);
  if (at != recnos_.end() && *at == recno)
    recnos_.erase(at);
  else
    recnos_.insert(at, recno);
}

namespace {

// `tags` combined with `recnos` by `merge` (a set operation on sorted ranges), in one
// pass over both, so that tagging a whole account costs a sort of its postings and one
// merge however many tags there are.
template <class Merge>
void Combine(std::vector<uint32_t>& tags, std::vector<uint32_t> recnos, Merge merge) {
  std::sort(recnos.begin(), recnos.end());
  std::vector<uint32_t> out;
  out.reserve(tags.size() + recnos.size());
  merge(tags.begin(), tags.end(), recnos.begin(), recnos.end(), std::back_inserter(out));
  tags.swap(out);
}

}  // namespace

void PostingTags::AddAll(std::vector<uint32_t> recnos) {
  Combine(recnos_, std::move(recnos), [](auto... a) { return std::set_union(a...); });
}

void PostingTags::ToggleAll(std::vector<uint32_t> recnos) {
  Combine(recnos_, std::move(recnos),
          [](auto... a) { return std::set_symmetric_difference(a...); });
}

}  // namespace qp::app
