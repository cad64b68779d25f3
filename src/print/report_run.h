#pragma once
// The report run: how every report and every check run is built, page by page, into
// the report file, handed to the print destination and removed again.
//
// A run, for any ReportSource:
//   1. The report file is reset: created empty (or emptied), one carriage return
//      written; it is then appended to.
//   2. The source is positioned on its key and records are read until one is
//      selected. After every record read, cancel() is polled.
//   3. The page header of page 1 is printed; then, for every selected record, the
//      group footer and header when its group differs from the last one's, its detail
//      (with the page logic below), its amount added to the total; cancel() is polled
//      and the next record selected. progress(page, line) is called for every selected
//      record before it is printed.
//   4. After the last record: the group footer (when a group was printed), the totals
//      part, and the end of the last page.
//   5. deliver(path) is called with the finished file; then the file is removed.
//
// Page logic. The line count of a page counts the lines of the parts printed below
// its header. Before a part is printed, when the count plus the part's lines would
// exceed the body length, the page is ended (a carriage return, a line feed for every
// body line not used, the page footer) and the header of the next page printed. The
// page number counts up as a page begins, so a header shows its own page's number.
// When the count already exceeds the body (only a part longer than the whole body
// can do that; no layout has one) the page ends without footer. A page with nothing
// below its header ends without line feeds when the source does not feed empty pages.
//
// Outcomes:
//   kCompleted  the file was complete and deliver() was called;
//   kCancelled  cancel() returned true; nothing was delivered;
//   kFailed     the report file could not be created or written, or a data file could
//               not be read: nothing was delivered, and message says why in words a
//               user can act on.
// The report file is removed after every run, whatever its outcome.

#include <cstdint>
#include <functional>
#include <string>

#include "data/env.h"
#include "data/status.h"

namespace qp::print {

// Where a run writes and whom it tells. Every hook may be left empty.
struct RunTarget {
  data::Env* fs = nullptr;  // the file system the report file is written through
  std::string path;         // the report file: the program's TempFileName in the data directory
  // The page and line being built, for every selected record before it is printed.
  std::function<void(int page, int line)> progress;
  // Polled between records; true cancels the run (the user pressed Esc or F7).
  std::function<bool()> cancel;
  // Called once after a complete run with the finished file (the print destination).
  std::function<void(const std::string& path)> deliver;
};

struct RunOutcome {
  enum class Result { kCompleted, kCancelled, kFailed };
  Result result = Result::kCompleted;
  std::string message;  // kFailed: the sentence to show the user
  data::Status status;  // kFailed: the failure itself
  int pages = 0;        // pages begun in the report file
};

// The page counters that parts can show.
struct PageState {
  int page = 0;       // PageNumber: the page being built
  int line = 0;       // LineNumber: the line being built
  int64_t total = 0;  // the report's total so far, in cents
};

enum class PartKind { kPageHeader, kGroupHeader, kDetail, kGroupFooter, kTotals, kPageFooter };

// What a run reads and prints: one report layout over one ledger file.
class ReportSource {
 public:
  virtual ~ReportSource() = default;

  enum class Read { kEnd, kSkipped, kSelected };

  // Positions the file on the report's key at its start.
  [[nodiscard]] virtual data::Status Position() = 0;
  // Reads the next record in key order and applies the selection. kEnd at the end of
  // the file or at the record where the report stops reading.
  [[nodiscard]] virtual data::Status ReadNext(Read* result) = 0;
  // Whether the record just selected begins another group than the current record.
  virtual bool NewGroup() const = 0;
  // The record just selected becomes the current record, the one the parts show.
  [[nodiscard]] virtual data::Status Advance() = 0;
  virtual bool grouped() const = 0;
  // The current record's amount for the total, in cents (0 when there is no total).
  virtual int64_t Amount() const = 0;
  // Lines of a part; -1 when the report has no such part.
  virtual int Lines(PartKind part) const = 0;
  // Appends the bytes of a part, filled from the current record, to *out.
  virtual void Render(PartKind part, const PageState& page, std::string* out) = 0;
  // The lines between page header and page footer; 0: one endless page.
  virtual int body_length() const = 0;
  // Whether a page on which nothing was printed below the header is still fed out to
  // its full length. Check forms say no: a run that finds no check holds only carriage
  // returns, so no blank form leaves the printer.
  virtual bool feeds_empty_page() const { return true; }
};

RunOutcome RunReport(ReportSource& source, const RunTarget& target);

}  // namespace qp::print
