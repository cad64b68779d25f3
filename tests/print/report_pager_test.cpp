/*
 * Checks ReportPager, which shows a printed report as 80-column rows in a 23-row window, by
 * writing report bytes to a scratch file and comparing the rows, positions and status text that
 * come back. OpenReport writes the file and opens the pager through CountingEnv, so a test can
 * tell how much was read as well as what was shown. LongReport builds the large input, while
 * Padded and Marker spell out expected rows. Within a test the moves and searches mostly act on
 * one pager, so later expectations depend on the calls before them.
 */
#include "print/report_pager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/engine_fixture.h"

namespace qp::print {
namespace {

constexpr int kPages = 3000;
constexpr int kLinesPerPage = 61;  // 59 lines, the footer line, the page marker

// A report as the report run writes it: a carriage return first, lines ending in line
// feed and carriage return, a footer line ending in a form feed. One line of page 1000
// carries a payee with accented capitals.
std::string LongReport(int pages) {
  std::string r = "\r";
  for (int p = 1; p <= pages; ++p) {
    for (int l = 1; l <= 59; ++l) {
      if (p == 1000 && l == 30) {
        r += "Payee: CAF\x90 REN\x90 paid\n\r";  // CAFÉ RENÉ
      } else {
        r += "Line " + std::to_string(l) + " of page " + std::to_string(p) + "\n\r";
      }
    }
    // Room for "PAGE ", the ten digits of the largest int and the terminating zero. %3d is only a
    // minimum width, so page 1 gives "PAGE   1" and page 3000 gives "PAGE 3000".
    char footer[16];
    std::snprintf(footer, sizeof footer, "PAGE %3d", p);
    // No line feed comes before the form feed: the form feed itself ends the footer line and then
    // yields the marker row.
    r += std::string(footer) + "\f";
  }
  return r;
}

std::string Padded(std::string s) {
  // Cuts as well as pads, so an expected line longer than the window is reduced to what a row can
  // show.
  s.resize(ReportPager::kColumns, ' ');
  return s;
}

std::string Marker(int page) {
  std::string s = "\xC4\xC4\xC4 End of page " + std::to_string(page) + " ";
  s.resize(ReportPager::kColumns, '\xC4');
  return s;
}

// Counts the bytes read through the files it opens.
class CountingEnv : public data::PosixEnv {
 public:
  class CountingFile : public data::File {
   public:
    CountingFile(std::unique_ptr<data::File> base, uint64_t* count)
        : base_(std::move(base)), count_(count) {}
    // Adds the bytes delivered, not those asked for, so a large buffer filled by a short read at
    // the end of the file does not inflate the count.
    data::Status ReadAt(uint64_t offset, void* buf, size_t n, size_t* got) override {
      data::Status s = base_->ReadAt(offset, buf, n, got);
      *count_ += *got;
      return s;
    }
    data::Status WriteAt(uint64_t offset, const void* buf, size_t n) override {
      return base_->WriteAt(offset, buf, n);
    }
    data::Status Sync() override { return base_->Sync(); }
    data::Status Truncate(uint64_t size) override { return base_->Truncate(size); }
    data::Status Size(uint64_t* size) override { return base_->Size(size); }
    data::Status LockExclusive() override { return base_->LockExclusive(); }

   private:
    std::unique_ptr<data::File> base_;
    // Borrowed from the CountingEnv that opened the file, so the environment must outlive its
    // files.
    uint64_t* count_;
  };

