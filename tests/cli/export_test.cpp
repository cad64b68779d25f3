// Data out: the CSV files and the journal, and the journal read by ledger and hledger
// (when they are installed) with the program's balances.

#include "cli/export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "cli/check.h"
#include "cli/cli_fixture.h"
#include "cli/csv.h"
#include "cli/pc_text.h"
#include "cli/statement_values.h"
#include "data/money.h"
#include "fixture/all_records.h"

namespace qp::cli {
namespace {

// PC text with a comma, quotes, accented letters, a fraction, a box corner and a
// sharp s: é ü ½ ╬ ß are 0x82 0x81 0xAB 0xCE 0xE1 in the PC character set.
const char kOddPc[] = "Caf\x82, \"M\x81ller\" \xAB \xCE\xE1";
// The same characters as `kOddPc`, as the export must write them. The two constants have to be
// changed together, since one test compares the CSV with this one and then converts it back to the
// other.
const char kOddUtf8[] = "Café, \"Müller\" ½ ╬ß";

// Adds account 2 with three postings to the household's account 1 with two. POSTIT therefore holds
// five records, and its CSV file six rows with the header.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.MakeHousehold();
    // The program closes when `SetUp` returns, which frees the directory for the export that
    // follows.
    auto hp = f.Open();
    data::Ledger& l = hp->p.ledger;
    // A second account of the same name, a cleared check with an odd payee and a memo
    // that holds the journal's comment mark, and a password.
    l.AC.ACTNO = 2, l.AC.ACCTNAME = "Household";
    Must(l.ACCTS.Add());
    l.BAL.Clear();
    // Equal to the opening 250 less the check of 50. It has to agree with the postings, because
    // one test ends by running the integrity check on these books.
    l.BA.ACTNO = 2, l.BA.BALANCE = 200.00, l.BA.DATE = data::DayNumber(2024, 2, 1);
    // Single-digit minutes and seconds, so that the expected 13:05:07.42 also proves the padding
    // with zeros.
    l.BA.TIME = data::TimeFromParts(13, 5, 7, 42);
    Must(l.BAL.Add());
    l.POSTIT.Clear();
    l.PO.ACTNO = 2, l.PO.ACTNAME = "Household", l.PO.POSTDATE = data::DayNumber(2024, 2, 1);
    l.PO.FROM = "Opening Balance", l.PO.ICAT = "OPEN", l.PO.AMTPOST = 250, l.PO.CUR_BAL = 250;
    Must(l.POSTIT.Add());
    l.POSTIT.Clear();
    // Dated after the next posting but entered before it. The CSV test finds this one in row 4 and
    // the other in row 5, so rows follow the order of the records, not the dates.
    l.PO.ACTNO = 2, l.PO.ACTNAME = "Household", l.PO.POSTDATE = data::DayNumber(2024, 2, 3);
    l.PO.PAYTO = kOddPc, l.PO.ACTMEM = "rent; February", l.PO.CHECKNO = 1234, l.PO.CLEAR = "X";
    l.PO.AMTPOST = 50, l.PO.CUR_BAL = 200;
    Must(l.POSTIT.Add());
    l.POSTIT.Clear();  // a payee a spreadsheet would take for a formula
    l.PO.ACTNO = 2, l.PO.ACTNAME = "Household", l.PO.POSTDATE = data::DayNumber(2024, 2, 2);
    l.PO.PAYTO = "=1+2", l.PO.AMTPOST = 0, l.PO.CUR_BAL = 250;
    Must(l.POSTIT.Add());
    l.PWD.Clear();
    // The CSV test searches each exported file for "argon2id", so this text must go on containing
    // it.
    l.PW.PW1 = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA";
    Must(l.PWD.Add());
  }
  static void Must(const data::Status& s) { ASSERT_TRUE(s.ok()) << s.ToString(); }

  VerbRun Export(const ExportOptions& o) {
    return f.Run([&](VerbContext& ctx) { return RunExport(ctx, o); });
  }

  VerbFixture f;
};

// Parses the file back into fields, so the tests compare values and not quoting. The error is
// looked at after the loop, as the end of the rows alone does not say whether the text was read
// through.
std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
  const std::string text = ReadText(path);
  CsvReader reader(text, ',');
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  while (reader.Next(&row)) rows.push_back(row);
  EXPECT_EQ(reader.error(), "");
  return rows;
}

