/*
 * Keeps two running sums in cents over one account's postings, held in memory in order of record
 * number. Load() must come first, since the other methods look postings up in what it stored.
 * Tag() and Mark() adjust the sums by one amount, while Retag() adds the tagged sum up again.
 */
#include "accounts/statement_figures.h"

#include <algorithm>

#include "accounts/posting_step.h"

namespace qp::accounts {

void StatementFigures::Load(app::AccountPostings& postings, data::Ledger& L,
                            const app::PostingTags& tags) {
  postings_.clear();
  cleared_ = tagged_ = 0;
  postings.PositionStart();
  while (postings.Next()) {
    const Posting p{postings.RecordNumber(), L.PO.CLEAR.str() == "X", SignedCents(L.PO)};
    postings_.push_back(p);
    if (p.cleared)
      cleared_ += p.cents;
    else if (tags.Contains(p.recno))
      tagged_ += p.cents;
  }
  // The postings arrive in list order, but Find() and Retag() search by record number and need
  // them ascending.
  std::sort(postings_.begin(), postings_.end(),
            [](const Posting& a, const Posting& b) { return a.recno < b.recno; });
}

StatementFigures::Posting* StatementFigures::Find(uint32_t recno) {
  const auto it = std::lower_bound(postings_.begin(), postings_.end(), recno,
                                   [](const Posting& p, uint32_t r) { return p.recno < r; });
  return it != postings_.end() && it->recno == recno ? &*it : nullptr;
}

void StatementFigures::Tag(uint32_t recno, bool on) {
  const Posting* p = Find(recno);
  // A cleared posting is already in the cleared sum, so its tag adds nothing.
  if (p == nullptr || p->cleared) return;
  tagged_ += on ? p->cents : -p->cents;
}

// Both lists ascending: one pass over the two.
void StatementFigures::Retag(const app::PostingTags& tags) {
  tagged_ = 0;
  const std::vector<uint32_t>& t = tags.entries();
  auto at = t.begin();
  for (const Posting& p : postings_) {
    // The search goes on from the last place found, as no later posting can match an earlier tag.
    at = std::lower_bound(at, t.end(), p.recno);
    if (at == t.end()) break;
    if (*at == p.recno && !p.cleared) tagged_ += p.cents;
  }
}

void StatementFigures::Mark(uint32_t recno, bool cleared, bool tagged) {
  Posting* p = Find(recno);
  // An unchanged mark is passed over, or its amount would count twice.
  if (p == nullptr || p->cleared == cleared) return;
  p->cleared = cleared;
  cleared_ += cleared ? p->cents : -p->cents;
  // Marking a tagged withdrawal of 40.00 moves -40.00 from the tagged sum to the cleared one;
  // their total stays the same.
  if (tagged) tagged_ += cleared ? -p->cents : p->cents;
}

}  // namespace qp::accounts