  data::Status Open(const std::string& path, data::OpenMode mode,
                    std::unique_ptr<data::File>* out) override {
    std::unique_ptr<data::File> base;
    data::Status s = PosixEnv::Open(path, mode, &base);
    // Wraps only a file that opened; on failure *out stays as it was and the status passes through
    // unchanged.
    if (s.ok()) *out = std::make_unique<CountingFile>(std::move(base), &bytes_read);
    return s;
  }
  uint64_t bytes_read = 0;
};

class ReportPagerTest : public ::testing::Test {
 protected:
  std::unique_ptr<ReportPager> OpenReport(const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the pager opens the file. Writing past env keeps them out of bytes_read.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    std::unique_ptr<ReportPager> pager;
    data::Status s = ReportPager::Open(env, path, &pager);
    EXPECT_TRUE(s.ok()) << s.ToString();
    return pager;
  }
  data::testing::TempDir dir;
  // Must be declared after dir, whose path its initializer uses.
  const std::string path = dir.File("TPM0001.TMP");
  CountingEnv env;
};

TEST_F(ReportPagerTest, ALongReportOpensOnItsFirstScreenWithoutReadingOn) {
  const std::string report = LongReport(kPages);
  std::unique_ptr<ReportPager> pager = OpenReport(report);
  ASSERT_TRUE(pager);
  std::vector<std::string> rows = pager->Window();
  ASSERT_EQ(rows.size(), 23u);
  EXPECT_EQ(rows[0], Padded("Line 1 of page 1"));
  EXPECT_EQ(rows[22], Padded("Line 23 of page 1"));
  EXPECT_EQ(pager->StatusText(), "Page 1  Line 1");
  EXPECT_EQ(pager->LineCount(), std::nullopt);  // not read to the end
  // The count covers opening and the first window. A pager that indexed the whole report first
  // would pass 3 MB here and fail.
  EXPECT_LT(env.bytes_read, 256u * 1024);
  EXPECT_GT(report.size(), 3u * 1024 * 1024);
}

TEST_F(ReportPagerTest, MovesThroughPagesAndMarkers) {
  std::unique_ptr<ReportPager> pager = OpenReport(LongReport(kPages));
  ASSERT_TRUE(pager);
  const int64_t last_top = int64_t{kPages} * kLinesPerPage - 23;
  struct Step {
    const char* move;
    std::function<bool(ReportPager&)> act;
    bool moved;
    int64_t top;
    const char* status;
  } steps[] = {
      {"up at the start", &ReportPager::LineUp, false, 0, "Page 1  Line 1"},
      {"home at the start", &ReportPager::Home, false, 0, "Page 1  Line 1"},
      {"line down", &ReportPager::LineDown, true, 1, "Page 1  Line 2"},
      {"page down", &ReportPager::PageDown, true, 24, "Page 1  Line 25"},
      {"page down", &ReportPager::PageDown, true, 47, "Page 1  Line 48"},
      {"page down onto page 2", &ReportPager::PageDown, true, 70, "Page 2  Line 10"},
      {"page up", &ReportPager::PageUp, true, 47, "Page 1  Line 48"},
      {"line up", &ReportPager::LineUp, true, 46, "Page 1  Line 47"},
      {"end", &ReportPager::End, true, last_top, "Page 3000 of 3000  Line 39  End"},
      {"down at the end", &ReportPager::LineDown, false, last_top, nullptr},
      {"page down at the end", &ReportPager::PageDown, false, last_top, nullptr},
      {"up from the end", &ReportPager::LineUp, true, last_top - 1, "Page 3000 of 3000  Line 38"},
      {"home", &ReportPager::Home, true, 0, "Page 1 of 3000  Line 1"},
      {"page up at the start", &ReportPager::PageUp, false, 0, nullptr},
  };
  // The steps share one pager and each starts where the one before stopped, so their order
  // matters. "of 3000" appears in the status only after End has read to the last page, and it
  // stays after Home.
  for (const Step& s : steps) {
    EXPECT_EQ(s.act(*pager), s.moved) << s.move;
    EXPECT_EQ(pager->top_line(), s.top) << s.move;
    if (s.status) {
      EXPECT_EQ(pager->StatusText(), s.status) << s.move;
    }
  }
  EXPECT_EQ(pager->LineCount(), int64_t{kPages} * kLinesPerPage);
  EXPECT_EQ(pager->PageCount(), kPages);

  // Top line 46: the footer and the marker of page 1, then page 2.
  pager->PageDown();
  pager->PageDown();
  ASSERT_EQ(pager->top_line(), 46);
  EXPECT_EQ(pager->Row(12), Padded("Line 59 of page 1"));
  EXPECT_EQ(pager->Row(13), Padded("PAGE   1"));
  EXPECT_EQ(pager->Row(14), Marker(1));
  EXPECT_EQ(pager->Row(15), Padded("Line 1 of page 2"));

  // The last screen ends on the last page's marker.
  pager->End();
  EXPECT_TRUE(pager->AtEnd());
  EXPECT_EQ(pager->Row(21), Padded("PAGE 3000"));
  EXPECT_EQ(pager->Row(22), Marker(3000));
}

TEST_F(ReportPagerTest, SearchFindsAndGoesOnToTheNextMatch) {
  std::unique_ptr<ReportPager> pager = OpenReport(LongReport(kPages));
  ASSERT_TRUE(pager);
  const auto line_of = [](int page, int line) {
    return int64_t{page - 1} * kLinesPerPage + line - 1;
  };

  // Already in view: the window stays.
  EXPECT_TRUE(pager->Search("LINE 7 OF PAGE 1"));
  EXPECT_EQ(pager->top_line(), 0);
  EXPECT_EQ(pager->MatchRow(), 6);

  // Out of view: the line comes to the top. Letters match either case.
  struct Find {
    std::function<bool(ReportPager&)> act;
    int64_t line;
    int column;
  } finds[] = {
      {[](ReportPager& p) { return p.Search("line 5 of PAGE 2  "); }, line_of(2, 5), 0},
      {&ReportPager::NextMatch, line_of(20, 5), 0},
      {&ReportPager::NextMatch, line_of(21, 5), 0},
      {[](ReportPager& p) { return p.Search("caf\x82 ren\x82"); }, line_of(1000, 30), 7},
  };
  // Trailing blanks in the search text must not count, or "page 2  " could not go on to match
  // "page 20" and "page 21". The last search finds capital accented letters from small ones, which
  // have different byte values, at column 7, just after "Payee: ".
  for (const Find& f : finds) {
    ASSERT_TRUE(f.act(*pager));
    ASSERT_TRUE(pager->match());
    EXPECT_EQ(pager->match()->line, f.line);
    EXPECT_EQ(pager->match()->column, f.column);
    EXPECT_EQ(pager->top_line(), f.line);
    EXPECT_EQ(pager->MatchRow(), 0);
  }
  EXPECT_EQ(pager->Row(0), Padded("Payee: CAF\x90 REN\x90 paid"));
  EXPECT_EQ(pager->StatusText(), "Page 1000  Line 30");
  // A failed NextMatch does not wrap round to the same match, and it leaves the window in place.
  EXPECT_FALSE(pager->NextMatch());  // the payee is there once
  EXPECT_EQ(pager->top_line(), line_of(1000, 30));

  // Nothing found: the window does not move.
  EXPECT_FALSE(pager->Search("zebra"));
  // A failed search also drops the previous match, so no old hit stays marked.
  EXPECT_FALSE(pager->match());
  EXPECT_EQ(pager->top_line(), line_of(1000, 30));
  // Blank text is refused although the report is full of blanks, and NextMatch then has nothing to
  // repeat.
  EXPECT_FALSE(pager->Search("   "));
  EXPECT_FALSE(pager->NextMatch());
}

TEST_F(ReportPagerTest, BytesBecomeDisplayLines) {
  struct Case {
    const char* what;
    std::string report;
    std::vector<std::string> rows;  // the first rows; the rest are blank
  } cases[] = {
      {"line feed and carriage return", "\rone\n\rtwo\n\r\n\rfour\n\r", {"one", "two", "", "four"}},
      {"tabs to every eighth column", "a\tb\n\t\tc", {"a       b", "                c"}},
      {"carriage return overwrites", "abcdef\rXY\n", {"XYcdef"}},
      {"form feed inside a line", "ab\fcd", {"ab", Marker(1), "cd"}},
      {"form feed after a line end", "ab\n\r\fcd\f", {"ab", Marker(1), "cd", Marker(2)}},
      {"control bytes are glyphs",
       std::string("\x01 \x1B[1m\x00!", 8),
       {std::string("\x01 \x1B[1m\x00!", 8)}},
      {"long line cut at the window", std::string(100, 'x'), {std::string(80, 'x')}},
      {"very long line goes on",
       std::string(1030, 'y'),
       {std::string(80, 'y'), std::string(6, 'y')}},
  };
  // A tab moves to the next multiple of 8, so "a" and a tab put "b" in column 8. A line is split
  // after 1024 columns: 1030 letters leave 6 for the second row. The control-byte case gives its
  // length of 8 because a zero byte would otherwise end the string.
  for (const Case& c : cases) {
    std::unique_ptr<ReportPager> pager = OpenReport(c.report);
    ASSERT_TRUE(pager) << c.what;
    std::vector<std::string> rows = pager->Window();
    for (size_t i = 0; i < rows.size(); ++i) {
      const std::string want = i < c.rows.size() ? Padded(c.rows[i]) : Padded("");
      EXPECT_EQ(rows[i], want) << c.what << ", row " << i;
    }
  }
}

TEST_F(ReportPagerTest, WideLinesScrollSideways) {
  std::string wide;
  // Digits repeat every ten columns, so a row's first character shows how far it has scrolled.
  // With "END" in columns 92 to 94 the line is 95 wide.
  for (int i = 0; i < 92; ++i) wide += static_cast<char>('0' + i % 10);
  wide += "END";
  std::unique_ptr<ReportPager> pager = OpenReport("narrow\n" + wide + "\n\f");
  ASSERT_TRUE(pager);
  EXPECT_FALSE(pager->ScrollLeft());
  EXPECT_TRUE(pager->ScrollRight());
  EXPECT_EQ(pager->Row(0), Padded(""));
  EXPECT_EQ(pager->Row(1), Padded(wide.substr(10)));
  EXPECT_EQ(pager->Row(2), Marker(1));  // the marker stays put
  EXPECT_TRUE(pager->ScrollRight());
  // Each step is 10 columns. At 20 the window reaches column 99, past the line's 95, so there is
  // nothing further to show.
  EXPECT_FALSE(pager->ScrollRight());  // the widest line ends in view
  EXPECT_TRUE(pager->ScrollLeft());
  EXPECT_EQ(pager->left_column(), 10);
  // A search brings a match beyond the right edge into view.
  pager->Home();
  pager->ScrollLeft();
  EXPECT_TRUE(pager->Search("end"));
  EXPECT_EQ(pager->match()->column, 92);
  EXPECT_LE(pager->left_column(), 92);
  // Together with the check above, the whole match is in view: the left edge lies between columns
  // 15 and 92.
  EXPECT_GE(pager->left_column() + ReportPager::kColumns, 95);
  EXPECT_TRUE(pager->Search("0123"));
  EXPECT_TRUE(pager->NextMatch());  // again on the same line, further right
  // "0123" recurs every ten columns, so NextMatch has to resume within the line, going from column
  // 0 to column 10, rather than skip to the next line.
  EXPECT_EQ(pager->match()->line, 1);
  EXPECT_EQ(pager->match()->column, 10);
}

TEST_F(ReportPagerTest, EmptyAndUnreadableReports) {
  std::unique_ptr<ReportPager> pager = OpenReport("\r");
  ASSERT_TRUE(pager);
  // A lone carriage return makes no display line, so moves and searches report false instead of
  // failing.
  EXPECT_EQ(pager->StatusText(), "The report is empty");
  EXPECT_EQ(pager->Row(0), Padded(""));
  EXPECT_FALSE(pager->LineDown());
  EXPECT_FALSE(pager->End());
  EXPECT_FALSE(pager->Search("x"));

  struct Case {
    std::string path;
    data::Code code;
    std::string message;
  } cases[] = {
      {dir.File("TPM9999.TMP"), data::Code::kFileNotFound,
       "Cannot show the report " + dir.File("TPM9999.TMP") + ": No such file or directory"},
      {dir.path(), data::Code::kReadFailed,
       "Cannot show the report " + dir.path() + ": Is a directory"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ReportPager> none;
    data::Status s = ReportPager::Open(env, c.path, &none);
    // A directory must be turned down by Open itself, with a read error distinct from a missing
    // file, and no pager is handed back in either case.
    EXPECT_EQ(s.code(), c.code) << c.path;
    EXPECT_FALSE(none);
    EXPECT_EQ(CannotShowMessage(c.path, s), c.message);
  }
}

}  // namespace
}  // namespace qp::print
