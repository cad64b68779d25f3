// The backup screen and the copying of the data files into the backup folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/journal.h"
#include "shell/setup.h"
#include "testing/fault_env.h"
#include "testing/headless_program.h"

namespace qp::shell {
namespace {

using namespace ui::key;
namespace fsys = std::filesystem;

std::string Contents(const fsys::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void Write(const fsys::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// A step in the journal that the backup must checkpoint before it copies.
void AddName(testing::HeadlessProgram& hp, const char* name) {
  hp.p.ledger.FN.FNAME = name;
  ASSERT_TRUE(hp.p.ledger.FNAM.Add().ok());
}

TEST(BackupTest, OnlyACapitalYStartsIt) {
  testing::HeadlessProgram hp(testing::Storage::kOnDisk);
  hp.settings.backup_dir = hp.dir + "/a/long/way/down/to/the/folder/of/the/copies";
  hp.term.Key(kEnter).Key(kEnter).Type("y").Key(kEnter);
  EXPECT_FALSE(hp.Run(BackupForm));
  EXPECT_EQ(hp.speaker.beeps().size(), 2u);  // the blank answer and the "y"
  EXPECT_EQ(hp.term.Text(15, 48, 30), "Type Y to back up, F7 to leave") << hp.term.Dump();
  EXPECT_EQ(hp.p.variables.BackupAnswer, "");
  EXPECT_FALSE(fsys::exists(hp.settings.backup_dir));
  EXPECT_EQ(hp.term.Text(6, 51, 22), "Ready to backup? Y=Yes");
  const std::string& folder = hp.settings.backup_dir;  // too long: its end is shown
  EXPECT_EQ(hp.term.Text(5, 47, 34), "..." + folder.substr(folder.size() - 31));
  // The folder is named, not a diskette drive, and nothing says other files go.
  int row = 0, col = 0;
  for (const char* gone : {"Drive A:", "erased"})
    EXPECT_FALSE(hp.term.Find(gone, &row, &col)) << gone << "\n" << hp.term.Dump();
  EXPECT_TRUE(hp.term.Find("other", &row, &col));
  EXPECT_TRUE(hp.term.Find("files there are left alone.", &row, &col));
}

TEST(BackupTest, YCopiesTheNineDataFilesAndLeavesEverythingElse) {
  testing::HeadlessProgram hp(testing::Storage::kOnDisk);
  AddName(hp, "Smith");
  Write(fsys::path(hp.dir) / "extra.dat", "another program's, beside ours");
  Write(fsys::path(hp.dir) / "IMPORTS.dat", "the ids of imported statement lines");
  const fsys::path target = hp.settings.backup_dir;
  fsys::create_directories(target / "keep.dat");
  Write(target / "POSTIT.dat", "an old copy");
  const std::pair<const char*, const char*> others[] = {{"OLD.DAT", "a data file no longer kept"},
                                                        {"savegame.dat", "another program's"},
                                                        {"Notes.DAT", "another program's too"},
                                                        {"notes.txt", "not ours"}};
  for (auto [name, text] : others) Write(target / name, text);
  Write(target / "keep.dat" / "inner.dat", "not ours either");
  // A link where a copy is made first: removed, never written through.
  Write(target / "linked.txt", "behind a link");
  fsys::create_symlink("linked.txt", target / "ACCTS.dat.copying");

  const fsys::path journal = fsys::path(hp.dir) / data::kJournalName;
  // Committed steps in the journal's care only, until a checkpoint.
  auto steps_in_journal = [&] {
    std::unique_ptr<data::File> f;
    data::ByteBuffer bytes;
    uint64_t salt = 0;
    data::JournalKind kind;
    std::vector<data::JournalFrame> frames;
    if (data::PosixEnv().Open(journal.string(), data::OpenMode::kReadOnly, &f).ok())
      (void)data::ReadJournal(f.get(), &kind, &salt, &bytes, &frames);
    return frames.size();
  };
  ASSERT_GT(steps_in_journal(), 0u);  // the name is still only in the journal's care

  hp.term.Key(kEnter).Type("Y").Key(kEnter);
  EXPECT_TRUE(hp.Run(BackupForm));
  EXPECT_EQ(hp.p.variables.BackupAnswer, "Y");
  EXPECT_EQ(steps_in_journal(), 0u);  // checkpointed before the copies were made

  for (int n = 1; n <= data::Ledger::kFileCount; ++n) {
    const std::string name = hp.p.ledger.File(n).def().name + ".dat";
    EXPECT_EQ(Contents(target / name), Contents(fsys::path(hp.dir) / name)) << name;
  }
  EXPECT_EQ(Contents(target / "IMPORTS.dat"), "the ids of imported statement lines");
  EXPECT_FALSE(fsys::exists(target / "extra.dat"));
  for (auto [name, text] : others) EXPECT_EQ(Contents(target / name), text) << name;
  EXPECT_EQ(Contents(target / "keep.dat" / "inner.dat"), "not ours either");
  EXPECT_EQ(Contents(target / "linked.txt"), "behind a link");
  int in_target = 0;
  for (const auto& e : fsys::directory_iterator(target)) in_target += !e.is_directory();
  EXPECT_EQ(in_target, 15);  // the ten copies and the five others: no copy left half-way

  // The copy opens as a data directory with the name in it.
  EXPECT_TRUE(hp.p.ledger.CloseAll().ok());
  testing::HeadlessProgram restored(target.string());
  ASSERT_TRUE(restored.p.ledger.FNAM.SetRecordOrder().ok());
  ASSERT_TRUE(restored.p.ledger.FNAM.Next().ok());
  EXPECT_EQ(restored.p.ledger.FN.FNAME.str(), "Smith");
}

TEST(BackupTest, AFailedBackupSaysWhyAndLeavesTheAnswerAlone) {
  struct Case {
    const char* what;
    const char* shown;  // part of the message shown
    bool had_copy;      // the target holds a copy made before
    std::function<void(testing::HeadlessProgram&, testing::FaultEnv&)> arrange;
  };
  const Case cases[] = {
      {"the data folder as target", "The backup folder is the data folder", false,
       [](testing::HeadlessProgram& hp, testing::FaultEnv&) {
         hp.settings.backup_dir = hp.dir + "/.";
       }},
      {"a folder below a plain file", "/plain is not a folder", false,
       [](testing::HeadlessProgram& hp, testing::FaultEnv&) {
         Write(hp.dir + "/plain", "a file, not a folder");
         hp.settings.backup_dir = hp.dir + "/plain/backup";
       }},
      {"a copy that cannot be written", ".dat: DISK WRITE FAILED", true,
       [](testing::HeadlessProgram& hp, testing::FaultEnv& fault) {
         ASSERT_TRUE(hp.p.ledger.dir().Checkpoint().ok());
         fsys::create_directories(hp.settings.backup_dir);
         Write(hp.settings.backup_dir + "/POSTIT.dat", "the last good copy");
         fault.FailWrite(1);
       }},
  };
  for (const Case& c : cases) {
    data::PosixEnv posix;
    testing::FaultEnv fault(&posix);
    testing::HeadlessProgram hp(testing::Storage::kOnDisk, &fault);
    AddName(hp, "Smith");
    c.arrange(hp, fault);
    const std::string before = Contents(hp.dir + "/FNAM.dat");
    hp.term.Key(kEnter).Type("Y").Key(kEnter);
    EXPECT_FALSE(hp.Run(BackupForm)) << c.what;  // waits on the message
    int row = 0, col = 0;
    EXPECT_TRUE(hp.term.Find("Backup failed", &row, &col)) << c.what << "\n" << hp.term.Dump();
    EXPECT_TRUE(hp.term.Find(c.shown, &row, &col)) << c.what << "\n" << hp.term.Dump();
    EXPECT_EQ(hp.p.variables.BackupAnswer, "") << c.what;
    EXPECT_EQ(Contents(hp.dir + "/FNAM.dat"), before) << c.what;
    if (c.had_copy) {
      EXPECT_EQ(Contents(hp.settings.backup_dir + "/POSTIT.dat"), "the last good copy") << c.what;
    }
  }
}

}  // namespace
}  // namespace qp::shell