TEST_F(ExportTest, EveryDataFileButThePasswordBecomesACsvFileWithOddCharactersKept) {
  ExportOptions o;
  o.csv_dir = f.dir + "/out";
  const VerbRun r = Export(o);
  ASSERT_EQ(r.code, kExitOk) << r.err;

  for (const char* name : {"POSTIT", "SORCE", "EXITEMS", "INEXCATS", "ACCTS", "BAL", "FNAM",
                           "XQP", "IMPORTS"})
    EXPECT_TRUE(std::filesystem::exists(o.csv_dir + "/" + name + ".csv")) << name;
  EXPECT_FALSE(std::filesystem::exists(o.csv_dir + "/PW.csv"));
  // The absence of PW.csv would not show the password's text turning up in another file, so all of
  // them are searched.
  for (const auto& entry : std::filesystem::directory_iterator(o.csv_dir))
    EXPECT_EQ(ReadText(entry.path()).find("argon2id"), std::string::npos) << entry.path();

  const auto postit = ReadCsv(o.csv_dir + "/POSTIT.csv");
  ASSERT_EQ(postit.size(), 6u);
  EXPECT_EQ(postit[0],
            (std::vector<std::string>{"PO:ACTNO", "PO:ACTNAME", "PO:POSTDATE", "PO:ECAT", "PO:ICAT",
                                      "PO:PAYTO", "PO:FROM", "PO:CHECKNO", "PO:CLEAR", "PO:ACTMEM",
                                      "PO:AMTPOST", "PO:CUR_BAL"}));
  EXPECT_EQ(postit[4], (std::vector<std::string>{"2", "Household", "2024-02-03", "", "", kOddUtf8, "",
                                                 "1234", "X", "rent; February", "50.00", "200.00"}));
  EXPECT_EQ(postit[5][5], "'=1+2");  // kept as text
  // Back into the data files' character set, the text is what was stored.
  int replaced = 0;
  // The conversion must lose nothing: the bytes come back equal and no character had to be
  // replaced.
  EXPECT_EQ(ToPcText(postit[4][5], &replaced), kOddPc);
  EXPECT_EQ(replaced, 0);

  const auto bal = ReadCsv(o.csv_dir + "/BAL.csv");
  ASSERT_EQ(bal.size(), 3u);
  // Row 0 is the header and row 1 the household's first account, so row 2 is the balance added in
  // `SetUp`.
  EXPECT_EQ(bal[2], (std::vector<std::string>{"2", "200.00", "2024-02-01", "13:05:07.42"}));
  const std::string text = ReadText(o.csv_dir + "/POSTIT.csv");
  EXPECT_EQ(text.substr(0, 10), "PO:ACTNO,P");
  EXPECT_NE(text.find("\r\n"), std::string::npos);  // RFC 4180 line ends
  EXPECT_EQ(text.find("\xEF\xBB\xBF"), std::string::npos);
}

