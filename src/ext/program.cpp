/*
 * Runs a procedure, or beeps when it is empty.
 */
#include "ext/program.h"

namespace qp::ext {

void Call(Program& p, const Procedure& proc) {
  if (proc) {
    proc(p);
  } else {
    p.con.Beep();
  }
}

}  // namespace qp::ext
