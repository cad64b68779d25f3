/*
 * Fills the main_screen entry of the procedure table, and passes DeliverReport as a callback to
 * the reports menu and check printing, so both deliver through the same print destination.
 */
#include "shell/register.h"

#include "print/print_destination.h"
#include "print/report_menus.h"
#include "print/report_screen.h"
#include "shell/main_screen.h"

namespace qp::shell {

void Register(app::Procedures& procedures) {
  procedures.main_screen = MainScreen;
}

void DeliverReport(app::Program& p, const std::string& report_file) {
  print::PrintDestination(p, report_file);
}

void OpenReportsMenu(app::Program& p) {
  print::ReportsMenu(p, DeliverReport);
}

void PrintChecks(app::Program& p) {
  print::CheckPrintingSetup(p, {print::RunReportScreen, DeliverReport});
}

}  // namespace qp::shell
