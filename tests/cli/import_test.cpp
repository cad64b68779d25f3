// Statements in: the four fixtures (OFX SGML, OFX XML, QIF, CSV with quoting and a
// byte-order mark), each holding the household's grocer line already on file and one
// line that cannot be read.

#include "cli/import.h"

#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <cstring>
#include <sstream>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "cli/check.h"
#include "cli/cli_fixture.h"
#include "cli/export.h"
#include "data/data_file.h"
#include "data/money.h"
#include "fixture/all_records.h"

namespace qp::cli {
namespace {

// Imports statements into a small set of books and checks the exit code and message, the postings
// added and the balance. `Household` writes a statement, runs the import on it and reads the books
// back; each step opens and closes the data directory for itself, because a verb refuses one that
// is in use. The four fixtures carry the same transactions in different formats, so one list of
// expected postings serves them all. The household's own two postings come first in each result,
// and new ones start at index 2.
struct StatementCase {
  const char* file;
  const char* bad;   // text of the line that cannot be read
  const char* good;  // what makes it readable
  int bad_line;
  const char* reason;
  const char* lunch_memo;  // the memo of the second line
};

// Several tests pick a fixture by its index, 0 for the SGML, 1 for the XML and 3 for the CSV, so
// the order must stay. The bad amounts have a letter O for a zero, the bad payee has 40 characters
// where 25 are allowed, and the bad date is a 30th of February.
const StatementCase kStatements[] = {
    {"sgml.ofx", "<TRNAMT>-2O.00", "<TRNAMT>-20.00", 20, "the amount \"-2O.00\" is not a number",
     "Lunch"},
    {"xml.qfx", "Baker at the corner of the market square", "Baker", 25,
     "the payee \"Baker at the corner of the market square\" is longer than 25 characters", "Lunch"},
    {"bank.qif", "D2/30'24", "D1/22'24", 24, "the date \"2/30'24\" is no date", "Lunch"},
    {"bank.csv", "-20.0O", "-20.00", 7, "the amount \"-20.0O\" is not a number",
     "Lunch, with \"friends\""},
};

// The household of cli_fixture.h in a data directory of its own.
struct Household {
  Household() { f.MakeHousehold(); }

  // The fixture in the data directory's parent, with the bad line as it is or mended.
  std::string Statement(const StatementCase& c, bool mended) {
    std::string text = ReadText(StatementPath(c.file));
    if (mended) {
      // Only the first occurrence is replaced, so the bad text has to be specific enough to hit
      // the right line of the fixture.
      const size_t at = text.find(c.bad);
      EXPECT_NE(at, std::string::npos) << c.file;
      text.replace(at, std::strlen(c.bad), c.good);
    }
    const std::string path = f.dir + "/" + c.file;
    WriteText(path, text);
    return path;
  }

  // `text` as the statement `name` in the data directory's parent; its path.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = f.dir + "/" + name;
    WriteText(path, text);
    return path;
  }

  // An account of 0 means not given and becomes 1, so only tests about other accounts set it. The
  // options are taken by value, so the caller's copy is not changed and can be used for a second
  // import.
  VerbRun Import(const std::string& path, ImportResult* result = nullptr,
                 ImportOptions o = ImportOptions{}) {
    o.account = o.account ? o.account : 1;
    o.file = path;
    return f.Run([&](VerbContext& ctx) { return RunImport(ctx, o, result); });
  }

  // The program opened here goes when the method returns, so another import can follow at once.
  // The records are copies and may be kept and compared later.
  std::vector<data::PostitRecord> Postings() {
    auto hp = f.Open();
    return fixture::AllRecords(hp->p.ledger.POSTIT);
  }
  // Account 1's record, the first one in the file; `at` throws if the file holds none.
  data::BalRecord Balance() {
    auto hp = f.Open();
    return fixture::AllRecords(hp->p.ledger.BAL).at(0);
  }

