#include "app/lookups.h"

namespace qp::app {

bool ChooseFrom(Program& p, const Procedure& list) {
  const int saved = p.globals.RecordAction;
  p.globals.RecordAction = 4;
  Call(p, list);
  const bool picked = p.globals.RecordAction == 0;
  p.globals.RecordAction = saved;
  if (!picked) p.console.keyboard().SetLastKey(0);  // the list left Esc as the last key
  return picked;
}

}  // namespace qp::app
