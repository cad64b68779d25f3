#include "app/lookups.h"

namespace qp::app {

bool ChooseFrom(Program& p, const Procedure& list) {
  const int saved = p.g.RecordAction;
  p.g.RecordAction = 4;
  Call(p, list);
  const bool picked = p.g.RecordAction == 0;
  p.g.RecordAction = saved;
  if (!picked) p.con.keyboard().SETKCD(0);  // the list left Esc as the last key
  return picked;
}

}  // namespace qp::app
