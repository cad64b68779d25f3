// The reconciliation list: one account's postings, tagged and marked cleared.

#include <algorithm>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "accounts/posting_step.h"
#include "accounts/reconcile.h"
#include "accounts/screens.h"
#include "app/account_postings.h"
#include "app/ledger_views.h"
#include "budget/list_parts.h"
#include "data/dates.h"
#include "ui/stop_box.h"

namespace qp::accounts {

namespace {

using namespace ui::key;

constexpr uint8_t kAttr = 30;     // yellow on blue
constexpr uint8_t kHotAttr = 28;  // light red on blue
// ClearBarPosting works out the row of the clearing form from this same value, so the form stays
// on the bar when the list is moved.
constexpr int kListRow = 5;
constexpr int kNameCol = 25, kBalanceCol = 60;
// The drawn word and its click area in click_key both take their place from these two values.
constexpr int kMarkRow = 23, kMarkCol = 32;  // "Alt-M" in the second help line
constexpr char kTagMark[] = "\xFB";          // a check mark
constexpr int kStripRow = 22;                // the statement figures, over the help lines
constexpr char kStatementWord[] = "Alt-S=Statement balance";  // on the bottom frame
constexpr int kStatementRow = 24, kStatementCol = 56;
constexpr uint8_t kStripAttr = 0x1F;         // white on blue

// The record numbers of every posting of the active account, read once in list order
// while "Working!" is shown.
std::vector<uint32_t> AccountRecords(app::Program& p) {
  // The note covers rows 11 to 13 and its text stands on row 12. Present() is called before the
  // read starts, so the note is on the screen while the postings are being read and not only
  // afterwards.
  ui::WindowSpec spec;
  spec.rect = {11, 34, 13, 45};
  spec.attr = kAttr;
  ui::ScopedWindow note(p.console.screen(), spec);
  p.console.screen().WriteText(12, 36, "Working!");
  p.console.Present();
  app::AccountPostings postings(p.ledger, p.variables.ActiveAccount);
  std::vector<uint32_t> out;
  ui::CursorStatus read = postings.PositionStart();
  while (read.ok() && (read = postings.Next()).ok()) out.push_back(postings.RecordNumber());
  if (read.failed()) ui::StopBoxOrEnd(p.console, read.text);
  return out;
}

// The heading's account name and book balance (blank without a balance record).
std::string HeadingName(const ReconcileState& state) {
  return ui::Picture::Text(20).Format(state.account_name);
}
// ReadBalance leaves the record in the ledger's BA buffer, which is used only when the read
// succeeded. Otherwise blanks of the picture's full width are returned, so that writing them wipes
// out a balance shown before.
std::string HeadingBalance(app::Program& p) {
  const ui::Picture balance = ui::Picture::Amount(14);
  return ReadBalance(p.ledger, p.variables.ActiveAccount).ok()
             ? app::AmountText(balance, p.ledger.BA.BALANCE)
             : std::string(static_cast<size_t>(balance.width()), ' ');
}

// The balance is read again at each call, while the name comes from the state, where
// ReconcilePostings put it once.
void ShowHeading(app::Program& p, const ReconcileState& state) {
  ui::Screen& s = p.console.screen();
  s.Write(2, kNameCol, HeadingName(state), kAttr);
  s.Write(2, kBalanceCol, HeadingBalance(p), kAttr);
}

// The statement figures over the two help lines, once the statement's balance is known.
void ShowStatement(app::Program& p, ReconcileState& state) {
  // Two things must be there: the figures of the postings, and a balance in the map for the active
  // account. The balance is looked up at each call, so a newly typed one shows without loading the
  // figures again.
  const auto known = p.variables.StatementBalance.find(p.variables.ActiveAccount);
  if (!state.figures || known == p.variables.StatementBalance.end()) return;
  ui::Screen& s = p.console.screen();
  // The window is opened once and stays in the state; later calls only rewrite its text. Its
  // presence also tells click_key that the help lines are covered.
  if (!state.strip) {
    ui::WindowSpec spec;
    spec.rect = {kStripRow, 2, kStripRow + 1, 79};
    spec.attr = kStripAttr;
    spec.border = ui::Border::kNone;
    state.strip.emplace(s, spec);
  }
  const StatementFigures& f = *state.figures;
  const ui::Picture amount = ui::Picture::Amount(14);
  auto money = [&amount](int64_t cents) { return amount.Format(ui::Cents{cents}); };
  s.Write(kStripRow, 3,
          "Cleared:" + money(f.cleared()) + "  Tagged, not yet cleared:" + money(f.tagged()),
          kStripAttr);
  // With amounts of 14 columns this line has 77 characters and runs from column 3 to 79, the last
  // column of the strip, so a longer label would not fit. Example: cleared 500.00 and tagged
  // -120.00 give 380.00 once marked; against a statement of 400.00 the difference is 20.00.
  s.Write(kStripRow + 1, 3,
          "Once marked:" + money(f.once_marked()) + " Statement:" + money(known->second) +
              " Difference:" + money(f.difference(known->second)),
          kStripAttr);
}

// The figures from the account's postings (one pass), when its statement balance is known.
void LoadStatement(app::Program& p, ReconcileState& state) {
  // Without a statement balance the figures stay empty, which saves the pass over the postings.
  // The other functions here therefore test state.figures before they use it.
  if (!p.variables.StatementBalance.contains(p.variables.ActiveAccount)) return;
  app::AccountPostings postings(p.ledger, p.variables.ActiveAccount);
  const ui::CursorStatus read = state.figures.emplace().Load(postings, p.ledger, p.variables.TagList);
  if (read.failed()) ui::StopBoxOrEnd(p.console, read.text);
}

// The posting under the bar through the clearing form, the form over its row.
ui::TableKey ClearBarPosting(app::Program& p, ReconcileState& state, ui::Table& t) {
  // The posting is read into the PO buffer first, because the clearing form binds its field to
  // PO.CLEAR and builds its row text from PO.
  app::AccountPostings postings(p.ledger, p.variables.ActiveAccount);
  const uint32_t rec = t.BarRecord();
  // Bar row 1 is the list's first row, so the form opens on screen row 5 + 1 - 1 = 5. A failed
  // read or a form left without saving ends here, and the figures keep their values.
  if (!postings.Read(rec).ok() || !ClearingForm(p, ui::RecordAction::kChange, kListRow + t.bar_row() - 1))
    return ui::TableKey::kDone;
  // After a save PO.CLEAR holds the mark as it was filed, either "X" or a blank, so the same call
  // serves marking and taking a mark back.
  if (state.figures)
    state.figures->Mark(rec, p.ledger.PO.CLEAR.str() == "X", p.variables.TagList.Contains(rec));
  return ui::TableKey::kRow;
}

// Marks through MarkTagged, then repeats the committed part of the work on the figures in memory.
// The tags may belong to several accounts; the figures pass over those they do not hold.
ui::TableKey MarkAllTagged(app::Program& p, ReconcileState& state) {
  const MarkOutcome marked = MarkTagged(p);
  if (!marked.status.ok()) ui::StopBoxOrEnd(p.console, marked.status.text());
  if (state.figures) {
    const std::vector<uint32_t>& tags = p.variables.TagList.entries();
    // `done` counts the entries from the start of the tag list that the last good commit covers.
    // If Esc stops the run before the fourth entry and the commit succeeds, done is 3 and entries
    // 0 to 2 are given to the figures. Entries after that must not be counted as cleared.
    for (size_t i = 0; i < marked.done; ++i) state.figures->Mark(tags[i], true, true);
  }
  return ui::TableKey::kRefill;
}

// A change of the tag of the posting under the bar, given to the figures.
ui::TableKey Retag(app::Program& p, ReconcileState& state, uint32_t rec,
                   void (app::PostingTags::*change)(uint32_t), ui::TableKey then) {
  app::PostingTags& tags = p.variables.TagList;
  // The tag is compared before and after the change, so that the figures hear only of a real one.
  // Pressing + on a posting of 50.00 that is tagged already leaves `was` and the new state equal,
  // and the 50.00 is not added a second time.
  const bool was = tags.Contains(rec);
  (tags.*change)(rec);
  if (state.figures && tags.Contains(rec) != was) state.figures->Tag(rec, !was);
  return then;
}

ui::TableKey OwnKey(app::Program& p, ReconcileState& state, ui::Table& t, ui::KeyCode k) {
  app::PostingTags& tags = p.variables.TagList;
  const uint32_t rec = t.BarRecord();
  // Without a posting under the bar no command of this list runs, not even Alt-S, which needs
  // none.
  if (rec == 0) return ui::TableKey::kNotMine;
  // For commands that change many tags at once. The change comes first, then the tagged sum is
  // taken afresh from the finished tag list, and the list is refilled because many rows may have a
  // new mark.
  const auto all = [&](auto change) {
    change();
    if (state.figures) state.figures->Retag(tags);
    return ui::TableKey::kRefill;
  };
  // The key table decides which command a key gives, so a further key for an existing command
  // needs only an entry there; a new command also needs a case below. Both calls of
  // ReconcileKeys() return the same static vector, which makes the two iterators a valid range.
  const auto entry =
      std::find_if(ReconcileKeys().begin(), ReconcileKeys().end(), [k](const ReconcileKey& e) {
        return std::find(e.keys.begin(), e.keys.end(), k) != e.keys.end();
      });
  if (entry == ReconcileKeys().end()) return ui::TableKey::kNotMine;
  switch (entry->command) {
    case ReconcileCommand::kTag:
      return Retag(p, state, rec, &app::PostingTags::Add, ui::TableKey::kRowThenDown);
    case ReconcileCommand::kUntag:
      return Retag(p, state, rec, &app::PostingTags::Remove, ui::TableKey::kRowThenDown);
    case ReconcileCommand::kToggle:
      return Retag(p, state, rec, &app::PostingTags::Toggle, ui::TableKey::kRowThenDown);
    case ReconcileCommand::kTagAll:  // the tags become this account's postings, every one
      return all([&] {
        // Clearing first drops the tags of other accounts, which AddAll alone would leave in
        // place.
        tags.Clear();
        tags.AddAll(AccountRecords(p));
      });
    case ReconcileCommand::kToggleAll:
      // There is no Clear() here: only the record numbers of the active account are handed over to
      // be turned.
      return all([&] { tags.ToggleAll(AccountRecords(p)); });
    case ReconcileCommand::kUntagAll:
      return all([&] { tags.Clear(); });
    case ReconcileCommand::kMarkTagged:
      return MarkAllTagged(p, state);
    case ReconcileCommand::kStatement:
      // The postings are read only when a balance is saved while no figures exist yet. After that
      // a new balance changes just the statement and the difference, which ShowStatement works out
      // from the map.
      if (StatementForm(p) && !state.figures) LoadStatement(p, state);
      return ui::TableKey::kDone;
    case ReconcileCommand::kClearOne:
      return ClearBarPosting(p, state, t);
    case ReconcileCommand::kNothing:
      // The key counts as handled, unlike kNotMine, so Ins and Del end here.
      return ui::TableKey::kDone;
  }
  return ui::TableKey::kNotMine;
}

}  // namespace

const std::vector<ReconcileKey>& ReconcileKeys() {
  using C = ReconcileCommand;
  // Built at the first call and kept for the whole run, so references and iterators into it stay
  // valid.
  static const std::vector<ReconcileKey> keys = {
      {{kGreyPlus, '+'}, C::kTag, "tag the posting under the bar; the bar moves one row down"},
      {{kGreyMinus, '-'}, C::kUntag, "untag the posting under the bar; the bar moves one row down"},
      {{kGreyStar, '*'}, C::kToggle, "turn the tag of the posting under the bar over; the bar moves down"},
      {{Alt('T')}, C::kTagAll, "tag every posting of this account, and none of another"},
      {{Alt('F')}, C::kToggleAll, "turn the tag of every posting of this account over"},
      {{Alt('U')}, C::kUntagAll, "untag every posting, of every account"},
      {{Alt('M')}, C::kMarkTagged, "mark every tagged posting cleared (\"X\"); Esc or F7 stops it"},
      {{Alt('S')},
       C::kStatement,
       "the statement's ending balance: then the cleared balance, the tagged postings not "
       "yet cleared, the balance once marked and the difference"},
      {{kEnter, kCtrlEnter},
       C::kClearOne,
       "mark the posting under the bar cleared (\"X\"), or take it back with a blank"},
      {{kIns, kDel}, C::kNothing, "nothing: this list adds and deletes no posting"},
  };
  return keys;
}

// Builds the row for the list and also for the clearing form, which cuts it off before the mark's
// column. Moving a column here therefore changes both.
std::string ReconcileRow(const data::PostitRecord& po, bool tagged) {
  // 22 characters from column 42 end at column 63, which leaves a blank before the mark in column
  // 65.
  std::string from = po.FROM.str().substr(0, 22);
  // For a name of blanks only, find_last_not_of gives npos; adding 1 wraps it to 0, and the whole
  // text is erased.
  from.erase(from.find_last_not_of(' ') + 1);
  // The columns match the headings on row 3 of the screen. Mark, amount and tag stand without a
  // gap: 65, then 66 to 77, then 78.
  return budget::RowText(2)
      .At(2, data::FormatDate(po.POSTDATE))
      .At(11, ui::Picture::Number(4).Format(int64_t{po.CHECKNO}))
      .At(16, po.PAYTO.str())
      .At(42, from)
      .At(65, po.CLEAR.str())
      .At(66, app::AmountText(ui::Picture::Amount(12), po.AMTPOST))
      .At(78, tagged ? kTagMark : " ")
      .str();
}

// The callbacks keep references to `p` and `state`, so both must outlive the returned description.
ui::TableScreen ReconcileListScreen(app::Program& p, ReconcileState& state) {
  ui::TableScreen s;
  s.name = "RECACCT";
  s.window = {1, 1, 24, 80};
  s.attr = kAttr;
  s.texts = {{1, 66, "F7 Key to"},
             {1, 76, "Exit"},
             {2, 5, "Reconcile Account#:"},
             {2, 52, "Balance:"},
             {3, 2, "Date:"},
             {3, 11, "CkNo  Paid to:"},
             {3, 42, "Received from:"},
             {3, 65, "X $Amount   Tag"},
             {22, 2, "1. Press * key to tag items(or use grey + key to mark or grey - key to unmark)"},
             {23, 2, "2. When tagging is done press"},
             {kMarkRow, kMarkCol, "Alt-M", kHotAttr},
             {23, 38, "keys to auto marked tagged items in file."},
             {kStatementRow, kStatementCol, kStatementWord},
             // Drawn with the window, so that they stand behind the empty-table message
             // too; every later showing of the list brings them up to date.
             {2, kNameCol, HeadingName(state)},
             {2, kBalanceCol, HeadingBalance(p)}};
  s.legend = "F1=Help\xB3PgUp PgDn DN UP\xB3Grey * = Tag\xB3Grey - = Untag\xB3No Adds/Change or Deletes";
  s.list_row = kListRow;
  s.list_col = 2;
  // 16 rows from row 5 end at row 20, clear of the help lines and the strip on rows 22 and 23.
  s.page_size = 16;
  s.list_width = 77;
  s.can_add = false;
  s.words_in_window = true;
  // The row number is ignored: the text comes from the posting in the PO buffer and its tag from
  // the file's current position, so the row's posting must be the current record when this is
  // called.
  s.row_text = [&p](int) {
    return ReconcileRow(p.ledger.PO, p.variables.TagList.Contains(p.ledger.POSTIT.Position()));
  };
  s.on_show = [&p, &state](ui::Table&) {
    ShowHeading(p, state);
    ShowStatement(p, state);
  };
  s.on_key = [&p, &state](ui::Table& t, ui::KeyCode k) { return OwnKey(p, state, t, k); };
  // Works as the * key does, but returns kRow so that the bar stays on the posting.
  s.on_shift_click = [&p, &state](ui::Table& t) {
    return Retag(p, state, t.BarRecord(), &app::PostingTags::Toggle, ui::TableKey::kRow);
  };
  // The keys named on the screen outside the legend act when clicked; "Alt-M" is not
  // there while the statement's figures cover the help lines.
  s.click_key = [&state](int row, int col) {
    if (row == kMarkRow && col >= kMarkCol && col < kMarkCol + 5 && !state.strip) return Alt('M');
    // sizeof counts the closing zero too, hence the 1 taken off: 23 characters, so columns 56 to
    // 78 answer a click.
    const int statement_width = static_cast<int>(sizeof kStatementWord) - 1;
    if (row == kStatementRow && col >= kStatementCol && col < kStatementCol + statement_width)
      return Alt('S');
    return kNone;
  };
  return s;
}

// ReconcilePostings takes no account but works on ActiveAccount, so nothing is opened when the
// choice is given up.
void ReconcileList(app::Program& p) {
  if (ChooseAccount(p)) ReconcilePostings(p);
}

// The order matters. The state is declared before the screen whose callbacks refer to it, and the
// name is filled in before ReconcileListScreen copies it into the heading. Figures and strip last
// for this one run, while tags and statement balances stay in the program's variables.
void ReconcilePostings(app::Program& p) {
  ReconcileState state;
  state.account_name = AccountName(p.ledger, p.variables.ActiveAccount);
  LoadStatement(p, state);
  const ui::TableScreen screen = ReconcileListScreen(p, state);
  app::AccountPostings postings(p.ledger, p.variables.ActiveAccount);
  ui::Table(p.console, screen, postings).Run();
}

}  // namespace qp::accounts