  VerbFixture f;
};

TEST(ImportTest, ALineThatCannotBeReadStopsTheImportWithItsLineAndPostsNothing) {
  for (const StatementCase& c : kStatements) {
    SCOPED_TRACE(c.file);
    Household h;
    // Whole records are kept, not just their number, so a change to a posting already on file
    // would show as well.
    const std::vector<data::PostitRecord> before = h.Postings();
    const VerbRun r = h.Import(h.Statement(c, false));
    EXPECT_EQ(r.code, kExitFailed);
    EXPECT_NE(r.err.find(std::string(c.file) + " line " + std::to_string(c.bad_line) + ": " +
                         c.reason),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("nothing was posted"), std::string::npos) << r.err;
    // The statement's other lines can be read, and still none of them may be posted: an import
    // goes in whole or not at all.
    EXPECT_EQ(h.Postings(), before);
    EXPECT_EQ(data::ToCents(h.Balance().BALANCE), 95490);
  }
}

// What each statement posts: in date order, each with the running balance.
std::vector<data::PostitRecord> ExpectedPostings(const StatementCase& c) {
  // Money out names the payee in `PAYTO`, money in names the source in `FROM`, and the other stays
  // empty. The amount itself is positive either way; only the running balance shows the direction.
  auto posting = [](int day, const char* payto, const char* from, double amount, double balance) {
    data::PostitRecord po;
    po.ACTNO = 1;
    po.ACTNAME = "Household";
    po.POSTDATE = data::DayNumber(2024, 1, day);
    po.PAYTO = payto;
    po.FROM = from;
    po.AMTPOST = amount;
    po.CUR_BAL = balance;
    return po;
  };
  std::vector<data::PostitRecord> out;
  // The balances run on from 954.90: less 100.00 is 854.90, less 1,234.56 is -379.66, plus
  // 1,500.00 is 1,120.34, less 20.00 is 1,100.34. An overdrawn balance on the way stops nothing.
  out.push_back(posting(16, "Caf\x82 M\x81ller", "", 100.00, 854.90));
  out.back().CHECKNO = 102;
  out.back().ACTMEM = c.lunch_memo;
  out.push_back(posting(18, "Hardware Store", "", 1234.56, -379.66));
  out.back().ECAT = "Home";  // the payee's expense item
  out.back().ACTMEM = "Nails and screws";
  out.push_back(posting(20, "", "Employer", 1500.00, 1120.34));
  out.back().ICAT = "Salary";  // the income source's
  out.back().ACTMEM = "January salary";
  // No expense item is called Baker, so the category stays blank.
  out.push_back(posting(22, "Baker", "", 20.00, 1100.34));
  return out;
}

TEST(ImportTest, EveryNewLineIsPostedWithTheBalanceAndASecondImportPostsNothing) {
  for (const StatementCase& c : kStatements) {
    SCOPED_TRACE(c.file);
    Household h;
    const std::string path = h.Statement(c, true);

    ImportResult first;
    VerbRun r = h.Import(path, &first);
    ASSERT_EQ(r.code, kExitOk) << r.err;
    // The counts must add up: five lines read, of which four are posted and one is skipped.
    EXPECT_EQ(first.lines, 5);
    EXPECT_EQ(first.posted, 4);
    EXPECT_EQ(first.duplicates, 1);  // the grocer, on file before
    EXPECT_NE(r.out.find("Skipped 1 line already on file."), std::string::npos) << r.out;
    std::vector<data::PostitRecord> all = h.Postings();
    ASSERT_EQ(all.size(), 6u);
    // Compared as whole records, so a field filled in by mistake fails the test just as a wrong
    // amount does.
    EXPECT_EQ(std::vector<data::PostitRecord>(all.begin() + 2, all.end()), ExpectedPostings(c));
    const data::BalRecord bal = h.Balance();
    EXPECT_EQ(data::ToCents(bal.BALANCE), 110034);
    // The balance takes the date of the last line posted, not the day of the import.
    EXPECT_EQ(bal.DATE, data::DayNumber(2024, 1, 22));

    ImportResult second;
    r = h.Import(path, &second);
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(second.posted, 0);
    // The four lines posted by the first run and the grocer are now all recognised.
    EXPECT_EQ(second.duplicates, 5);
    EXPECT_NE(r.out.find("Nothing to post to account 1 (Household): all 5 lines are already on "
                         "file."),
              std::string::npos)
        << r.out;
    EXPECT_EQ(h.Postings(), all);
    // The date and time in the balance record must be untouched too, so a run that posts nothing
    // may not write the record again with a new time.
    EXPECT_EQ(h.Balance(), bal);
  }
}

TEST(ImportTest, AStatementOfOneLineAlreadyOnFileSaysSoInTheSingular) {
  Household h;
  const std::string path = h.f.dir + "/one.csv";
  // A CSV line carries no id from the bank, so this one is recognised by its date, amount and
  // payee. The columns are found by their headings and may stand in any order.
  WriteText(path, "Date,Amount,Payee\n2024-01-15,-45.10,Grocer\n");
  const VerbRun r = h.Import(path);
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "Nothing to post to account 1 (Household): its 1 line is already on file.\n");
}

