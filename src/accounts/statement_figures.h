#pragma once
// The figures that tell how far the reconciliation of one account has come against the
// bank statement's ending balance: the cleared balance (the account's postings marked
// "X"), the tagged postings not yet cleared, the balance once they are marked, and the
// difference to the statement, all in whole cents.
//
// Load() reads the account's postings once and keeps each one's amount and mark in
// memory; from then on every change of a tag or a mark is given to the figures, which
// follow it without reading the file again.

#include <cstdint>
#include <vector>

#include "app/account_postings.h"
#include "app/posting_tags.h"
#include "data/ledger.h"

namespace qp::accounts {

class StatementFigures {
 public:
  // Reads every posting of the account `postings` lists (one pass, through its buffer).
  void Load(app::AccountPostings& postings, data::Ledger& L, const app::PostingTags& tags);

  // Posting `recno` was tagged (`on`) or untagged; nothing for a posting of another account.
  void Tag(uint32_t recno, bool on);
  // The tags changed wholesale (Alt-T, Alt-F, Alt-U): the tagged sum is taken again from
  // the postings in memory.
  void Retag(const app::PostingTags& tags);
  // Posting `recno`'s mark became `mark` ("X" cleared, anything else not); `tagged`
  // says whether it is tagged.
  void Mark(uint32_t recno, bool cleared, bool tagged);

  int64_t cleared() const { return cleared_; }
  int64_t tagged() const { return tagged_; }  // tagged, not yet cleared
  int64_t once_marked() const { return cleared_ + tagged_; }
  int64_t difference(int64_t statement) const { return statement - once_marked(); }

 private:
  struct Posting {
    uint32_t recno;
    bool cleared;
    int64_t cents;  // its effect on the balance: + deposit, - withdrawal
  };
  // The posting `recno` (null when it is not the account's).
  Posting* Find(uint32_t recno);
  std::vector<Posting> postings_;  // by record number
  int64_t cleared_ = 0, tagged_ = 0;
};

}  // namespace qp::accounts
