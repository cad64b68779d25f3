#include "shell/register.h"

#include "print/report_menus.h"
#include "print/report_screen.h"
#include "shell/main_screen.h"
#include "ui/library.h"

namespace qp::shell {

void Register(app::Procedures& procedures) {
  procedures.main_screen = MainScreen;
}

void DeliverReport(app::Program& p, const std::string& report_file) {
  // The print destination menu is not part of the program yet: the user is told that
  // the report was built but cannot be sent anywhere, rather than left to think it
  // went somewhere.
  (void)report_file;
  p.console.Beep();
  ui::ShowMessage(p.console, "The report is ready, but it cannot be printed or shown yet");
}

void OpenReportsMenu(app::Program& p) {
  print::ReportsMenu(p, DeliverReport);
}

void PrintChecks(app::Program& p) {
  print::CheckPrintingSetup(p, {print::RunReportScreen, DeliverReport});
}

}  // namespace qp::shell
