#include "print/report_run.h"

#include <string>

#include "print/report_file.h"

namespace qp::print {

namespace {

// The page logic over one report file.
class Pages {
 public:
  Pages(ReportSource& source, ReportFile& out) : source_(source), out_(out) {}

  PageState& state() { return state_; }

  // Prints the header of the next page.
  void Begin() {
    ++state_.page;
    Emit(PartKind::kPageHeader);
    state_.line = source_.Lines(PartKind::kPageHeader) + 1;
    count_ = 0;
  }

  // Prints a part below the header, ending the page first when it does not fit.
  void Print(PartKind part) {
    const int lines = source_.Lines(part);
    if (lines < 0) return;
    const int body = source_.body_length();
    if (body > 0 && count_ + lines > body) {
      End();
      Begin();
    }
    Emit(part);
    count_ += lines;
    state_.line += lines;
  }

  // Ends the last page; a report without a page footer writes nothing at its end.
  void Close() {
    if (source_.Lines(PartKind::kPageFooter) >= 0) End();
  }

 private:
  void End() {
    const int body = source_.body_length();
    if (count_ > body && body > 0) return;
    out_.Write("\r");
    const bool feed = count_ > 0 || source_.feeds_empty_page();
    if (feed && body > count_) out_.Write(static_cast<size_t>(body - count_), '\n');
    if (source_.Lines(PartKind::kPageFooter) >= 0) {
      Emit(PartKind::kPageFooter);
      count_ += source_.Lines(PartKind::kPageFooter);
    }
  }

  void Emit(PartKind part) {
    bytes_.clear();
    source_.Render(part, state_, &bytes_);
    out_.Write(bytes_);
  }

  ReportSource& source_;
  ReportFile& out_;
  PageState state_;
  int count_ = 0;
  std::string bytes_;
};

bool Cancelled(const RunTarget& t) {
  return t.cancel && t.cancel();
}

}  // namespace

RunOutcome RunReport(ReportSource& source, const RunTarget& target) {
  ReportFile out(target.fs, target.path);
  Pages pages(source, out);
  RunOutcome outcome;

  auto stop = [&](RunOutcome::Result result, const data::Status& s, std::string message) {
    // The run's own failure is what the user hears of; a report file left behind is
    // emptied by the next run's Reset and taken away at the end of the program.
    static_cast<void>(out.Discard());
    outcome.result = result;
    outcome.status = s;
    outcome.message = std::move(message);
    outcome.pages = pages.state().page;
    return outcome;
  };
  auto file_failed = [&](const data::Status& s) {
    return stop(RunOutcome::Result::kFailed, s, ReportFileMessage(s, target.path));
  };
  auto read_failed = [&](const data::Status& s) {
    return stop(RunOutcome::Result::kFailed, s, DataFileMessage(s));
  };
  auto cancelled = [&] { return stop(RunOutcome::Result::kCancelled, data::Status::Ok(), ""); };

  data::Status s = out.Reset();
  if (!s.ok()) return file_failed(s);
  s = source.Position();
  if (!s.ok()) return read_failed(s);

  // Reads up to the next selected record; false at the end of reading, or with
  // `s` set or `cancel` true when the run must stop.
  bool cancel = false;
  auto select_next = [&]() {
    for (;;) {
      ReportSource::Read r;
      s = source.ReadNext(&r);
      if (!s.ok() || r == ReportSource::Read::kEnd) return false;
      if (Cancelled(target)) {
        cancel = true;
        return false;
      }
      if (r == ReportSource::Read::kSelected) {
        if (target.progress) target.progress(pages.state().page, pages.state().line);
        return true;
      }
    }
  };

  bool have = select_next();
  if (have) s = source.Advance();
  if (!s.ok()) return read_failed(s);
  if (cancel) return cancelled();

  pages.Begin();
  const bool any = have;
  if (have && source.grouped()) pages.Print(PartKind::kGroupHeader);
  while (have) {
    pages.Print(PartKind::kDetail);
    pages.state().total += source.Amount();
    if (!out.ok()) return file_failed(out.status());
    if (Cancelled(target)) return cancelled();
    have = select_next();
    if (!s.ok()) return read_failed(s);
    if (cancel) return cancelled();
    if (!have) break;
    const bool new_group = source.grouped() && source.NewGroup();
    // The footer of the ending group is printed while its last record is current.
    if (new_group) pages.Print(PartKind::kGroupFooter);
    s = source.Advance();
    if (!s.ok()) return read_failed(s);
    if (new_group) pages.Print(PartKind::kGroupHeader);
  }
  if (any && source.grouped()) pages.Print(PartKind::kGroupFooter);
  pages.Print(PartKind::kTotals);
  pages.Close();
  s = out.Finish();
  if (!s.ok()) return file_failed(s);

  if (target.deliver) target.deliver(target.path);
  // Delivered: a report file that cannot be taken away now is emptied by the next run's
  // Reset and taken away at the end of the program, which says so when it cannot.
  static_cast<void>(out.Discard());
  outcome.pages = pages.state().page;
  return outcome;
}

}  // namespace qp::print