TEST_F(ExportTest, TheFoldersTheCsvExportMakesAreItsOwnersAlone) {
  ExportOptions o;
  // Two levels that do not exist yet, so the parent folder made on the way is checked as well as
  // the last one.
  o.csv_dir = f.dir + "/out/2024";
  ASSERT_EQ(Export(o).code, kExitOk);
  namespace fs = std::filesystem;
  for (const std::string& made : {f.dir + "/out", o.csv_dir, o.csv_dir + "/POSTIT.csv"}) {
    SCOPED_TRACE(made);
    EXPECT_EQ(fs::status(made).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
  }
}

TEST_F(ExportTest, AnOutputThatCannotBeWrittenIsNamedAndNotToldAsWritten) {
  struct Case {
    const char* csv_dir;  // under the data directory; "" : none
    const char* journal;
    const char* complaint;
  } cases[] = {
      {"POSTIT.dat/out", "", "cannot make the folder"},  // a file in the way
      {"", "no/such/books.journal", "cannot write"},
      {"", ".", "is a folder: give the journal a file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.complaint);
    ExportOptions o;
    if (*c.csv_dir) o.csv_dir = f.dir + "/" + c.csv_dir;
    if (*c.journal) o.journal_file = f.dir + "/" + c.journal;
    const VerbRun r = Export(o);
    EXPECT_EQ(r.code, kExitFailed);
    EXPECT_NE(r.err.find(c.complaint), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Wrote"), std::string::npos) << r.out;
  }
}

// The same kind of file is named plainly, with "./" and by way of "sub/..", so a comparison of the
// bare text of the path would not be enough to pass.
TEST_F(ExportTest, TheJournalNeverReplacesTheBooksOwnFiles) {
  for (const char* name : {"POSTIT.dat", "./BAL.key", "sub/../JOURNAL.wal"}) {
    SCOPED_TRACE(name);
    // Resolved by text alone, because "sub" does not exist and the system could not open a path
    // that leads through it.
    const std::string file = std::filesystem::path(f.dir + "/" + name).lexically_normal();
    // A file that was absent must still be absent afterwards, and one that was there must keep its
    // bytes.
    const bool existed = std::filesystem::exists(file);
    const std::string before = existed ? ReadText(file) : "";
    ExportOptions o;
    o.journal_file = f.dir + "/" + name;
    const VerbRun r = Export(o);
    EXPECT_EQ(r.code, kExitFailed);
    EXPECT_NE(r.err.find("is one of the books' own files in the data folder"), std::string::npos)
        << r.err;
    EXPECT_EQ(std::filesystem::exists(file), existed);
    EXPECT_TRUE(ReadText(file) == before);  // (not shown: the bytes of a data file)
  }
  VerbRun r = f.Run([](VerbContext& ctx) { return RunCheck(ctx, CheckOptions{}); });
  EXPECT_EQ(r.code, kExitOk) << r.out;
}

// A tool that is not on the PATH gives 127 from `RunCommand`, which counts as not installed.
bool Installed(const std::string& tool) {
  std::string ignored;
  return RunCommand({tool, "--version"}, &ignored) == 0;
}

// "   1100.34  Assets:Bank:Household" lines of a flat balance report, in cents (-1 for
// anything else that was printed).
std::map<std::string, int64_t> Balances(const std::string& report) {
  std::map<std::string, int64_t> out;
  std::istringstream in(report);
  std::string amount, account, why;
  // The amount is one word, but an account name may hold spaces, as in "Assets:Bank:Household 2",
  // so the rest of the line is taken whole.
  while (in >> amount && std::getline(in >> std::ws, account)) {
    int64_t cents = -1;
    if (!ParseAmount(amount, '.', &cents, &why)) cents = -1;
    out[account] = cents;
  }
  return out;
}

TEST_F(ExportTest, TheJournalReadsWithoutErrorInLedgerAndHledgerWithTheProgramsBalances) {
  ExportOptions o;
  o.journal_file = f.dir + "/books.journal";
  const VerbRun r = Export(o);
  ASSERT_EQ(r.code, kExitOk) << r.err;
  const std::string journal = ReadText(o.journal_file);
  // Both accounts are called Household, so the journal adds the account number. The semicolon in
  // the memo becomes a comma, since it would begin a comment, and the clearing mark X becomes the
  // star.
  EXPECT_NE(journal.find("2024-02-03 * (1234) Café, \"Müller\" ½ ╬ß  ; rent, February\n"
                         "    Assets:Bank:Household 2  -50.00 = 200.00\n"
                         "    Expenses:Uncategorized  50.00\n"),
            std::string::npos)
      << journal;
  EXPECT_NE(journal.find("Equity:Opening Balances  -1000.00"), std::string::npos) << journal;

  // In cents: 1000.00 - 45.10 = 954.90 for account 1 and 250 - 50 = 200.00 for account 2.
  const std::map<std::string, int64_t> program = {{"Assets:Bank:Household 1", 95490},
                                                   {"Assets:Bank:Household 2", 20000}};
  int ran = 0;
  for (const char* tool : {"ledger", "hledger"}) {
    if (!Installed(tool)) continue;
    SCOPED_TRACE(tool);
    ++ran;
    std::string report;
    ASSERT_EQ(RunCommand({tool, "-f", o.journal_file, "balance", "--flat", "--no-total", "^Assets"},
                      &report),
              0)
        << report;
    EXPECT_EQ(Balances(report), program) << report;
  }
  // The skip comes last, so the text of the journal has been checked even where neither tool
  // exists.
  if (ran == 0) GTEST_SKIP() << "neither ledger nor hledger is installed";
}

}  // namespace
}  // namespace qp::cli
