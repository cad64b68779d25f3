// Amounts, dates, CSV records and text as statements write them.

#include "cli/statement_values.h"

#include <gtest/gtest.h>

#include "cli/csv.h"
#include "cli/pc_text.h"
#include "data/dates.h"

namespace qp::cli {
namespace {

// A mark of 0 leaves the decimal mark to be worked out from the text itself. A lone comma before
// three digits groups thousands, so "1,500" gives 150000 cents, while in "12,5" it is the decimal
// mark and gives 1250.
TEST(StatementValuesTest, AmountsInEitherNotationBecomeCents) {
  struct Case {
    const char* text;
    char mark;
    bool ok;
    int64_t cents;
  } cases[] = {
      {"-45.10", 0, true, -4510},         {"1,234.56", 0, true, 123456},
      {"1.234,56", 0, true, 123456},      {"1 234,56", 0, true, 123456},
      {"1'234.50", 0, true, 123450},      {"1,500", 0, true, 150000},  // thousands
      {"12,5", 0, true, 1250},            {"(12.50)", 0, true, -1250},
      {"12.50-", 0, true, -1250},         {"$ -3", 0, true, -300},
      {"€1.000.000,00", 0, true, 100000000},
      {"1,5", ',', true, 150},            // told: the decimal mark is the comma
      {"1.234", ',', true, 123400},       // and so the point groups thousands
      {"12.345", '.', false, 0},          // three decimals
      {"1,23,456.00", 0, false, 0},       // groups of three only
      {"-2O.00", 0, false, 0},            {"", 0, false, 0},
      {"--5", 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int64_t cents = 0;
    std::string why;
    EXPECT_EQ(ParseAmount(c.text, c.mark, &cents, &why), c.ok) << why;
    if (c.ok) {
      EXPECT_EQ(cents, c.cents);
    }
    // A reason is given exactly when the amount is refused. The string is new for each case, so a
    // reason left by an earlier one cannot satisfy this.
    EXPECT_EQ(why.empty(), c.ok);
  }
}

TEST(StatementValuesTest, DatesAreReadWithTheirPattern) {
  struct Case {
    const char* text;
    const char* pattern;
    int32_t day;  // kNoDate: refused
  } cases[] = {
      {"2024-01-15", "", data::DayNumber(2024, 1, 15)},
      {"1/5/24", "", data::DayNumber(2024, 1, 5)},
      {"1/15'24", "", data::DayNumber(2024, 1, 15)},  // Quicken's year mark
      {"12/31/1999", "", data::DayNumber(1999, 12, 31)},
      {"15.01.2024", "DD.MM.YYYY", data::DayNumber(2024, 1, 15)},
      {"20240115", "YYYYMMDD", data::DayNumber(2024, 1, 15)},
      {"2/30/24", "", data::kNoDate},
      {"2024-13-01", "", data::kNoDate},
      {"15.01.2024", "", data::kNoDate},  // not of the default form
      {"2024-01-15x", "", data::kNoDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t day = 0;
    std::string why;
    // The expected result comes from the table: kNoDate there means refusal, and the day is then
    // not compared.
    EXPECT_EQ(ParseStatementDate(c.text, c.pattern, &day, &why), c.day != data::kNoDate) << why;
    if (c.day != data::kNoDate) {
      EXPECT_EQ(day, c.day);
    }
  }
  // A pattern can be refused on its own, before there is a date to read with it.
  std::string why;
  EXPECT_FALSE(CheckDatePattern("DD.MM", &why));
  EXPECT_NE(why.find("must name the year"), std::string::npos);
}

TEST(StatementValuesTest, CsvRecordsFollowRfc4180) {
  // The literal is split after \xBF because the "a" that follows is a hex digit and would be taken
  // into the escape.
  const std::string text =
      "\xEF\xBB\xBF" "a,b,c\r\n"
      "\"x, y\",\"say \"\"hi\"\"\",\"two\nlines\"\r\n"
      ",,\n"
      "last";
  CsvReader reader(text, ',');
  std::vector<std::string> row;
  const std::vector<std::pair<int, std::vector<std::string>>> expected = {
      {1, {"a", "b", "c"}}, {2, {"x, y", "say \"hi\"", "two\nlines"}}, {4, {"", "", ""}}, {5, {"last"}}};
  for (const auto& [line, fields] : expected) {
    ASSERT_TRUE(reader.Next(&row));
    EXPECT_EQ(reader.line(), line);
    EXPECT_EQ(row, fields);
  }
  // Next returns false at the end of the text as well as on an error; the empty error() tells the
  // two apart.
  EXPECT_FALSE(reader.Next(&row));
  EXPECT_EQ(reader.error(), "");

  CsvReader open_quote("a\n\"never closed,\n", ',');
  EXPECT_TRUE(open_quote.Next(&row));
  EXPECT_FALSE(open_quote.Next(&row));
  EXPECT_EQ(open_quote.error_line(), 2);

  // The whole text has four commas against two semicolons, but one comma is quoted and three are
  // in the second line.
  EXPECT_EQ(GuessDelimiter("Datum;Betrag;\"a,b\"\n1,2,3,4"), ';');
  EXPECT_EQ(GuessDelimiter("a\tb\tc"), '\t');
  std::string out;
  // The bar after each field makes its exact end visible. A leading space is enough to have a
  // field quoted.
  for (const char* field : {"plain", "with, comma", "say \"hi\"", " padded"}) {
    AppendCsvField(field, &out);
    out += '|';
  }
  EXPECT_EQ(out, "plain|\"with, comma\"|\"say \"\"hi\"\"\"|\" padded\"|");
}

TEST(StatementValuesTest, TextIntoThePcCharacterSetIsReplacedVisibly) {
  struct Case {
    std::string text;
    std::string pc;
    int replaced;
  } cases[] = {
      {"Café Müller", "Caf\x82 M\x81ller", 0},
      {"  two\tspaces  \n", "two spaces", 0},
      {"Bäckerei – „Süß“…", "B\x84" "ckerei - \"S\x81\xE1\"...", 0},
      {"Pay €5 to 张", "Pay ?5 to ?", 2},
      {std::string("bad \xC3 byte"), "bad ? byte", 1},
  };
  // The count is of characters, not bytes: the euro sign takes three bytes in UTF-8 but becomes
  // one "?". Dashes, curly quotes and the ellipsis turn into plain ASCII and are not counted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int replaced = 0;
    EXPECT_EQ(ToPcText(c.text, &replaced), c.pc);
    EXPECT_EQ(replaced, c.replaced);
  }
  EXPECT_TRUE(IsValidUtf8("Café"));
  // In UTF-8, E9 opens a three-byte sequence, so it is invalid as the last byte.
  EXPECT_FALSE(IsValidUtf8("Caf\xE9"));
  EXPECT_EQ(Cp1252ToUtf8("Caf\xE9 \x80"), "Café €");
}

}  // namespace
}  // namespace qp::cli
