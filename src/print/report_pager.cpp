/*
 * Indexes the bytes of a report file as display lines and shows a window onto that index, reading
 * a line's text again when it is wanted. The scan only goes forward, a piece at a time, and
 * EnsureLines drives it, so code that uses a line index first asks for as many lines as it needs.
 * Vertical moves pass through MoveTo and searches through FindFrom, both working from the top
 * line. A read that fails during the scan ends it: the lines found so far stay usable and the
 * reason is kept in error_.
 */
#include "print/report_pager.h"

#include <algorithm>
#include <array>

#include "platform/pc_charset.h"
#include "print/delivery_io.h"

namespace qp::print {

namespace {

constexpr size_t kPiece = 64 * 1024;
constexpr uint32_t kMaxLineBytes = 1024;
constexpr int kTab = 8;
constexpr char kRule = '\xC4';  // ─

// Letters folded to one case: ASCII, and the PC letters that have both cases.
const std::array<uint8_t, 256>& FoldTable() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<uint8_t>(c - 'A' + 'a');
    // Ç ç, Ü ü, É é, Ä ä, Å å, Æ æ, Ö ö, Ñ ñ
    const std::pair<int, int> pairs[] = {{128, 135}, {154, 129}, {144, 130}, {142, 132},
                                         {143, 134}, {146, 145}, {153, 148}, {165, 164}};
    for (auto [upper, lower] : pairs) t[upper] = static_cast<uint8_t>(lower);
    return t;
  }();
  return table;
}

// Folding swaps one byte for one byte, so a position found in folded text is also the column in
// the display line; FindFrom depends on this. The cast to uint8_t keeps bytes from 128 up from
// becoming negative indexes where char is signed.
std::string Folded(std::string_view s) {
  const auto& fold = FoldTable();
  std::string out(s.size(), ' ');
  for (size_t i = 0; i < s.size(); ++i)
    out[i] = static_cast<char>(fold[static_cast<uint8_t>(s[i])]);
  return out;
}

// The bytes of one display line as they show: tabs expanded, a carriage return taking
// the column back to the start, what follows it overwriting.
std::string Render(std::string_view raw) {
  std::string out;
  size_t col = 0;
  for (char c : raw) {
    if (c == '\r') {
      col = 0;
      continue;
    }
    // From column 5 a tab is 3 wide and ends at column 8; from column 8 it is a full 8 wide.
    const size_t width = c == '\t' ? kTab - col % kTab : 1;
    // The text only ever grows, so what a carriage return goes back over stays until it is
    // overwritten: "ABC", a carriage return and "X" give "XBC".
    if (out.size() < col + width) out.resize(col + width, ' ');
    if (c == '\t') {
      std::fill_n(out.begin() + static_cast<long>(col), width, ' ');
    } else {
      out[col] = c;
    }
    col += width;
  }
  return out;
}

// For page 3 the three rules and the words take 18 bytes, and resize adds 62 more rules to fill
// the row.
std::string MarkerText(uint32_t page) {
  std::string text = std::string(3, kRule) + " End of page " + std::to_string(page) + " ";
  text.resize(ReportPager::kColumns, kRule);
  return text;
}

}  // namespace

data::Status ReportPager::Open(data::Env& fs, const std::string& path,
                               std::unique_ptr<ReportPager>* out) {
  std::unique_ptr<data::File> file;
  data::Status s = fs.Open(path, data::OpenMode::kReadOnly, &file);
  if (!s.ok()) return s;
  // The first read tells whether the report can be read at all.
  char probe;
  size_t got = 0;
  s = file->ReadAt(0, &probe, 1, &got);
  if (!s.ok()) return s;
  std::unique_ptr<ReportPager> pager(new ReportPager(std::move(file)));
  pager->EnsureLines(kRows + 1);
  // A read error is fatal here only when it left no line at all; otherwise the pager opens on the
  // lines it has and error() tells the rest.
  if (!pager->error_.empty() && pager->lines_.empty()) {
    return data::Status(data::Code::kReadFailed, path + ": " + pager->error_);
  }
  *out = std::move(pager);
  return data::Status::Ok();
}

ReportPager::ReportPager(std::unique_ptr<data::File> file) : file_(std::move(file)) {}

ReportPager::~ReportPager() = default;

// --- reading the report into display lines

void ReportPager::EnsureLines(int64_t count) {
  while (!scanned_ && static_cast<int64_t>(lines_.size()) < count) ScanPiece();
}

