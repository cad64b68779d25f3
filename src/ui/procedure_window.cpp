/*
 * Opens a screen procedure's windows, keeps the caller's console state during the run, and turns
 * the same window description into a layout for checking. Opening a window draws neither legend
 * nor constant texts, so the constructor ends in Repaint, which can also be run again later. Both
 * classes work by scope: what their constructors save or cover, their destructors put back.
 */
#include "ui/procedure_window.h"

namespace qp::ui {

// texts_ refers to the caller's vector, which must outlive this object because Repaint reads it
// each time.
ProcedureWindows::ProcedureWindows(Screen& screen, std::string_view legend, const WindowLook& look,
                                   const std::vector<FormText>& texts)
    : screen_(screen), legend_(legend), look_(look), texts_(texts) {
  WindowSpec frame;
  frame.rect = {kRows, 1, kRows, kCols};
  frame.attr = kLegendAttr;
  frame.border = Border::kNone;
  frame_ = screen.OpenWindow(frame);
  WindowSpec own;
  own.rect = look.rect;
  own.attr = look.attr;
  own.border = look.border;
  own_ = screen.OpenWindow(own);
  Repaint();
}

// Writes straight to the cells and saves nothing, so a window still open on top would put its
// older saved cells back when it closes.
void ProcedureWindows::Repaint() {
  screen_.Fill({kRows, 1, kRows, kCols}, ' ', kLegendAttr);
  screen_.Write(kRows, 2, legend_, kLegendAttr);
  screen_.Fill(look_.rect, ' ', look_.attr);
  screen_.Box(look_.rect, look_.border, look_.attr);
  // Texts come after the box, so one on row 1 replaces border characters instead of being
  // overdrawn.
  for (const FormText& t : texts_)
    screen_.Write(ScreenRow(look_.rect, t.row), ScreenCol(look_.rect, t.col), t.text,
                  t.attr ? t.attr : look_.attr);
}

ProcedureWindows::~ProcedureWindows() {
  screen_.CloseWindow(own_);
  screen_.CloseWindow(frame_);
}

CallerState::CallerState(Console& console, std::string_view procedure)
    : console_(console),
      aliases_(console.keyboard().SaveAliases()),
      status_(console.globals().StatusMessage),
      procedure_(console.globals().CurrentProcedure) {
  // The initialisers have already copied the old name, so it can be overwritten here.
  console.globals().CurrentProcedure = procedure;
}

CallerState::~CallerState() {
  console_.keyboard().RestoreAliases(aliases_);
  console_.globals().StatusMessage = status_;
  console_.globals().CurrentProcedure = procedure_;
}

ScreenLayout WindowLayout(std::string name, const WindowLook& look,
                          const std::vector<FormText>& texts) {
  ScreenLayout out;
  out.name = std::move(name);
  out.window = look.rect;
  out.framed = look.border != Border::kNone;
  for (const FormText& t : texts) {
    // A framed window's texts on its first or last row are written over the border.
    const bool on_border = out.framed && (t.row == 1 || t.row == look.rect.Height());
    (on_border ? out.border_texts : out.texts)
        .push_back({t.text, Area::Sized(ScreenRow(look.rect, t.row), ScreenCol(look.rect, t.col), 1,
                                        static_cast<int>(t.text.size()))});
  }
  return out;
}

}  // namespace qp::ui
