#include "print/report_screen.h"

#include <string>

#include "print/delivery.h"
#include "ui/clicked_word.h"
#include "ui/keys.h"
#include "ui/library.h"
#include "ui/procedure_window.h"

namespace qp::print {

namespace {

constexpr uint8_t kProgressAttr = 0x1F;  // white on blue
constexpr uint8_t kEscAttr = 0x1E;       // yellow on blue
// Window-relative places of the page and line numbers.
constexpr int kPageRow = 3, kPageCol = 18, kLineRow = 4, kLineCol = 20, kNumberWidth = 5;

// The state of one run on the screen: the progress window and the keyboard watch.
class ProgressScreen {
 public:
  explicit ProgressScreen(ui::Console& console)
      : console_(console), window_(console.screen(), Spec()) {
    ui::Screen& s = console_.screen();
    s.HideCursor();
    Put(2, 10, "Building report", kProgressAttr);
    Put(3, 13, "Page ", kProgressAttr);
    Put(4, 13, "Line ", kProgressAttr);
    Put(5, 7, "(Press", kProgressAttr);
    Put(5, 14, "ESC", kEscAttr);
    Put(5, 18, "to Cancel)", kProgressAttr);
    Draw(0, 0);
  }

  void Progress(int page, int line) {
    page_ = page;
    line_ = line;
    if (console_.clock().MonotonicMs() - drawn_ms_ >= kProgressDrawMs) Draw(page_, line_);
  }

  // The run is complete: the window goes before the destination opens.
  void Close() { window_.Close(); }

  // Reads the keyboard when it is due; true when the user cancelled.
  bool Cancelled() {
    const int64_t now = console_.clock().MonotonicMs();
    if (++records_ < kKeyPollRecords && now - polled_ms_ < kKeyPollMs) return false;
    records_ = 0;
    polled_ms_ = now;
    for (;;) {
      const bool key = console_.KeyWaiting();
      if (console_.MousePressed()) {
        if (ClickCancels()) return true;
        console_.ClearPress();
        continue;
      }
      if (!key) return false;
      const ui::KeyCode k = console_.keyboard().Take();
      if (k == ui::key::kEsc || k == ui::key::kCtrlEsc || k == ui::key::kF7) return true;
    }
  }

 private:
  static ui::WindowSpec Spec() {
    ui::WindowSpec spec;
    spec.rect = kProgressWindow;
    spec.attr = kProgressAttr;
    spec.border = ui::Border::kDouble;
    spec.shadow = true;
    return spec;
  }

  void Put(int row, int col, std::string_view text, uint8_t attr) {
    console_.screen().Write(ui::ScreenRow(kProgressWindow, row),
                            ui::ScreenCol(kProgressWindow, col), text, attr);
  }

  void Draw(int page, int line) {
    auto number = [](int n) {
      std::string t = std::to_string(n);
      t.resize(kNumberWidth, ' ');
      return t;
    };
    Put(kPageRow, kPageCol, number(page), kProgressAttr);
    Put(kLineRow, kLineCol, number(line), kProgressAttr);
    console_.Present();
    drawn_ms_ = console_.clock().MonotonicMs();
  }

  // A right click anywhere, or a left click on "ESC" or "Cancel" in the window.
  bool ClickCancels() const {
    if (console_.LastButton() == ui::MouseButton::kRight) return true;
    if (console_.LastButton() != ui::MouseButton::kLeft) return false;
    const int row = console_.PressRow(), col = console_.PressCol();
    if (!kProgressWindow.Contains(row, col)) return false;
    const ui::ClickedWord cw = ui::ReadClickedWord(console_.screen(), row, col);
    const std::string& word = cw.part.empty() ? cw.word : cw.part;
    return word == "ESC" || word == "CANCEL";
  }

  ui::Console& console_;
  ui::ScopedWindow window_;
  int page_ = 0, line_ = 0;
  int64_t drawn_ms_ = 0;
  int records_ = kKeyPollRecords;  // the first call reads the keyboard
  int64_t polled_ms_ = 0;
};

}  // namespace

RunOutcome RunReportScreen(app::Program& p, const ReportRunner& run, const Delivery& deliver) {
  RunOutcome outcome;
  {
    ProgressScreen progress(p.console);
    RunTarget target;
    target.fs = &p.file_system;
    target.path = ReportFileOf(p);
    target.progress = [&progress](int page, int line) { progress.Progress(page, line); };
    target.cancel = [&progress] { return progress.Cancelled(); };
    // The destination is shown without the progress window under it; the run removes
    // the file when the destination returns.
    target.deliver = [&p, &deliver, &progress](const std::string& file) {
      progress.Close();
      if (deliver) deliver(p, file);
    };
    outcome = run(target);
  }
  if (outcome.result == RunOutcome::Result::kFailed) ui::ShowMessage(p.console, outcome.message);
  return outcome;
}

}  // namespace qp::print
