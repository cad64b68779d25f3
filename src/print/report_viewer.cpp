// The report on the screen (SAA2SCRN): the full-screen viewer over the report pager,
// which reads the report as the view moves.

#include <memory>

#include "print/print_destination.h"
#include "print/report_pager.h"
#include "ui/library.h"
#include "ui/text_viewer.h"

namespace qp::print {

namespace {

// The pager fills windows of kRows lines and the viewer draws kViewerRows of them. Page moves and
// match rows agree only while the two are equal, so a difference stops the build.
static_assert(ReportPager::kRows == ui::kViewerRows);

// Holds the pager by reference and keeps no position of its own, so the pager must outlive it.
class ReportText : public ui::PagedText {
 public:
  explicit ReportText(ReportPager& pager) : pager_(pager) {}

  bool Go(Move move) override {
    switch (move) {
      case Move::kLineUp:
        return pager_.LineUp();
      case Move::kLineDown:
        return pager_.LineDown();
      case Move::kPageUp:
        return pager_.PageUp();
      case Move::kPageDown:
        return pager_.PageDown();
      case Move::kHome:
        return pager_.Home();
      case Move::kEnd:
        return pager_.End();
      case Move::kLeft:
        return pager_.ScrollLeft();
      case Move::kRight:
        return pager_.ScrollRight();
    }
    return false;
  }
  std::vector<std::string> Window() override { return pager_.Window(); }
  bool Search(const std::string& text) override { return pager_.Search(text); }
  bool NextMatch() override { return pager_.NextMatch(); }
  Shown MatchShown() override {
    const int row = pager_.MatchRow();
    if (row < 0 || !pager_.match()) return {};
    // The match column counts from the start of the report line and the window from left_column():
    // a match at column 90 with the view at 80 is shown at column 10.
    return {row, pager_.match()->column - pager_.left_column(), pager_.match()->length};
  }
  // A pager error takes the place of the status text for as long as the pager reports it.
  std::string Status() override {
    return pager_.error().empty() ? pager_.StatusText() : pager_.error();
  }

 private:
  ReportPager& pager_;
};

}  // namespace

void ReportViewer(app::Program& p, DestinationRun& run) {
  std::unique_ptr<ReportPager> pager;
  if (const data::Status s = ReportPager::Open(p.file_system, run.report, &pager); !s.ok()) {
    p.console.Beep();
    ui::ShowMessage(p.console, CannotShowMessage(run.report, s));
    return;
  }
  ReportText text(*pager);
  // The search text lives in the run, not in this viewer, so it outlasts the call.
  ui::ViewText(p.console, ui::ViewerScreen{"SAA2SCRN"}, text, &run.search);
}

}  // namespace qp::print
