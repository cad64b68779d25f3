#pragma once
// The model of the report viewer: a finished report file seen through a window of 23
// rows by 80 columns, moved a line, a screen, to either end, and searched. The screen
// that draws it asks for the rows and the status; tests drive it the same way.
//
// The report is read as the user moves, never as a whole before the first screen: a
// report of thousands of pages opens at once, and only End or a search that finds
// nothing read it to its end. Only the start of each display line is kept (16 bytes a
// line); the text is read again when it is shown.
//
// How the report's bytes become display lines:
//   - a line feed ends a line;
//   - a carriage return takes the column back to 0 (what follows overwrites, as on a
//     printer), so the line feed + carriage return line ends of a report show plainly;
//   - a tab moves to the next column that is a multiple of 8;
//   - a form feed ends the page: a line started before it is shown, then a marker line
//     "─── End of page N ───...", the last line of page N;
//   - every other byte, control bytes included, is a PC character: the screen shows
//     its glyph;
//   - a line longer than 1024 bytes (not a report, but a file can be anything) goes on
//     in the next display line.
// Rows are PC bytes, exactly 80 of them, blank-padded; rows past the end are blank.
// The window can be moved right for lines wider than 80 columns.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/env.h"

namespace qp::print {

class ReportPager {
 public:
  static constexpr int kRows = 23;
  static constexpr int kColumns = 80;
  static constexpr int kColumnStep = 10;  // a move right or left

  // Opens the report at `path` and reads as far as the first screen needs. A report
  // that cannot be opened or read gives the file layer's Status (kFileNotFound,
  // kAccessDenied, kReadFailed, with the system's reason in its detail).
  [[nodiscard]] static data::Status Open(data::Env& fs, const std::string& path,
                                         std::unique_ptr<ReportPager>* out);

  ReportPager(const ReportPager&) = delete;
  ReportPager& operator=(const ReportPager&) = delete;
  ~ReportPager();

  // Row `row` (0 .. kRows - 1) of the window.
  std::string Row(int row);
  // All kRows rows.
  std::vector<std::string> Window();

  // Moves. Each returns false, and changes nothing, when there is nowhere to go (the
  // screen may beep). The window never moves past the last full screen: the last line
  // shows on the bottom row, or the report is shorter than a screen.
  bool LineUp();
  bool LineDown();
  bool PageUp();
  bool PageDown();
  bool Home();
  bool End();
  bool ScrollLeft();
  bool ScrollRight();

  // Forward search for `text` (PC bytes), letters matched without regard to case,
  // from the top line of the window. Found: the window shows the line holding it (it
  // stays where it is when that line is already in view) and match() tells where.
  // Not found: nothing moves. Trailing blanks (a field's padding) are not part of the
  // text; a blank text finds nothing.
  bool Search(const std::string& text);
  // The next place of the last search text after the current match (or from the top
  // line when the match is no longer in view); false when there is none.
  bool NextMatch();
  struct Match {
    int64_t line;  // display line, 0-based
    int column;    // where the text starts in the line, 0-based
    int length;
  };
  const std::optional<Match>& match() const { return match_; }
  // The window row that shows the match, or -1.
  int MatchRow() const;

  // Where the window is: its top display line (0-based) and first column.
  int64_t top_line() const { return top_; }
  int left_column() const { return left_; }
  // The page of the top line (1-based) and its line on that page (1-based).
  int Page() const;
  int LineOnPage() const;
  // True when the bottom row shows the report's last line (or below it).
  bool AtEnd();
  // Known once the whole report has been read (after End, say); else nullopt.
  std::optional<int64_t> LineCount() const;
  std::optional<int> PageCount() const;
  // For the status row: "Page 3  Line 12", "Page 3 of 40  Line 12", "... End".
  std::string StatusText();
  // Why the report stopped short when a read failed after the open; empty otherwise.
  const std::string& error() const { return error_; }

 private:
  struct Line {
    uint64_t offset;  // first byte; for a page marker, the form feed
    uint32_t length;  // bytes; kMarker for a page marker
    uint32_t page;    // 1-based
  };
  static constexpr uint32_t kMarker = UINT32_MAX;

  explicit ReportPager(std::unique_ptr<data::File> file);

  // Reads on until at least `count` lines are known or the report has ended.
  void EnsureLines(int64_t count);
  void ScanPiece();
  void FinishScan();
  void EndLine(uint64_t end);
  void AddLine(uint64_t offset, uint32_t length);

  // The display line's text, full width (tabs expanded, carriage returns applied).
  std::string LineText(int64_t line);
  int64_t LastTop();  // the top line of the last full screen, from what is known
  bool MoveTo(int64_t top);
  bool FindFrom(int64_t line, int column);

  std::unique_ptr<data::File> file_;
  std::vector<char> block_;  // bytes of the report from block_offset_ on
  uint64_t block_offset_ = 0;
  std::vector<Line> lines_;
  std::vector<int64_t> page_first_;  // the first display line of each page

  // The scan: where it stands and the line it is in.
  uint64_t scan_pos_ = 0;
  uint64_t line_start_ = 0;
  bool line_has_text_ = false;  // anything but carriage returns since line_start_
  int column_ = 0;
  int line_width_ = 0;
  uint32_t page_ = 1;
  bool scanned_ = false;
  int widest_ = 0;  // the widest line known, in columns

  int64_t top_ = 0;
  int left_ = 0;
  std::string search_;  // folded
  std::optional<Match> match_;
  std::string error_;
};

// "Cannot show the report PATH: REASON", in PC bytes, for a failed Open.
std::string CannotShowMessage(const std::string& path, const data::Status& status);

}  // namespace qp::print
