#pragma once
// Where a finished report goes. The report run hands its finished report file to
// PrintDestination, which asks "Direct the report output to:" with the items Disk
// File, Printer and Screen and comes back to that menu after each one, so the same
// report can be copied, printed and viewed in turn, as often as wanted; Esc, F7, a
// leave word or the right mouse button end it. Leaving at once delivers nothing. The
// caller removes the report file afterwards.
//
//   Disk File (SAA_CJ)  a copy in the file the user names (CopyFileName, kept for the
//                       run); OK copies and closes, Cancel, Esc or F7 leave.
//   Printer (SAA_PJ)    the copies (PrintCopies, 1 each time) on one of the ports
//                       LPT1 ... COM4 (PrintPortFlags, kept for the run); Enter in the
//                       port group or OK prints and closes.
//   Screen (SAA2SCRN)   the report in the full-screen viewer.
// A copy or a printing that fails keeps its dialog open and says why in the dialog's
// message area; what was done is said under the menu's items.

#include <optional>
#include <string>

#include "app/program.h"
#include "print/print_ports.h"
#include "ui/form.h"
#include "ui/keys.h"
#include "ui/menu.h"

namespace qp::print {

// `report_file`: the path of the finished report (the system's own, UTF-8).
void PrintDestination(app::Program& p, const std::string& report_file);

// --- The screens, for the start-up wiring's layout check and for tests.

// What one PrintDestination keeps while it runs.
struct DestinationRun {
  std::string report;  // the report file
  std::string said;    // what the last item did, shown under the menu's items
  std::string search;  // the viewer's last search text
};

ui::MenuScreen DestinationMenuScreen(app::Program& p, DestinationRun& run);
ui::FormScreen CopyDialogScreen(app::Program& p, DestinationRun& run);
ui::FormScreen PrinterDialogScreen(app::Program& p, DestinationRun& run);

void CopyDialog(app::Program& p, DestinationRun& run);
void PrinterDialog(app::Program& p, DestinationRun& run);
void ReportViewer(app::Program& p, DestinationRun& run);

// The port group of the printer dialog: the port `k` chooses when `from` is chosen.
// Up and Down go round the ports of the same column (LPT1 to LPT3, COM1 to COM4); Left
// and Right go to the port beside it in the other column (LPT1 and COM1, LPT2 and
// COM2, LPT3 and COM3 face each other), and leave COM4, which has none, as it is.
// nullopt for any other key.
std::optional<Port> PortAfterKey(Port from, ui::KeyCode k);

}  // namespace qp::print