TEST(ImportTest, ADateOfAnotherFormThanTheDefaultPointsToTheDateFormatOption) {
  struct Case {
    const char* name;
    const char* text;
    const char* pattern;
    // The advice is wanted only where no pattern was given. The last case already has one, and its
    // day 32 is wrong in any form, so pointing to the option would not help.
    bool hint;
  } cases[] = {
      {"de.csv", "Date,Amount,Payee\n15.01.2024,-5.00,Shop\n", "", true},
      {"uk.qif", "!Type:Bank\nD31/01/2024\nT-5.00\nPShop\n^\n", "", true},
      {"told.csv", "Date,Amount,Payee\n32.01.2024,-5.00,Shop\n", "DD.MM.YYYY", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Household h;
    const std::string path = h.f.dir + "/" + c.name;
    WriteText(path, c.text);
    ImportOptions o;
    o.values.date_pattern = c.pattern;
    const VerbRun r = h.Import(path, nullptr, o);
    EXPECT_EQ(r.code, kExitFailed);
    EXPECT_NE(r.err.find(" line 2: the date \""), std::string::npos) << r.err;
    // Compared with the flag and not just searched for, so advice given where it does not belong
    // fails as well.
    EXPECT_EQ(r.err.find("give the form of the dates with --date-format") != std::string::npos,
              c.hint)
        << r.err;
  }
}

TEST(ImportTest, CheckNumbersAreReadWithoutTheirLeadingZeros) {
  struct Case {
    const char* check;
    // The limit applies to the number, not to how many digits are written: "0000009999" is ten
    // characters long but passes, while "12345" is refused. Text that is no number is filed as 0
    // and does not stop the import.
    int32_t filed;  // -1: refused
  } cases[] = {{"000123", 123}, {"0000009999", 9999}, {"ATM", 0}, {"12345", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.check);
    Household h;
    const VerbRun r = h.Import(h.Write("checks.csv", std::string("Date,Amount,Payee,Check\n"
                                                                 "2024-02-01,-5.00,Shop,") +
                                                         c.check + "\n"));
    if (c.filed < 0) {
      EXPECT_EQ(r.code, kExitFailed);
      EXPECT_NE(r.err.find("the check number 12345 is larger than 9999"), std::string::npos)
          << r.err;
      continue;
    }
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(h.Postings().at(2).CHECKNO, c.filed);
  }
}

TEST(ImportTest, ADryRunListsTheLinesAndChangesNothing) {
  Household h;
  const std::vector<data::PostitRecord> before = h.Postings();
  ImportOptions o;
  o.dry_run = true;
  ImportResult result;
  const VerbRun r = h.Import(h.Statement(kStatements[3], true), &result, o);
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // In a dry run this counts the lines that would have been posted.
  EXPECT_EQ(result.posted, 4);
  EXPECT_NE(r.out.find("Would post 4 lines to account 1 (Household)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2024-01-18      -1234.56  Hardware Store"), std::string::npos) << r.out;
  // The listing is in UTF-8, although the data files hold the name in the PC character set.
  EXPECT_NE(r.out.find("Café Müller"), std::string::npos) << r.out;
  // The closing balance is worked out just as for a real import, 1,100.34 after the four lines.
  EXPECT_NE(r.out.find("from 954.90 to 1,100.34"), std::string::npos) << r.out;
  EXPECT_EQ(h.Postings(), before);
}

TEST(ImportTest, TheCategoryOptionsFillWhatThePayeeAndSourceLeaveBlank) {
  Household h;
  ImportOptions o;
  o.category = "food";  // letter case does not matter, as in the keys
  o.income_category = "Salary";
  // Uses the CSV fixture. Of its new postings, index 2 is the cafe, 3 the hardware store, 4 the
  // employer and 5 the baker.
  ASSERT_EQ(h.Import(h.Statement(kStatements[3], true), nullptr, o).code, kExitOk);
  const std::vector<data::PostitRecord> all = h.Postings();
  // Filed as "Food", the spelling of the category on file, although the option said "food".
  EXPECT_EQ(all.at(2).ECAT, "Food");  // the cafe: no expense item
  EXPECT_EQ(all.at(3).ECAT, "Home");  // the hardware store's own item wins
  EXPECT_EQ(all.at(5).ECAT, "Food");

  // A name that matches no category stops the import; it does not add a new category.
  o.category = "Travel";
  const VerbRun r = h.Import(h.Statement(kStatements[0], true), nullptr, o);
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_NE(r.err.find("\"Travel\" is not an expense category on file"), std::string::npos) << r.err;
}

TEST(ImportTest, AMissingAccountOrBalanceOrADirectoryInUseIsRefused) {
  Household h;
  {
    // The block closes the program again. Left open, it would make every case below fail for being
    // in use.
    auto hp = h.f.Open();  // account 3 without a balance record
    hp->p.ledger.AC.ACTNO = 3, hp->p.ledger.AC.ACCTNAME = "Savings";
    ASSERT_TRUE(hp->p.ledger.ACCTS.Add().ok());
  }
  const std::string path = h.Statement(kStatements[3], true);
  const std::vector<data::PostitRecord> before = h.Postings();
  struct Case {
    int account;
    bool held;
    const char* message;
  } cases[] = {
      {2, false, "there is no account 2"},
      {3, false, "account 3 (Savings) has no balance record yet"},
      {1, true, "is in use by a running di2000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::unique_ptr<testing::HeadlessProgram> running;
    // The last case asks for account 1, which is in order, so the lock is the only reason left for
    // a refusal. The program goes at the end of the round, before `Postings()` opens the books.
    if (c.held) running = h.f.Open();
    ImportOptions o;
    o.account = c.account;
    const VerbRun r = h.Import(path, nullptr, o);
    EXPECT_EQ(r.code, kExitFailed);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(h.Postings(), before);
}

TEST(ImportTest, AFolderWithoutBooksIsRefusedByEveryVerbAndLeftAsItWas) {
  VerbFixture f;  // the books are elsewhere: an empty folder, and a file in its place
  const std::string empty = f.dir + "/Downloads", file = f.dir + "/notes.txt";
  std::filesystem::create_directory(empty);
  WriteText(file, "");
  const std::string statement = f.dir + "/jan.csv";
  WriteText(statement, "Date,Amount,Payee\n2024-01-02,-5.00,Shop\n");
  struct Case {
    std::string dir;
    std::string complaint;
  } cases[] = {
      {empty, "there are no data files in " + empty + "; give the folder of the books"},
      {file, "the data directory " + file + " is a file, not a folder"},
  };
  for (const Case& c : cases) {
    for (const std::string verb : {"import", "export", "check"}) {
      SCOPED_TRACE(c.dir + " " + verb);
      const VerbRun r = f.Run([&](VerbContext& ctx) {
        // Points the verb to the folder under test after the fixture has built its context; the
        // statement stays outside, where it can be read.
        ctx.data_dir = c.dir;
        if (verb == "export") return RunExport(ctx, {c.dir + "/out", ""});
        if (verb == "check") return RunCheck(ctx, CheckOptions{});
        ImportOptions o;
        o.account = 1;
        o.file = statement;
        return RunImport(ctx, o);
      });
      EXPECT_EQ(r.code, kExitFailed);
      // The check prints an empty folder as what it found.
      const std::string expected = verb == "check" && c.dir == empty
                                       ? "There" + c.complaint.substr(5)
                                       : "di2000 " + verb + ": " + c.complaint;
      EXPECT_NE((r.out + r.err).find(expected), std::string::npos) << r.out << r.err;
    }
  }
  // Three verbs were pointed at the folder, the export even with an output folder inside it, and
  // none may have left a file behind.
  EXPECT_TRUE(std::filesystem::is_empty(empty));
}

TEST(ImportTest, AStatementThatIsNoFileIsNamedForWhatItIs) {
  Household h;
  const struct {
    std::string path;
    std::string complaint;
  } cases[] = {
      {h.f.dir + "/missing.ofx", "cannot read " + h.f.dir + "/missing.ofx: no such file"},
      {h.f.dir, h.f.dir + " is a folder, not a statement"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const VerbRun r = h.Import(c.path);
    EXPECT_EQ(r.code, kExitFailed);
    EXPECT_NE(r.err.find("di2000 import: " + c.complaint), std::string::npos) << r.err;
  }
}

TEST(ImportTest, ADamagedRecordNamesItsFileAndNothingIsPosted) {
  // An import reads both files, the accounts to find the one asked for and the postings to find
  // duplicates, so damage in either has to stop it.
  for (const data::FileDef* def : {&data::AcctsRecord::Def(), &data::PostitRecord::Def()}) {
    SCOPED_TRACE(def->name);
    Household h;
    const std::string path = h.f.dir + "/" + def->name + ".dat";
    std::string bytes = ReadText(path);
    // Goes to the first slot, steps over its overhead and flips one bit in the fifth byte of the
    // record.
    bytes[data::SlotOffset(def->record_size + data::kSlotOverhead, 1) + data::kSlotOverhead + 4] ^=
        0x20;
    WriteText(path, bytes);
    const VerbRun r = h.Import(h.Statement(kStatements[3], true));
    EXPECT_EQ(r.code, kExitFailed);
    EXPECT_NE(r.err.find("di2000 import: cannot read " + def->name + ".dat: "), std::string::npos)
        << r.err;
    // The message also sends the user on to the check, which tells which record is damaged.
    EXPECT_NE(r.err.find("di2000 check"), std::string::npos) << r.err;
  }
}

TEST(ImportTest, CsvColumnsAreNamedByOptionsWithDebitAndCreditAndADateFormat) {
  Household h;
  const std::string path = h.f.dir + "/other.csv";
  // The headings are in German, so the options must name them. The pattern is given too, as
  // 16.01.2024 is not read without it. The amounts have a point between thousands and a comma
  // before the cents: 1.234,50 is 1,234.50.
  WriteText(path,
            "Buchung;Empfänger;Soll;Haben\n"
            "16.01.2024;Café Müller;1.234,50;\n"
            "17.01.2024;Employer;;2.000,00\n");
  ImportOptions o;
  o.columns.date = "Buchung";
  o.columns.payee = "Empfänger";
  o.columns.debit = "Soll";
  o.columns.credit = "Haben";
  o.values.date_pattern = "DD.MM.YYYY";
  ImportResult result;
  const VerbRun r = h.Import(path, &result, o);
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(result.posted, 2);
  const std::vector<data::PostitRecord> all = h.Postings();
  // An amount in the debit column makes a withdrawal with a payee, one in the credit column a
  // deposit with a source, though neither amount has a sign.
  EXPECT_EQ(all.at(2).PAYTO, "Caf\x82 M\x81ller");
  EXPECT_EQ(data::ToCents(all.at(2).AMTPOST), 123450);
  EXPECT_EQ(all.at(3).FROM, "Employer");
  // 954.90 - 1,234.50 + 2,000.00 = 1,720.40.
  EXPECT_EQ(data::ToCents(all.at(3).CUR_BAL), 95490 - 123450 + 200000);
}

TEST(ImportTest, AStatementSavedAsUtf16IsRead) {
  // Spreadsheets save "Unicode text" as UTF-16 with a byte-order mark, tab-separated.
  struct Case {
    const char* name;
    bool big_endian;
    std::u16string text;
  } cases[] = {
      {"u16.csv", false, u"\uFEFFDate\tAmount\tPayee\r\n2024-02-01\t-7.50\tCaf\u00E9 \U0001F600\r\n"},
      {"u16.qif", true, u"\uFEFF!Type:Bank\nD2/1'24\nT-7.50\nPCaf\u00E9 \U0001F600\n^\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Household h;
    std::string bytes;
    // The text is written out unit by unit in the byte order of the case, with the byte-order mark
    // first. The face lies above U+FFFF and takes two units, which must be read as one character:
    // a single replacement is counted and a single question mark stored.
    for (char16_t u : c.text) {
      const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
      bytes += c.big_endian ? hi : lo;
      bytes += c.big_endian ? lo : hi;
    }
    ImportResult result;
    const VerbRun r = h.Import(h.Write(c.name, bytes), &result);
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(result.posted, 1);
    EXPECT_EQ(result.replaced, 1);  // the face, which the data files cannot hold
    const std::vector<data::PostitRecord> all = h.Postings();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].PAYTO, "Caf\x82 ?");
    EXPECT_EQ(data::ToCents(all[2].AMTPOST), 750);
  }
}

TEST(ImportTest, ASpreadsheetsLineNamingTheDelimiterIsTakenAndSkipped) {
  Household h;
  const std::string path = h.f.dir + "/sep.csv";
  // A byte-order mark stands even before "sep=", so it has to be removed before that line can be
  // known. With the semicolon as delimiter, the comma in "Shop, Main St" splits nothing and the
  // one in -7,50 is the decimal mark.
  WriteText(path, "\xEF\xBB\xBFsep=;\r\nDate;Amount;Payee\r\n2024-02-01;-7,50;Shop, Main St\r\n");
  ImportResult result;
  VerbRun r = h.Import(path, &result);
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(result.posted, 1);
  EXPECT_EQ(h.Postings().at(2).PAYTO, "Shop, Main St");

  WriteText(path, "sep=;\nDate;Amount;Payee\n2024-02-02;-7,5O;Shop\n");
  r = h.Import(path);
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_NE(r.err.find("sep.csv line 3: the amount \"-7,5O\""), std::string::npos) << r.err;
}

TEST(ImportTest, AStatementOfUtf8WithAStrayWindowsByteKeepsEveryLetter) {
  // Lines put together from two programs: UTF-8 but for one name in Windows-1252.
  Household h;
  ImportResult result;
  const VerbRun r = h.Import(h.Write("mixed.csv",
                                     "Date,Amount,Payee\n"
                                     "2024-02-01,-5.00,Caf\xC3\xA9 M\xC3\xBCller\n"
                                     "2024-02-02,-6.00,Caf\xE9 M\xFCller\n"),
                             &result);
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // A single choice for the whole file would spoil one of the names: read as Windows-1252, the
  // UTF-8 name turns into pairs of wrong letters, and read as UTF-8, the bytes E9 and FC are no
  // characters. Both lines must give the same stored name.
  EXPECT_EQ(result.replaced, 0);
  const std::vector<data::PostitRecord> all = h.Postings();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[2].PAYTO, "Caf\x82 M\x81ller");
  EXPECT_EQ(all[3].PAYTO, "Caf\x82 M\x81ller");
}

TEST(ImportTest, TheFileOfTheBanksIdsIsMadeByTheFirstOfxImport) {
  Household h;
  // The household's file holds the id T1 of the grocer's line. Both the records and their keys go,
  // as in books that have never imported an OFX statement.
  std::filesystem::remove(h.f.dir + "/IMPORTS.dat");
  std::filesystem::remove(h.f.dir + "/IMPORTS.key");
  const std::string path = h.Statement(kStatements[0], true);
  ImportResult first, second;
  ASSERT_EQ(h.Import(path, &first).code, kExitOk);
  EXPECT_EQ(first.posted, 5);  // the grocer's id was not known
  EXPECT_TRUE(std::filesystem::exists(h.f.dir + "/IMPORTS.dat"));
  ASSERT_EQ(h.Import(path, &second).code, kExitOk);
  EXPECT_EQ(second.posted, 0);
  // The first import filed an id for each of its five lines, so the second one finds them all.
  EXPECT_EQ(second.duplicates, 5);
}

TEST(ImportTest, OfxPayeesWithABareAmpersandAndTransactionsWithoutEndTagsArePostedAsWritten) {
  // What banks write: "&" unescaped, and in SGML at times no </STMTTRN>.
  auto sgml = [](const char* end) {
    return std::string("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240201<TRNAMT>-45.10<FITID>A1"
                       "<NAME>AT&T<MEMO>Phone & net") + end +
           "\r\n<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240202<TRNAMT>-5.00<FITID>A2"
           "<NAME>H&M Store<MEMO>Socks &amp; shoes" + end + "\r\n";
  };
  const std::string xml =
      "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20240201</DTPOSTED><TRNAMT>-45.10</TRNAMT>"
      "<FITID>A1</FITID><NAME>AT&T</NAME><MEMO>Phone & net</MEMO></STMTTRN>\n"
      "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20240202</DTPOSTED><TRNAMT>-5.00</TRNAMT>"
      "<FITID>A2</FITID><NAME>H&M Store</NAME><MEMO>Socks &amp; shoes</MEMO></STMTTRN>\n";
  struct Case {
    const char* fixture;
    std::string transactions;
  } cases[] = {{"sgml.ofx", sgml("</STMTTRN>")}, {"sgml.ofx", sgml("")}, {"xml.qfx", xml}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transactions);
    Household h;
    const std::string fixture = ReadText(StatementPath(c.fixture));
    // The fixture supplies everything before its first transaction and everything from the end of
    // its list; the case's own transactions go in between.
    const size_t first = fixture.find("<STMTTRN>"), last = fixture.find("</BANKTRANLIST>");
    // Takes the last three characters of the fixture's name, so the statement keeps its ending,
    // ofx or qfx.
    const std::string path = h.f.dir + "/amp." + (c.fixture + std::strlen(c.fixture) - 3);
    WriteText(path, fixture.substr(0, first) + c.transactions + fixture.substr(last));
    ImportResult result;
    const VerbRun r = h.Import(path, &result);
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(result.posted, 2);
    const std::vector<data::PostitRecord> all = h.Postings();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2].PAYTO, "AT&T");
    EXPECT_EQ(all[2].ACTMEM, "Phone & net");
    EXPECT_EQ(data::ToCents(all[2].AMTPOST), 4510);
    EXPECT_EQ(all[3].PAYTO, "H&M Store");
    // An escaped ampersand is turned back exactly once, while a bare one, as in "AT&T", stays as
    // it is.
    EXPECT_EQ(all[3].ACTMEM, "Socks & shoes");
    EXPECT_EQ(data::ToCents(all[3].AMTPOST), 500);
  }
}

