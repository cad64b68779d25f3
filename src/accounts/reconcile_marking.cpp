// Marking postings cleared: one through the clearing form, the tagged ones all at once.

#include <string>
#include <vector>

#include "accounts/reconcile.h"
#include "app/ledger_views.h"
#include "data/layouts.h"

namespace qp::accounts {

namespace {

constexpr uint8_t kFormAttr = 0x70;  // black on light grey, as the bar it covers
constexpr int kClearCol = 65, kSaveCol = 68;

// Whether Esc or F7 was typed since the last look; other keys typed are dropped.
bool StopAsked(ui::Console& console) {
  while (console.KeyWaiting()) {
    const ui::KeyCode k = console.ReadKey(0);
    if (k == ui::key::kEsc || k == ui::key::kCtrlEsc) return true;
  }
  return false;
}

}  // namespace

ui::FormScreen ClearingFormScreen(app::Program& p, int row) {
  ui::FormScreen s;
  s.name = "REC_UPD";
  s.kind = ui::FormKind::kRecord;
  s.window = {row, 1, row, 80};
  s.attr = kFormAttr;
  s.border = ui::Border::kNone;
  // The posting's own row stays readable left of the field.
  s.texts = {{1, 2, ReconcileRow(p.ledger.PO, false).substr(0, kClearCol - 3)},
             {1, kSaveCol, "Save"}};
  s.fields = {{"PO:CLEAR", 1, kClearCol, ui::Picture::Text(1), app::BindField(p.ledger.PO.CLEAR)}};
  s.start_field = "PO:CLEAR";
  s.esc_leaves_at_start = true;
  s.on_open = [&p](ui::Form& f) {
    // Only a posting on file is marked: nothing is added, nothing deleted.
    if (f.mode() != ui::RecordAction::kChange) return ui::Verdict::Leave();
    p.ledger.PO.CLEAR = "X";
    return ui::Verdict::Next();
  };
  return s;
}

bool ClearingForm(app::Program& p, ui::RecordAction mode, int row) {
  const ui::FormScreen screen = ClearingFormScreen(p, row);
  app::LedgerStore<data::PostitRecord> store(p.ledger.POSTIT);
  return ui::Form(p.console, screen, &store).Run(mode) == ui::FormEnd::kSaved;
}

MarkOutcome MarkTagged(app::Program& p) {
  data::Ledger& L = p.ledger;
  MarkOutcome out;
  const std::vector<uint32_t>& tags = p.variables.TagList.entries();
  size_t in_step = 0;  // postings written in the step not yet committed
  size_t kept = 0;     // postings found marked already, since the last commit
  auto commit = [&](size_t upto) {
    out.status = L.Commit();
    if (!out.status.ok()) return false;
    out.marked += in_step + kept;
    out.done = upto;
    in_step = kept = 0;
    return true;
  };
  if (out.status = L.Begin(); !out.status.ok()) return out;
  size_t i = 0;
  for (; i < tags.size(); ++i) {
    if (StopAsked(p.console)) {
      out.stopped = true;
      break;
    }
    if (!L.POSTIT.Get(tags[i]).ok()) continue;  // deleted since it was tagged
    if (L.PO.CLEAR.str() == "X") {
      ++kept;
      continue;
    }
    L.PO.CLEAR = "X";
    if (out.status = L.POSTIT.Put(); !out.status.ok()) {
      L.Abort();
      return out;
    }
    if (++in_step == kMarksPerStep) {
      if (!commit(i + 1)) return out;
      if (out.status = L.Begin(); !out.status.ok()) return out;
    }
  }
  commit(i);
  return out;
}

}  // namespace qp::accounts
