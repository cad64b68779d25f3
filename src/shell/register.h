#pragma once
// Fills in the program's procedure table: the procedures that a folder below the shell
// reaches in it (the change of account opens a new main posting screen).

#include <string>

#include "app/program.h"
#include "print/check_printing.h"

namespace qp::shell {

void Register(app::Procedures& procedures);

// Where the program's finished reports go (the delivery of print/report_screen.h that
// the reports menu is given): the print destination, which lets the user print the
// report file, copy it or look at it. This is the one place to connect it.
void DeliverReport(app::Program& p, const std::string& report_file);

// The reports menu (RPTSMENU) of the main screen's Alt-R, its reports delivered by
// DeliverReport.
void OpenReportsMenu(app::Program& p);

// The check printing setup (WHATDATE) of the main screen's Alt-P: its runs made on the
// screen (print::RunReportScreen) and delivered by DeliverReport.
void PrintChecks(app::Program& p);

}  // namespace qp::shell
