// The check form shifts: rows down and columns right for each check type, saved in
// checks.conf.

#include "print/check_printing.h"

#include <algorithm>
#include <string>

#include "ui/library.h"

namespace qp::print {

namespace {

// The field of a type's rows (its columns follow).
const char* RowsField(CheckStyle style) {
  return style == CheckStyle::kStyle2 ? "style2.rows" : "style1.rows";
}

// The shifts each field takes: rows no more than a form has blank at its foot.
std::string RangesHeading() {
  const int rows = std::max(MaxRowShift(CheckStyle::kStyle1), MaxRowShift(CheckStyle::kStyle2));
  return "Rows down 0 to " + std::to_string(rows) + ", columns right 0 to " +
         std::to_string(kMaxShift) + ":";
}

}  // namespace

ui::FormScreen CheckShiftsScreen(app::Program& p, CheckSetup& setup, CheckShifts& shifts) {
  ui::FormScreen s;
  s.name = "CHKSHIFT";
  s.window = {9, 18, 18, 63};  // 10 rows by 46 columns, over the setup screen
  s.border = ui::Border::kDouble;
  s.texts = {{2, 15, "Check Form Shifts"},
             {3, 5, RangesHeading()},
             {5, 19, "Rows down"},
             {5, 31, "Columns right"},
             {6, 4, "Check type 1:"},
             {7, 4, "Check type 2:"},
             {9, 10, "F7 to"},
             {9, 16, "Exit"},
             {9, 22, "F2 to"},
             {9, 28, "Save"}};
  s.fields = {
      {"style1.rows", 6, 24, ui::Picture::ZeroFilled(1), ui::BindNumber(shifts.style1.rows)},
      {"style1.columns", 6, 37, ui::Picture::ZeroFilled(1), ui::BindNumber(shifts.style1.columns)},
      {"style2.rows", 7, 24, ui::Picture::ZeroFilled(1), ui::BindNumber(shifts.style2.rows)},
      {"style2.columns", 7, 37, ui::Picture::ZeroFilled(1), ui::BindNumber(shifts.style2.columns)}};
  // A form has only so many blank lines at its foot: more rows than that would print
  // as fewer, so they are refused where they are typed.
  for (CheckStyle style : {CheckStyle::kStyle1, CheckStyle::kStyle2}) {
    const int most = MaxRowShift(style);
    const int* rows = style == CheckStyle::kStyle2 ? &shifts.style2.rows : &shifts.style1.rows;
    for (ui::FormField& f : s.fields) {
      if (f.name != RowsField(style)) continue;
      f.check = [most, rows](ui::Form&) {
        if (*rows <= most) return ui::Verdict::Next();
        return ui::Verdict::Stay("Rows down: 0 to " + std::to_string(most));
      };
    }
  }
  s.start_field =
      setup.style == "2" ? RowsField(CheckStyle::kStyle2) : RowsField(CheckStyle::kStyle1);
  s.on_save = [&p, &setup, &shifts](ui::Form&) {
    std::string why;
    if (setup.shifts_file.Save(shifts, &why).ok()) return ui::Verdict::Next();
    p.console.Beep();
    return ui::Verdict::Goto(RowsField(CheckStyle::kStyle1), why);
  };
  return s;
}

void CheckShiftsForm(app::Program& p, CheckSetup& setup) {
  CheckShifts shifts = LoadShifts(p, setup);
  const ui::FormScreen screen = CheckShiftsScreen(p, setup, shifts);
  ui::Form(p.console, screen).Run();
}

}  // namespace qp::print
