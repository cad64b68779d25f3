/*
 * Shared helpers for the screens: both Call overloads fall back to SayNotAvailable for an empty
 * procedure, and OkOrStopBox turns a failed file status into a stop box.
 */
#include "app/program.h"

#include "ui/library.h"
#include "ui/stop_box.h"

namespace qp::app {

std::string FamilyNameText(const Program& p) {
  // Starting at 0, substr accepts even an empty name.
  std::string name = p.variables.FamilyName.substr(0, 20);
  name.resize(20, ' ');
  return name;
}

void SayNotAvailable(Program& p) {
  p.console.Beep();
  ui::ShowMessage(p.console, kNotAvailable);
}

bool OkOrStopBox(Program& p, const data::Status& s) {
  if (s.ok()) return true;
  ui::StopBoxOrEnd(p.console, s.text());
  return false;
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
