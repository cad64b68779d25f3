#include "app/program.h"

#include "ui/library.h"

namespace qp::app {

void Call(Program& p, const Procedure& proc) {
  if (proc) {
    proc(p);
  } else {
    p.con.Beep();
    ui::MESSAGE(p.con, kNotAvailable);
  }
}

}  // namespace qp::app