TEST(ImportTest, OfxTextIsReadInTheCharacterSetItIsWrittenInWhateverItsHeaderSays) {
  // Banks send UTF-8 under a header of Windows-1252 and the other way round.
  const std::string utf8 = "Caf\xC3\xA9 M\xC3\xBCller", cp1252 = "Caf\xE9 M\xFCller";
  struct Case {
    const char* fixture;
    const char* declared;  // replaces the fixture's own declaration ("" : kept)
    const char* by;
    std::string payee;
  } cases[] = {
      {"sgml.ofx", "", "", utf8},
      {"sgml.ofx", "ENCODING:USASCII", "ENCODING:UTF-8", cp1252},
      {"xml.qfx", "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"", cp1252},
      {"xml.qfx", "", "", cp1252},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " " + c.by + " " + c.payee);
    Household h;
    // The first letter of the name tells which entry to take: sgml.ofx is 0 and xml.qfx is 1.
    const StatementCase& fixture = kStatements[c.fixture[0] == 's' ? 0 : 1];
    std::string text = ReadText(h.Statement(fixture, true));
    // The fixtures need not agree on how they write the name, so both spellings are looked for and
    // the one found is exchanged for the bytes of the case.
    for (const std::string& written : {utf8, cp1252}) {
      const size_t at = text.find(written);
      if (at != std::string::npos) text.replace(at, written.size(), c.payee);
    }
    // The text to be replaced must occur in the fixture: if it does not, `replace` gets a position
    // past the end and throws.
    if (*c.declared) text.replace(text.find(c.declared), std::strlen(c.declared), c.by);
    ImportResult result;
    const VerbRun r = h.Import(h.Write(c.fixture, text), &result);
    ASSERT_EQ(r.code, kExitOk) << r.err;
    // Nothing replaced means that each accented letter was read as itself, whatever the header
    // declared.
    EXPECT_EQ(result.replaced, 0);
    const std::vector<data::PostitRecord> all = h.Postings();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[2].PAYTO, "Caf\x82 M\x81ller");  // the first line posted
  }
}

