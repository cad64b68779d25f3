#include "shell/register.h"

#include "print/delivery.h"
#include "shell/main_screen.h"
#include "ui/library.h"

namespace qp::shell {

void Register(app::Procedures& procedures) {
  procedures.main_screen = MainScreen;
}

print::CheckPrinting CheckPrintingOfProgram() {
  print::CheckPrinting printing;
  // Until the report run on the screen is part of the program: the run without its
  // progress window and cancel, a failure told in the message window.
  printing.run_on_screen = [](app::Program& p, const print::CheckRun& run,
                              const print::CheckDelivery& deliver) {
    print::RunTarget target;
    target.fs = &p.file_system;
    target.path = print::ReportFileOf(p);
    target.deliver = [&p, &deliver](const std::string& file) { deliver(p, file); };
    const print::RunOutcome outcome = run(target);
    if (outcome.result == print::RunOutcome::Result::kFailed)
      ui::ShowMessage(p.console, outcome.message);
    return outcome;
  };
  // Until the print destination is part of the program, the user is told that the
  // checks were built but cannot be sent anywhere, rather than left to think they went.
  printing.deliver = [](app::Program& p, const std::string&) {
    p.console.Beep();
    ui::ShowMessage(p.console,
                    "The checks are ready, but printing them is not available yet");
  };
  return printing;
}

void PrintChecks(app::Program& p) {
  print::CheckPrintingSetup(p, CheckPrintingOfProgram());
}

}  // namespace qp::shell
