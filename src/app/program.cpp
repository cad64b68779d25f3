#include "app/program.h"

#include "ui/library.h"

namespace qp::app {

void SayNotAvailable(Program& p) {
  p.console.Beep();
  ui::ShowMessage(p.console, kNotAvailable);
}

void Call(Program& p, const Procedure& proc) {
  if (proc)
    proc(p);
  else
    SayNotAvailable(p);
}

void Call(Program& p, const ModeProcedure& proc, ui::RecordAction mode) {
  if (proc)
    proc(p, mode);
  else
    SayNotAvailable(p);
}

}  // namespace qp::app
