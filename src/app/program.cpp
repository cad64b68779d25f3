#include "app/program.h"

#include "ui/library.h"

namespace qp::app {

void Call(Program& p, const Procedure& proc) {
  if (proc) {
    proc(p);
  } else {
    p.console.Beep();
    ui::ShowMessage(p.console, kNotAvailable);
  }
}

}  // namespace qp::app
