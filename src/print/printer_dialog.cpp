// The printer dialog (SAA_PJ): how many copies, on which port.

#include <array>

#include "print/delivery.h"
#include "print/print_destination.h"

namespace qp::print {

namespace {

constexpr char kCopiesField[] = "PrintCopies";

// Window rows and mark columns of the ports, in the order of Ports().
struct PortPlace {
  int row, mark_col, label_col;
};
// The first three entries are the LPT column and the last four the COM column. IndexOf picks the
// entry, so the order must follow the enum as well.
constexpr std::array<PortPlace, 7> kPlaces = {{{7, 22, 27},
                                               {8, 22, 27},
                                               {9, 22, 27},
                                               {7, 43, 48},
                                               {8, 43, 48},
                                               {9, 43, 48},
                                               {10, 43, 48}}};

int IndexOf(Port port) {
  return static_cast<int>(port);  // Ports() lists them in the order of the enum
}

Port PortAt(int index) {
  return static_cast<Port>(index);
}

// The chosen port as the group's variable: an index into Ports().
ui::Binding BindPort(std::string& flags) {
  // Flags with no port chosen read as LPT1. Writing replaces the whole string, so an earlier
  // choice cannot stay marked beside the new one; a value that is not an integer chooses index 0,
  // LPT1.
  return {[&flags] { return ui::Value(static_cast<int64_t>(IndexOf(ChosenPort(flags).value_or(Port::kLpt1)))); },
          [&flags](const ui::Value& v) {
            const auto* n = std::get_if<int64_t>(&v);
            flags = FlagsChoosing(PortAt(n != nullptr ? static_cast<int>(*n) : 0));
          }};
}

// Prints, and says what became of it: Next when every copy was accepted, else the
// cursor back on the copies with the reason.
ui::Verdict Print(app::Program& p, DestinationRun& run, ui::Form& f) {
  const Port port = ChosenPort(p.variables.PrintPortFlags).value_or(Port::kLpt1);
  const DeliveryResult r = PrintReport(ContextFor(p), run.report, port, p.variables.PrintCopies);
  if (!r.done) {
    f.console().Beep();
    return ui::Verdict::Goto(kCopiesField, r.message);
  }
  // The menu reads this text for its note once the dialog has closed.
  run.said = r.message;
  return ui::Verdict::Next();
}

}  // namespace

// Ports are handled as indexes: 0 to 2 for LPT1 to LPT3, 3 to 6 for COM1 to COM4. `first` and
// `count` describe the column of `from`, and the step is taken modulo `count` within it.
std::optional<Port> PortAfterKey(Port from, ui::KeyCode k) {
  const int i = IndexOf(from);
  const bool lpt = i < 3;
  const int first = lpt ? 0 : 3, count = lpt ? 3 : 4;
  switch (k) {
    case ui::key::kUp:
      // Adding count - 1 steps back by one without a negative operand for %: from LPT1 it is (0 +
      // 3 - 1) % 3 = 2, LPT3.
      return PortAt(first + (i - first + count - 1) % count);
    case ui::key::kDown:
      return PortAt(first + (i - first + 1) % count);
    case ui::key::kLeft:
    case ui::key::kRight:
      // Without this, COM4 (6) would go to index 3, which is COM1. With two columns, Left and
      // Right otherwise lead to the same port.
      if (from == Port::kCom4) return from;
      return PortAt(lpt ? i + 3 : i - 3);
    default:
      return std::nullopt;
  }
}

// The bindings and handlers hold references to `p`, its variables and `run`, so both must outlive
// the returned screen.
ui::FormScreen PrinterDialogScreen(app::Program& p, DestinationRun& run) {
  ui::FormScreen s;
  s.name = "SAA_PJ";
  s.window = {3, 4, 22, 76};
  s.texts = {{1, 32, " Printer "}, {3, 27, "How many copies?"}, {5, 29, "To which device?"}};
  ui::FormField ports("PrintPortFlags", kPlaces[0].row, kPlaces[0].mark_col, ui::Picture::Radio(),
                      BindPort(p.variables.PrintPortFlags));
  // Marks are added in the order of Ports(), so a mark's position is the same index that BindPort
  // and the move handler use.
  for (const PortInfo& info : Ports()) {
    const PortPlace& at = kPlaces[static_cast<size_t>(IndexOf(info.port))];
    s.texts.push_back({at.row, at.label_col, info.name});
    ports.options.marks.push_back({at.row, at.mark_col});
  }
  // -1 stands for a key that does not move the choice.
  ports.options.move = [](int from, ui::KeyCode k) {
    const std::optional<Port> to = PortAfterKey(PortAt(from), k);
    return to ? IndexOf(*to) : -1;
  };
  // The list takes a copy of `ports`, so its marks and move handler have to be set before this;
  // the checks below are set through s.Field, which needs the fields in place.
  s.fields = {
      {"PrintCopies", 3, 45, ui::Picture::Number(3), ui::BindNumber(p.variables.PrintCopies)},
      ports};
  for (ui::FormField& button : ui::OkCancelButtons(13, 21, 16, 34)) s.fields.push_back(button);
  s.refusal_area = {18, 3, 2, 69};
  s.field_attr = ui::kDialogFieldAttr;
  s.mode_texts = false;
  s.start_field = kCopiesField;
  s.esc_leaves_at_start = true;

  // Only the lower bound is tested here; PrintReport itself refuses counts outside 1 to 999.
  s.Field(kCopiesField).check = [&p](ui::Form&) {
    return p.variables.PrintCopies < 1 ? ui::Verdict::Stay("Type how many copies to print: 1 to 999")
                                       : ui::Verdict::Next();
  };
  // Enter prints at once; Tab goes on to OK.
  s.Field("PrintPortFlags").check = [&p, &run](ui::Form& f) {
    // Other keys leave the group without printing. After Enter, success closes the dialog instead
    // of going on to the buttons, where OK would print a second time; a failure passes on Print's
    // verdict, which returns to the copies.
    if (f.terminator() != ui::key::kEnter) return ui::Verdict::Next();
    const ui::Verdict v = Print(p, run, f);
    return v.kind == ui::Verdict::kNext ? ui::Verdict::Leave() : v;
  };
  s.on_save = [&p, &run](ui::Form& f) { return Print(p, run, f); };
  return s;
}

// The count starts at 1 on each opening, while the port from last time is kept. Rewriting the
// flags turns a string with no choice into LPT1 and leaves a single mark if several were set.
void PrinterDialog(app::Program& p, DestinationRun& run) {
  app::ProgramVariables& v = p.variables;
  v.PrintCopies = 1;
  v.PrintPortFlags = FlagsChoosing(ChosenPort(v.PrintPortFlags).value_or(Port::kLpt1));
  const ui::FormScreen s = PrinterDialogScreen(p, run);
  ui::Form(p.console, s).Run();
}

}  // namespace qp::print
