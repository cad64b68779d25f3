// The command line and where the program's directories are.

#include "shell/app.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/fault_env.h"
#include "testing/headless_program.h"

namespace qp::shell {
namespace {

// Checks how a command line becomes AppOptions, how those options become the directories in
// app::Settings, and what is told when a run has met a failure. The parsing and directory tests
// walk tables of cases, with fresh options for each row and a trace that shows which row failed.
// Parsing leaves directories as typed, and ResolveSettings makes them absolute afterwards. The
// last test works on a real ledger on disk, causes one failure per block and compares the text
// from RunFailureLine.
struct ArgsCase {
  std::vector<std::string> args;
  bool ok;
  AppOptions::Action action;
  const char* data_dir;
  const char* backup_dir;
};

TEST(AppTest, ArgumentsAreReadOrRefused) {
  using A = AppOptions::Action;
  // In the rows that are refused, kRun and the empty directories are only fillers, because the
  // loop skips those fields when ok is false.
  const ArgsCase cases[] = {
      {{}, true, A::kRun, "", ""},
      {{"--data-dir", "/books"}, true, A::kRun, "/books", ""},
      {{"--data-dir=books", "--backup-dir", "usb"}, true, A::kRun, "books", "usb"},
      {{"--backup-dir=/mnt/usb"}, true, A::kRun, "", "/mnt/usb"},
      {{"--help"}, true, A::kHelp, "", ""},
      {{"--help", "keys"}, true, A::kHelp, "", ""},
      {{"--help=keys"}, true, A::kHelp, "", ""},
      {{"--help", "colours"}, false, A::kRun, "", ""},
      {{"--version"}, true, A::kVersion, "", ""},
      {{"--data-dir"}, false, A::kRun, "", ""},
      {{"--data-dir="}, false, A::kRun, "", ""},
      {{"--backup"}, false, A::kRun, "", ""},
      {{"books"}, false, A::kRun, "", ""},
      {{"--data-dir", "/books", "check"}, true, A::kVerb, "/books", ""},
      {{"check", "--data-dir", "/books"}, true, A::kVerb, "/books", ""},
      {{"import", "--account", "3", "jan.ofx"}, true, A::kVerb, "", ""},
      {{"import", "--help"}, true, A::kHelp, "", ""},
      {{"import", "jan.ofx"}, false, A::kRun, "", ""},  // no account
      {{"import", "--account", "100", "jan.ofx"}, false, A::kRun, "", ""},
      {{"export"}, false, A::kRun, "", ""},  // neither --csv nor --journal
      {{"check", "--repair", "extra"}, false, A::kRun, "", ""},
  };
  for (const ArgsCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    AppOptions o;
    std::string error;
    EXPECT_EQ(ParseArguments(c.args, &o, &error), c.ok);
    // A message must be there exactly when the line is refused, so an accepted line that leaves
    // text in error fails too.
    EXPECT_EQ(error.empty(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(o.action, c.action);
    // "books" is expected back unchanged here; the start directory is put in front of it only in
    // ResolveSettings.
    EXPECT_EQ(o.data_dir, c.data_dir);
    EXPECT_EQ(o.backup_dir, c.backup_dir);
  }
}

TEST(AppTest, TheVerbsTakeTheirOptionsAndTheHelpNamesThem) {
  AppOptions o;
  std::string error;
  ASSERT_TRUE(ParseArguments({"import", "--account", "2", "--dry-run", "--debit", "Soll",
                              "--delimiter", "tab", "--date-format", "DD.MM.YYYY", "jan.csv"},
                             &o, &error))
      << error;
  EXPECT_EQ(o.verbs.verb, cli::VerbOptions::Verb::kImport);
  EXPECT_EQ(o.verbs.import.account, 2);
  EXPECT_EQ(o.verbs.import.file, "jan.csv");
  EXPECT_TRUE(o.verbs.import.dry_run);
  EXPECT_EQ(o.verbs.import.columns.debit, "Soll");
  // The word "tab" on the command line has to arrive as the one character, since a delimiter is a
  // single char.
  EXPECT_EQ(o.verbs.import.columns.delimiter, '\t');
  EXPECT_EQ(o.verbs.import.values.date_pattern, "DD.MM.YYYY");
  // A date pattern without a year is refused. This call reuses o, so the import values are checked
  // before it.
  EXPECT_FALSE(ParseArguments({"import", "--account", "2", "--date-format", "DD.MM", "a.csv"},
                              &o, &error));

  AppOptions e;
  ASSERT_TRUE(ParseArguments({"export", "--csv", "out", "--journal", "books.journal"}, &e, &error));
  EXPECT_EQ(e.verbs.exports.csv_dir, "out");
  EXPECT_EQ(e.verbs.exports.journal_file, "books.journal");

  const std::string usage = UsageText();
  for (const char* word : {"import", "export", "check", "--data-dir", "--backup-dir", "--version"})
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  AppOptions h;
  ASSERT_TRUE(ParseArguments({"check", "--help"}, &h, &error));
  EXPECT_NE(h.help_text.find("--repair"), std::string::npos) << h.help_text;
  // The program's --help takes a topic; the verbs keep their own --help.
  AppOptions keys;
  ASSERT_TRUE(ParseArguments({"--help", "keys"}, &keys, &error));
  // The keys topic replaces the usage text instead of being added to it.
  EXPECT_EQ(keys.help_text.find("Usage"), std::string::npos) << keys.help_text;
  for (const char* row : {"Alt-D", "Deposit", "Ins", "Esc, Ctrl-Esc, F7", "Grey+"})
    EXPECT_NE(keys.help_text.find(row), std::string::npos) << row;
  AppOptions verb;
  ASSERT_TRUE(ParseArguments({"import", "--help"}, &verb, &error));
  EXPECT_NE(verb.help_text.find("--account"), std::string::npos) << verb.help_text;
}

TEST(AppTest, AVerbsHelpAndAWrongVerbLineLeadToTheVerbsOwnOptions) {
  struct Case {
    std::vector<std::string> args;
    const char* help;  // the help that tells more, when the line is refused
  } cases[] = {
      {{"import", "--account", "100", "jan.ofx"}, "di2000 import --help"},
      {{"--data-dir", "/books", "export"}, "di2000 export --help"},
      {{"check", "--fix"}, "di2000 check --help"},
      {{"--backup"}, "di2000 --help"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    AppOptions o;
    std::string error;
    EXPECT_FALSE(ParseArguments(c.args, &o, &error));
    // The verb decides the hint even when a program option stands before it: "--data-dir /books
    // export" leads to the help of export. With no verb on the line, as in "--backup", the hint is
    // the program's own help.
    EXPECT_EQ(o.help_hint, c.help);
  }
  for (const char* v : {"import", "export", "check"}) {
    SCOPED_TRACE(v);
    AppOptions o;
    std::string error;
    ASSERT_TRUE(ParseArguments({v, "--help"}, &o, &error));
    EXPECT_NE(o.help_text.find("--data-dir DIR"), std::string::npos) << o.help_text;
    // The operand must not be named twice in a row in a verb's help.
    EXPECT_EQ(o.help_text.find("FILE FILE"), std::string::npos) << o.help_text;
  }
}

struct PlaceCase {
  const char* data_dir;
  const char* backup_dir;
  // Null and "" both count as no choice, and the backup then goes to "backup" below the data
  // directory.
  const char* backup_env;
  const char* want_data;
  const char* want_backup;
};

TEST(AppTest, DirectoriesAreMadeAbsoluteAndTheBackupHasADefault) {
  // The option wins over backup_env, which wins over the default. Relative paths start from the
  // start directory, not the data directory: "../usb" from /home/u gives /home/usb, where
  // /home/u/books would have given /home/u/usb. A trailing slash is dropped.
  const PlaceCase cases[] = {
      {"", "", nullptr, "/home/u", "/home/u/backup"},
      {"books", "", nullptr, "/home/u/books", "/home/u/books/backup"},
      {"/srv/books/", "", "", "/srv/books", "/srv/books/backup"},
      {"books", "", "/mnt/usb", "/home/u/books", "/mnt/usb"},
      {"books", "../usb", "/mnt/usb", "/home/u/books", "/home/usb"},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.data_dir);
    AppOptions o;
    o.data_dir = c.data_dir;
    o.backup_dir = c.backup_dir;
    const app::Settings s = ResolveSettings(o, "/home/u", c.backup_env, "/opt/qp/bin");
    EXPECT_EQ(s.data_dir, c.want_data);
    EXPECT_EQ(s.backup_dir, c.want_backup);
    EXPECT_EQ(s.program_dir, "/opt/qp/bin");
    EXPECT_EQ(s.start_dir, "/home/u");  // kept: the program then moves to the data directory
  }
}

// The line told on standard error at the end of a run that did not end well.
TEST(AppTest, ARunThatMetAFailureSaysSoInOneLine) {
  // Both environments are declared outside the block because the program holds a pointer to fault,
  // and fault one to posix; the program is therefore destroyed first.
  data::PosixEnv posix;
  testing::FaultEnv fault(&posix);
  {
    testing::HeadlessProgram hp(testing::Storage::kOnDisk, &fault);
    data::DataDir& dir = hp.p.ledger.dir();
    EXPECT_EQ(RunFailureLine(dir, data::Status::Ok()), "");
    // The status of the close is reported even though the directory itself has met no failure yet.
    EXPECT_EQ(RunFailureLine(dir, data::Status(data::Code::kWriteFailed, "BAL.key")),
              "closing the data files: DISK WRITE FAILED (BAL.key)");
    // Armed only after the program is set up, so that the write that fails belongs to the Add
    // below.
    fault.FailWrite(1);
    hp.p.ledger.ACCTS.Clear();
    hp.p.ledger.AC.ACTNO = 1;
    ASSERT_EQ(hp.p.ledger.ACCTS.Add().code(), data::Code::kWriteFailed);
    // The close is passed as Ok, so the text can only come from the failure the directory
    // remembers.
    const std::string line = RunFailureLine(dir, data::Status::Ok());
    // rfind with position 0 tests for a prefix; what follows it is left open.
    EXPECT_EQ(line.rfind("a write to the data files failed during this run: DISK WRITE FAILED", 0),
              0u)
        << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
  }
  {
    testing::HeadlessProgram hp(testing::Storage::kOnDisk);
    data::DataDir& dir = hp.p.ledger.dir();
    // A handler that does nothing lets GetKey come back with its code.
    dir.SetFailureHandler([](const std::string&, const data::Status&) {});
    // Closed before the removal, so that the next read has to open the file again; on POSIX a
    // handle still open would go on reading the removed file.
    ASSERT_TRUE(hp.p.ledger.BAL.Close().ok());
    std::filesystem::remove(hp.dir + "/BAL.dat");  // gone while the program runs
    hp.p.ledger.BAL.Clear();
    EXPECT_EQ(hp.p.ledger.BAL.GetKey(data::BA_BY_ACTNO).code(), data::Code::kFileNotFound);
    const std::string line = RunFailureLine(dir, data::Status::Ok());
    EXPECT_EQ(line.rfind("stopped at File Error: BAL: FILE NOT FOUND (", 0), 0u) << line;
  }
}

}  // namespace
}  // namespace qp::shell
