// The menu of where a finished report goes (SAAREDIR).

#include "print/print_destination.h"

namespace qp::print {

namespace {

constexpr uint8_t kMenuAttr = 113;  // blue on light grey
constexpr uint8_t kBarAttr = 31;    // white on blue

}  // namespace

ui::MenuScreen DestinationMenuScreen(app::Program& p, DestinationRun& run) {
  ui::MenuScreen s;
  s.name = "SAAREDIR";
  s.window = {1, 1, 24, 80};
  s.attr = kMenuAttr;
  s.bar_attr = kBarAttr;
  s.texts = {{9, 27, "Direct the report output to:"}};
  s.items = {{'D', 12, 34, 15, kMenuAttr, "  Disk File"},
             {'P', 13, 34, 15, kMenuAttr, "  Printer"},
             {'S', 14, 34, 15, kMenuAttr, "  Screen"}};
  s.note = {17, 5, 72, [&run] { return run.said; }};  // under the dialogs while they are open
  s.run = [&p, &run](ui::Console&, int n) {
    run.said.clear();
    if (n == 1) CopyDialog(p, run);
    if (n == 2) PrinterDialog(p, run);
    if (n == 3) ReportViewer(p, run);
  };
  return s;
}

void PrintDestination(app::Program& p, const std::string& report_file) {
  DestinationRun run{report_file, {}, {}};
  const ui::MenuScreen s = DestinationMenuScreen(p, run);
  ui::Menu(p.console, s).Run();
}

}  // namespace qp::print