TEST(ImportTest, AFileNamedOfxThatHoldsNoStatementIsRefused) {
  // A bank's web page saved in its place, or bytes of something else entirely.
  const std::string cases[] = {
      "<!DOCTYPE html>\n<html><body>Your session has expired.</body></html>\n",
      std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
  };
  // The second text contains zero bytes, so it is built with its length of 16; taken as a plain C
  // string it would end after eight.
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    Household h;
    const std::string path = h.f.dir + "/statement.ofx";
    WriteText(path, text);
    const VerbRun r = h.Import(path);
    EXPECT_EQ(r.code, kExitFailed) << r.out;
    EXPECT_NE(r.err.find("statement.ofx: it cannot be read as an OFX statement"),
              std::string::npos)
        << r.err;
  }
}

// While it lives, what is allocated is not counted as leaked: the OFX library keeps
// what it read of a statement it cannot make sense of.
struct LibraryLeaksAllowed {
#ifdef __SANITIZE_ADDRESS__
  // Switches the leak checker off for this thread until the destructor switches it on again.
  // Builds without the address sanitizer have neither call, and the type is then empty.
  LibraryLeaksAllowed() { __lsan_disable(); }
  ~LibraryLeaksAllowed() { __lsan_enable(); }
#endif
};

TEST(ImportTest, AnOfxStatementOnOneLineWithAnAccentIsAnsweredInWords) {
  Household h;  // its header declares a character set, and no line break ends it
  // Needs a name to live to the end of the test; an unnamed object would be gone before the import
  // begins.
  const LibraryLeaksAllowed unreadable;
  const VerbRun r = h.Import(h.Write(
      "one.ofx",
      "ENCODING:USASCII<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST><STMTTRN>"
      "<TRNTYPE>DEBIT<DTPOSTED>20240115<TRNAMT>-1<FITID>A<NAME>Caf\xE9</STMTTRN>"
      "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>"));
  EXPECT_EQ(r.code, kExitFailed);
  // The wording of the reason is left open. What counts is that the import ends with a message
  // naming the file and saying that nothing was posted.
  EXPECT_NE(r.err.find("one.ofx: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("; nothing was posted."), std::string::npos) << r.err;
}

TEST(ImportTest, AnOfxStatementWithoutAFolderForTemporaryFilesSaysSo) {
  // The OFX library, and the mended text and long statements handed to it, need one.
  Household h;
  const std::string path = h.f.dir + "/amp.ofx";
  const std::string fixture = ReadText(StatementPath("sgml.ofx"));
  // The bare ampersand in "AT&T" makes this a text that has to be mended before the OFX library
  // gets it.
  WriteText(path, fixture.substr(0, fixture.find("<STMTTRN>")) +
                      "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240201<TRNAMT>-45.10<FITID>A1"
                      "<NAME>AT&T</STMTTRN>\n" +
                      fixture.substr(fixture.find("</BANKTRANLIST>")));
  const char* old = std::getenv("TMPDIR");
  // Copied before `setenv`, which may make the pointer from `getenv` invalid. Below, the pointer
  // is only compared with null, to tell a variable that was unset from one that was empty.
  const std::string kept = old != nullptr ? old : "";
  const std::string gone = h.f.dir + "/no-such-folder";
  setenv("TMPDIR", gone.c_str(), 1);
  const VerbRun r = h.Import(path);
  // Put back before anything is checked, so the tests that follow in this process find their
  // temporary folder again.
  if (old != nullptr) setenv("TMPDIR", kept.c_str(), 1); else unsetenv("TMPDIR");
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_NE(r.err.find("amp.ofx: the OFX reader finds no folder for its temporary files "
                       "(TMPDIR: " + gone + ")"),
            std::string::npos)
      << r.err;
}

TEST(ImportTest, DifferentOfxLinesThatTheBankGaveOneIdAreAllPosted) {
  Household h;
  const std::string fixture = ReadText(StatementPath("sgml.ofx"));
  std::string text = fixture.substr(0, fixture.find("<STMTTRN>"));
  // All four share the id 0, so the id alone cannot decide. The second and third agree in
  // everything and count as one; the first differs in date and amount, the fourth in date and
  // payee.
  for (const char* line : {"20240201<TRNAMT>-10.00<FITID>0<NAME>Baker",
                           "20240202<TRNAMT>-12.00<FITID>0<NAME>Baker",
                           "20240202<TRNAMT>-12.00<FITID>0<NAME>Baker",  // listed twice
                           "20240203<TRNAMT>-12.00<FITID>0<NAME>Cafe"})
    text += std::string("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>") + line + "</STMTTRN>\n";
  text += fixture.substr(fixture.find("</BANKTRANLIST>"));
  const std::string path = h.Write("zero.ofx", text);
  ImportResult first, second;
  ASSERT_EQ(h.Import(path, &first).code, kExitOk);
  EXPECT_EQ(first.posted, 3);
  EXPECT_EQ(first.duplicates, 1);
  ASSERT_EQ(h.Import(path, &second).code, kExitOk);
  EXPECT_EQ(second.posted, 0);
  // All four lines are now known, including the one the first import skipped as listed twice.
  EXPECT_EQ(second.duplicates, 4);
  EXPECT_EQ(h.Postings().size(), 5u);
}

TEST(ImportTest, ALongOfxStatementIsReadWholeWithTheLinesOfItsTransactions) {
  // Long enough to be handed to the OFX library in pieces.
  Household h;
  const std::string head = ReadText(StatementPath("sgml.ofx"));
  const size_t first = head.find("<STMTTRN>"), last = head.find("</BANKTRANLIST>");
  // Counts the line breaks before the first transaction. Each transaction then takes one line, so
  // number i is on line header_lines + i + 1, and the bad one, i = 2345, on header_lines + 2346.
  const int header_lines = static_cast<int>(std::count(head.begin(), head.begin() + first, '\n'));
  std::string text = head.substr(0, first);
  for (int i = 0; i < 2500; ++i)
    text += "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240201<TRNAMT>" +
            std::string(i == 2345 ? "-1.0X" : "-1.00") + "<FITID>L" + std::to_string(i) +
            "<NAME>Payee " + std::to_string(i) + "</STMTTRN>\r\n";
  text += head.substr(last);
  const std::string path = h.f.dir + "/long.ofx";
  WriteText(path, text);
  VerbRun r = h.Import(path);
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_NE(r.err.find("long.ofx line " + std::to_string(header_lines + 2346) +
                       ": the amount \"-1.0X\" is not a number"),
            std::string::npos)
      << r.err;

  // Old and new text are both five characters long, so nothing else in the statement moves.
  text.replace(text.find("-1.0X"), 5, "-1.00");
  WriteText(path, text);
  ImportResult result;
  r = h.Import(path, &result);
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(result.posted, 2500);
  const std::vector<data::PostitRecord> all = h.Postings();
  ASSERT_EQ(all.size(), 2502u);
  // The two household postings come first, so payee 1999 is at index 2001. With the last payee
  // checked as well, this shows that no line was lost or moved between the pieces.
  EXPECT_EQ(all[2 + 1999].PAYTO, "Payee 1999");
  EXPECT_EQ(all.back().PAYTO, "Payee 2499");
  // 2,500 withdrawals of 1.00 take 954.90 down to -1,545.10.
  EXPECT_EQ(data::ToCents(all.back().CUR_BAL), 95490 - 250000);
}

// Check 103 of 600.00 to the landlord, written on 1/16/24 in account 1 (balance 354.90).
void WriteCheck103(Household& h) {
  auto hp = h.f.Open();
  data::Ledger& l = hp->p.ledger;
  l.POSTIT.Clear();
  l.PO.ACTNO = 1, l.PO.ACTNAME = "Household", l.PO.POSTDATE = data::DayNumber(2024, 1, 16);
  // The balance after the check is 954.90 - 600.00 = 354.90, and the balance record below must be
  // brought to the same figure.
  l.PO.PAYTO = "Landlord", l.PO.CHECKNO = 103, l.PO.AMTPOST = 600, l.PO.CUR_BAL = 354.90;
  ASSERT_TRUE(l.POSTIT.Add().ok());
  l.BAL.Clear();
  l.BA.ACTNO = 1;
  // Reads the record before changing it, so that `Put` alters only the balance and keeps the rest.
  // The program closes on return, which leaves the books free for the import.
  ASSERT_TRUE(l.BAL.GetKey(data::BA_BY_ACTNO).ok());
  l.BA.BALANCE = 354.90;
  ASSERT_TRUE(l.BAL.Put().ok());
}

TEST(ImportTest, ACheckWrittenInTheBooksIsNotPostedAgainWhenTheBankClearsItLater) {
  // Check 103 to the landlord, written on the 16th; the bank pays it on the 19th and names
  // it in its own words. A check of the same number for another amount is a new line.
  const std::string ofx_head = ReadText(StatementPath("sgml.ofx"));
  const std::string ofx =
      ofx_head.substr(0, ofx_head.find("<STMTTRN>")) +
      "<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20240119<TRNAMT>-600.00<FITID>B1<CHECKNUM>103"
      "<NAME>CHECK 103</STMTTRN>\n"
      "<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20240120<TRNAMT>-7.00<FITID>B2<CHECKNUM>104"
      "<NAME>CHECK 104</STMTTRN>\n" +
      ofx_head.substr(ofx_head.find("</BANKTRANLIST>"));
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"cleared.csv", "Date,Amount,Payee,Check\n2024-01-19,-600.00,CHECK 103,103\n"
                      "2024-01-20,-7.00,CHECK 104,104\n"},
      {"cleared.qif", "!Type:Bank\nD1/19'24\nT-600.00\nN103\nPCHECK 103\n^\n"
                      "D1/20'24\nT-7.00\nN104\nPCHECK 104\n^\n"},
      {"cleared.ofx", ofx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Household h;
    WriteCheck103(h);
    ImportResult result;
    const VerbRun r = h.Import(h.Write(c.name, c.text), &result);
    ASSERT_EQ(r.code, kExitOk) << r.err;
    // Check 103 is recognised by its number and amount, although the bank's line is three days
    // later and has another payee. A match by date, amount and payee would miss it.
    EXPECT_EQ(result.duplicates, 1);
    EXPECT_EQ(result.posted, 1);
    const std::vector<data::PostitRecord> all = h.Postings();
    // The household's two postings, check 103 and the new check 104.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all.back().CHECKNO, 104);
    // Only the 7.00 of check 104 comes off the 354.90; the 600.00 was taken off when the check was
    // written.
    EXPECT_EQ(data::ToCents(h.Balance().BALANCE), 35490 - 700);
  }
}

TEST(ImportTest, APostingOnFileStandsForOneStatementLineFoundEitherWay) {
  // The check itself (found by its number) and a second payment to the landlord on the
  // same day for the same amount (found by date, amount and payee): the check on file
  // stands for the first only.
  Household h;
  WriteCheck103(h);
  ImportResult result;
  const VerbRun r = h.Import(h.Write("twice.csv", "Date,Amount,Payee,Check\n"
                                                  "2024-01-16,-600.00,Landlord,103\n"
                                                  "2024-01-16,-600.00,Landlord,\n"),
                             &result);
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // The second line has no check number but the same date, amount and payee as check 103. Once the
  // first line has claimed that posting it must not match again, or a real payment would be lost
  // from the books.
  EXPECT_EQ(result.duplicates, 1);
  EXPECT_EQ(result.posted, 1);
  // The second payment is taken off as well: 354.90 - 600.00 = -245.10.
  EXPECT_EQ(data::ToCents(h.Balance().BALANCE), 35490 - 60000);
}

}  // namespace
}  // namespace qp::cli
