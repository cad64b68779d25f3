#include "shell/program_exit.h"

#include <string>

#include "shell/sign_on.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/procedure_window.h"

namespace qp::shell {

namespace {

// The exit confirmation.
constexpr ui::Area kCautionRect{7, 14, 17, 68};
constexpr uint8_t kCautionAttr = 63;       // white on cyan
constexpr uint8_t kCautionTitleAttr = 79;  // white on red
constexpr uint8_t kBarAttr = 113;          // blue on light grey
constexpr uint8_t kChoiceAttr = 49;        // blue on cyan
constexpr int kChoiceCol = 6, kChoiceWidth = 45;

struct Choice {
  int row;
  const char* text;
};
constexpr Choice kChoices[2] = {{7, "     Yes.  I'm ready to exit the program."},
                                {9, "         No.  I'm not finished yet."}};

const std::vector<ui::FormText>& CautionTexts() {
  static const std::vector<ui::FormText> texts = {
      {3, 12, "You have selected to exit "},
      {3, 38, "DI2000"},
      {5, 8, "Are you certain that you want to do this?"}};
  return texts;
}

// The screen cells of a choice's bar: what it draws over and a click on it takes.
ui::Area ChoiceArea(const Choice& c) {
  return ui::Area::Sized(ui::ScreenRow(kCautionRect, c.row),
                         ui::ScreenCol(kCautionRect, kChoiceCol), 1, kChoiceWidth);
}

void DrawChoice(ui::Screen& s, int n, bool under_bar) {
  std::string text = kChoices[n].text;
  text.resize(kChoiceWidth, ' ');
  const ui::Area at = ChoiceArea(kChoices[n]);
  s.Write(at.top, at.left, text, under_bar ? kBarAttr : kChoiceAttr);
}

// The choice a click points at; -1 when none.
int ClickedChoice(const ui::Click& click) {
  for (int n = 0; n < 2; ++n)
    if (ChoiceArea(kChoices[n]).Contains(click.row, click.col)) return n;
  return -1;
}

// The backup question: one answer field inside the question's own line.
constexpr uint8_t kQuestionAttr = 15;  // white on black
constexpr uint8_t kAnswerAttr = 112;   // black on light grey
constexpr int kByePauseMs = 500;
constexpr int kBackupNotePauseMs = 1500;  // long enough to read before the sign-on covers it

ui::FormScreen BackupQuestion(app::Program& p) {
  ui::FormScreen s;
  s.name = "PROGEXIT";
  s.kind = ui::FormKind::kMemory;
  s.window = {5, 16, 5, 47};
  s.border = ui::Border::kNone;
  s.attr = kQuestionAttr;
  s.field_attr = kAnswerAttr;
  s.texts = {{1, 1, "Did you backup today? Y/N:      "}};
  s.fields = {ui::FormField("BackupAnswer", 1, 28, ui::Picture::Answer(),
                            ui::BindText(p.variables.BackupAnswer))};
  s.start_field = "BackupAnswer";
  return s;
}

}  // namespace

ui::ScreenLayout ExitConfirmationLayout() {
  ui::ScreenLayout out = ui::WindowLayout("DI2000", {kCautionRect, kCautionAttr}, CautionTexts());
  for (const Choice& c : kChoices) out.menu_items.push_back({c.text, ChoiceArea(c)});
  return out;
}

bool ConfirmExit(app::Program& p) {
  ui::Screen& s = p.console.screen();
  const ui::CallerState caller(p.console, "DI2000");
  ui::WindowSpec spec;
  spec.rect = kCautionRect;
  spec.attr = kCautionAttr;
  spec.title = " Caution ";
  spec.title_attr = kCautionTitleAttr;
  const ui::ScopedWindow window(s, spec);
  for (const ui::FormText& t : CautionTexts())
    s.Write(ui::ScreenRow(kCautionRect, t.row), ui::ScreenCol(kCautionRect, t.col), t.text,
            kCautionAttr);
  s.HideCursor();

  int bar = 0;  // "Yes."
  for (;;) {
    for (int n = 0; n < 2; ++n) DrawChoice(s, n, n == bar);
    const ui::Event e = p.console.ReadEvent();
    if (e.is_click()) {
      if (e.click().button == ui::MouseButton::kRight) return false;  // the right button: as Esc
      if (const int n = ClickedChoice(e.click()); n >= 0) return n == 0;
      continue;
    }
    switch (e.key()) {
      case ui::key::kUp:
      case ui::key::kDown:
        bar = 1 - bar;
        break;
      case ui::key::kEnter:
        return bar == 0;
      case ui::key::kEsc:
        return false;
      case ui::key::kHelp:
        ui::ShowHelp(p.console);
        break;
      default:
        break;
    }
  }
}

void EndOfProgram(app::Program& p, const app::Procedure& signed_on) {
  ui::Screen& s = p.console.screen();
  const ui::ProcedureScope scope(p.globals, "PROGEXIT");
  p.console.Beep(600, 50);
  p.console.Beep(500, 30);
  p.console.Beep(425, 30);
  {
    const ui::FormScreen question = BackupQuestion(p);
    ui::Form(p.console, question).Run();
  }
  const std::string& answer = p.variables.BackupAnswer;
  if (answer == "Y" || answer == "y") {
    p.console.Beep();
    s.Write(5, 15, "Thank you-One Moment Please-Okay bye!", kQuestionAttr);
    p.console.Present();
    p.console.clock().SleepMs(kByePauseMs);
    p.console.Beep();
  } else if (answer.empty() || answer == "N" || answer == "n") {
    p.variables.BackupAnswer.clear();
    s.Write(5, 16, "Please backup then ESC to Exit", kQuestionAttr);
    p.console.Present();
    p.console.clock().SleepMs(kBackupNotePauseMs);
    s.CloseAll();
    // Once more to the sign-on; this time leaving it ends the program.
    SignOn(p, signed_on);
  }
}

}  // namespace qp::shell
