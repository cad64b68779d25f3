#include "app/lookups.h"

namespace qp::app {

bool ChooseFrom(Program& p, const ListProcedure& list) {
  bool picked = false;
  if (list) {
    picked = list(p, ui::RecordAction::kSelect).picked;
  } else {
    SayNotAvailable(p);
  }
  if (!picked) p.console.keyboard().SetLastKey(0);  // the list left Esc as the last key
  return picked;
}

}  // namespace qp::app