void ReportPager::ScanPiece() {
  std::vector<char> buf(kPiece);
  size_t got = 0;
  data::Status s = file_->ReadAt(scan_pos_, buf.data(), buf.size(), &got);
  if (!s.ok()) {
    // Treated as the end of the report, so EnsureLines stops instead of trying the same read
    // again.
    error_ = Reason(s);
    got = 0;
  }
  if (got == 0) {
    FinishScan();
    return;
  }
  for (size_t i = 0; i < got; ++i) {
    const uint64_t pos = scan_pos_ + i;
    const char c = buf[i];
    if (c == '\n') {
      EndLine(pos);
      line_start_ = pos + 1;
      continue;
    }
    if (c == '\f') {
      // A line broken off by the form feed shows; a carriage return alone does not.
      if (line_has_text_) EndLine(pos);
      // The marker is added before page_ counts up, so it belongs to the page it ends.
      AddLine(pos, kMarker);
      ++page_;
      line_start_ = pos + 1;
      line_has_text_ = false;
      column_ = line_width_ = 0;
      continue;
    }
    if (c == '\r') {
      column_ = 0;
    } else {
      line_has_text_ = true;
      // The same tab arithmetic as in Render, so widest_ agrees with the text that LineText gives.
      column_ += c == '\t' ? kTab - column_ % kTab : 1;
      line_width_ = std::max(line_width_, column_);
    }
    if (pos + 1 - line_start_ >= kMaxLineBytes) {
      EndLine(pos + 1);
      line_start_ = pos + 1;
    }
  }
  scan_pos_ += got;
}

void ReportPager::FinishScan() {
  // Keeps a last line that has no line feed; carriage returns alone after the last line add
  // nothing.
  if (line_has_text_) EndLine(scan_pos_);
  scanned_ = true;
}

// `end` is exclusive: a line feed or form feed that ends the line is not part of it.
void ReportPager::EndLine(uint64_t end) {
  AddLine(line_start_, static_cast<uint32_t>(end - line_start_));
  widest_ = std::max(widest_, line_width_);
  line_has_text_ = false;
  column_ = line_width_ = 0;
}

void ReportPager::AddLine(uint64_t offset, uint32_t length) {
  // A page is entered here with its first line, so page N has its first line at index N - 1. Each
  // form feed adds at least its marker, so no page is skipped, and a form feed as the last byte
  // does not count an empty page after it.
  if (page_first_.size() < page_) page_first_.push_back(static_cast<int64_t>(lines_.size()));
  lines_.push_back({offset, length, page_});
}

std::string ReportPager::LineText(int64_t line) {
  // The index is not checked: the caller must have made sure that the line is known.
  const Line& l = lines_[static_cast<size_t>(line)];
  if (l.length == kMarker) return MarkerText(l.page);
  // Lines are read a block at a time: the rows of a window, or the lines a search goes
  // through, mostly lie in the block read for the line before.
  if (l.offset < block_offset_ || l.offset + l.length > block_offset_ + block_.size()) {
    block_.resize(std::max<size_t>(kPiece, l.length));
    size_t got = 0;
    data::Status s = file_->ReadAt(l.offset, block_.data(), block_.size(), &got);
    if (!s.ok()) {
      error_ = Reason(s);
      got = 0;
    }
    block_.resize(got);
    block_offset_ = l.offset;
    // The file gave fewer bytes than the scan saw, or the read failed: the line shows blank.
    if (l.length > got) return {};
  }
  return Render(std::string_view(block_.data() + (l.offset - block_offset_), l.length));
}

// --- the window

std::string ReportPager::Row(int row) {
  const int64_t line = top_ + row;
  EnsureLines(line + 1);
  std::string out;
  if (row >= 0 && row < kRows && line < static_cast<int64_t>(lines_.size())) {
    if (lines_[static_cast<size_t>(line)].length == kMarker) {
      out = MarkerText(lines_[static_cast<size_t>(line)].page);  // never moved sideways
    } else {
      const std::string text = LineText(line);
      if (static_cast<size_t>(left_) < text.size()) out = text.substr(left_, kColumns);
    }
  }
  out.resize(kColumns, ' ');
  return out;
}

std::vector<std::string> ReportPager::Window() {
  std::vector<std::string> rows;
  rows.reserve(kRows);
  for (int r = 0; r < kRows; ++r) rows.push_back(Row(r));
  return rows;
}

int64_t ReportPager::LastTop() {
  return std::max<int64_t>(0, static_cast<int64_t>(lines_.size()) - kRows);
}

bool ReportPager::MoveTo(int64_t top) {
  // Known far enough to tell whether a full screen follows `top`.
  EnsureLines(top + kRows);
  // With 30 lines, a page down from 0 asks for 23; the scan ends at 30 lines and the top is held
  // at 7. A negative top becomes 0.
  top = std::clamp<int64_t>(top, 0, LastTop());
  if (top == top_) return false;
  top_ = top;
  return true;
}

