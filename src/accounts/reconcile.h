#pragma once
// Reconciliation: marking, against the bank's statement, the postings the bank has
// cleared. A posting is cleared when its PO.CLEAR holds "X"; the uncleared-items
// reports list the others.
//
//   ReconcileList (RECACCT)  asks for the account (left without one, it ends), then
//             lists that account's postings in date order, equal dates in their order
//             of entry, under the account's name and book balance. Keys besides
//             those of every list:
//               Grey+ or +   tag the posting under the bar      } then the bar moves
//               Grey- or -   untag it                           } one row down, so
//               Grey* or *   toggle its tag                     } presses walk down
//               Shift + left click on a row: toggle that posting's tag, the bar stays
//               Alt-T / Alt-F  tag / toggle every posting of the account ("Working!")
//               Alt-U  untag every posting, of every account
//               Alt-M  mark every tagged posting cleared (MarkTagged)
//               Enter  mark the posting under the bar through ClearingForm
//               Alt-S  the statement's ending balance (StatementForm)
//             Ins and Del do nothing: this list never adds or deletes a posting. The
//             tags are p.variables.TagList: they stay for the whole run, across uses of
//             the list and changes of account, and are never stored.
//   ClearingForm (REC_UPD)  one line over screen row `row`: the posting's PO.CLEAR,
//             proposed as "X", and "Save". Saving rewrites the posting in p.ledger.PO
//             (read from the file just before) with only PO.CLEAR changed; no balance
//             is touched. A blank takes the clearing back. Called to add or delete it
//             closes at once and writes nothing. True when it saved.
//   StatementForm (REC_STMT)  asks the statement's ending balance of the active
//             account (Alt-S in the list), proposing the one given before; true when it
//             was given. From then on, for the rest of the run, the list of that account
//             shows the cleared balance, the tagged postings not yet cleared, the balance
//             once they are marked and the difference to the statement.
//   MarkTagged (FILE_TAG)  gives every tagged posting "X" (of whatever account), in
//             steps of kMarksPerStep postings that are each filed whole or not at all.
//             A tagged posting that can no longer be read is passed over without a word.
//             Before each posting a key typed is read: Esc or F7 stops the marking at
//             once (what is marked stays marked); other keys are dropped. The tags stay.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "accounts/statement_figures.h"
#include "app/program.h"
#include "data/layouts.h"
#include "data/status.h"
#include "ui/form.h"
#include "ui/table.h"

namespace qp::accounts {

// The keys of the reconciliation list besides those of every list: the list acts on
// these through this table (and on no others), and the key table of the guide and of
// `di2000 --help keys` is made from it.
enum class ReconcileCommand {
  kTag,
  kUntag,
  kToggle,
  kTagAll,
  kToggleAll,
  kUntagAll,
  kMarkTagged,
  kStatement,
  kClearOne,
  kNothing,
};
struct ReconcileKey {
  std::vector<ui::KeyCode> keys;
  ReconcileCommand command;
  const char* does;  // for the key table
};
const std::vector<ReconcileKey>& ReconcileKeys();

void ReconcileList(app::Program& p);
// The list once the account is chosen: the postings of p.variables.ActiveAccount.
void ReconcilePostings(app::Program& p);
bool ClearingForm(app::Program& p, ui::RecordAction mode, int row);
bool StatementForm(app::Program& p);

// What MarkTagged did.
struct MarkOutcome {
  size_t marked = 0;     // postings that hold "X" now (those that had it already count)
  size_t done = 0;       // tag list entries, from the first, whose postings are marked
                         // and filed (or could not be read)
  bool stopped = false;  // Esc or F7 stopped it
  data::Status status;   // a write or step that failed: the postings of its step are as
                         // they were, those of the steps before stay marked
};
MarkOutcome MarkTagged(app::Program& p);
inline constexpr size_t kMarksPerStep = 1000;

// What the reconciliation list keeps while it runs.
struct ReconcileState {
  std::string account_name;  // AC.ACCTNAME of the chosen account
  // Once the statement's ending balance is known for the account: the figures, and the
  // strip that shows them over the two help lines (which come back when it closes).
  std::optional<StatementFigures> figures;
  std::optional<ui::ScopedWindow> strip;
};

// A posting's row in the list: date, check number, payee, source, the clearing mark,
// the amount and, in the last column, the tag mark (a check mark) when `tagged`.
std::string ReconcileRow(const data::PostitRecord& po, bool tagged);

// The screen descriptions, for the procedures and the layout check. `p` and `state`
// must outlive them.
ui::TableScreen ReconcileListScreen(app::Program& p, ReconcileState& state);
ui::FormScreen ClearingFormScreen(app::Program& p, int row);
ui::FormScreen StatementFormScreen(int64_t& balance);

}  // namespace qp::accounts