bool ReportPager::LineUp() {
  return MoveTo(top_ - 1);
}
bool ReportPager::LineDown() {
  return MoveTo(top_ + 1);
}
bool ReportPager::PageUp() {
  return MoveTo(top_ - kRows);
}
bool ReportPager::PageDown() {
  return MoveTo(top_ + kRows);
}
bool ReportPager::Home() {
  return MoveTo(0);
}
bool ReportPager::End() {
  // No report has this many lines, so the scan runs to its end and LastTop is final.
  EnsureLines(INT64_MAX);
  return MoveTo(LastTop());
}

bool ReportPager::ScrollLeft() {
  if (left_ == 0) return false;
  left_ = std::max(0, left_ - kColumnStep);
  return true;
}

bool ReportPager::ScrollRight() {
  // Goes by the lines scanned so far. With a widest line of 95 columns, left_ can go to 10 and 20,
  // then stops, as columns 20 to 99 show its end.
  if (left_ + kColumns >= widest_) return false;
  left_ += kColumnStep;
  return true;
}

// --- search

bool ReportPager::Search(const std::string& text) {
  const size_t last = text.find_last_not_of(' ');
  search_ = last == std::string::npos ? std::string() : Folded(text.substr(0, last + 1));
  match_.reset();
  if (search_.empty()) return false;
  return FindFrom(top_, 0);
}

bool ReportPager::NextMatch() {
  if (search_.empty()) return false;
  // Goes on one column after the start of the match, not after its end, so overlapping places
  // count: "ANA" is found in "BANANA" at column 1, then at 3.
  if (match_ && MatchRow() >= 0) return FindFrom(match_->line, match_->column + 1);
  return FindFrom(top_, 0);
}

bool ReportPager::FindFrom(int64_t line, int column) {
  // The starting column holds for the first line only; later lines are searched from column 0.
  for (;; ++line, column = 0) {
    EnsureLines(line + 1);
    if (line >= static_cast<int64_t>(lines_.size())) return false;
    if (lines_[static_cast<size_t>(line)].length == kMarker) continue;
    const std::string text = Folded(LineText(line));
    const size_t at = text.find(search_, static_cast<size_t>(column));
    if (at == std::string::npos) continue;
    match_ = Match{line, static_cast<int>(at), static_cast<int>(search_.size())};
    break;
  }
  if (MatchRow() < 0) MoveTo(match_->line);
  // Sideways too, when the match is outside the columns in view.
  const int end = match_->column + match_->length;
  if (match_->column < left_ || end > left_ + kColumns) {
    // The smallest step that brings the end into view: a match ending at column 95 gives 20. A
    // match far to the left gives a negative number, held at 0.
    left_ = std::max(0, (end - kColumns + kColumnStep - 1) / kColumnStep * kColumnStep);
    // A match wider than the window shows its start rather than its end.
    left_ = std::min(left_, match_->column / kColumnStep * kColumnStep);
  }
  return true;
}

int ReportPager::MatchRow() const {
  if (!match_ || match_->line < top_ || match_->line >= top_ + kRows) return -1;
  return static_cast<int>(match_->line - top_);
}

// --- status

int ReportPager::Page() const {
  if (lines_.empty()) return 1;
  return static_cast<int>(lines_[static_cast<size_t>(top_)].page);
}

int ReportPager::LineOnPage() const {
  if (lines_.empty()) return 1;
  return static_cast<int>(top_ - page_first_[static_cast<size_t>(Page() - 1)] + 1);
}

bool ReportPager::AtEnd() {
  // Asks for one line more than the window holds, which makes the scan read on to the end when
  // nothing follows the bottom row.
  EnsureLines(top_ + kRows + 1);
  return scanned_ && top_ + kRows >= static_cast<int64_t>(lines_.size());
}

std::optional<int64_t> ReportPager::LineCount() const {
  if (!scanned_) return std::nullopt;
  return static_cast<int64_t>(lines_.size());
}

std::optional<int> ReportPager::PageCount() const {
  if (!scanned_) return std::nullopt;
  return static_cast<int>(page_first_.size());
}

std::string ReportPager::StatusText() {
  if (lines_.empty() && scanned_) return "The report is empty";
  std::string text = "Page " + std::to_string(Page());
  if (std::optional<int> pages = PageCount()) text += " of " + std::to_string(*pages);
  text += "  Line " + std::to_string(LineOnPage());
  if (AtEnd()) text += "  End";
  return text;
}

std::string CannotShowMessage(const std::string& path, const data::Status& status) {
  return platform::Utf8ToPc("Cannot show the report " + path + ": " + Reason(status));
}

}  // namespace qp::print
