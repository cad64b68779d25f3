// What the program makes on disk is its owner's alone: other users of the machine can
// read neither the books nor the password hash, whatever the umask lets through.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "shell/backup_copy.h"
#include "shell/start_up.h"
#include "shell_fixture.h"

namespace qp::shell {
namespace {

using namespace ui::key;
namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Every file directly in `dir` with its mode, for failure messages.
void ExpectFilesMode(const fs::path& dir, mode_t mode, int* count) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    ++*count;
    EXPECT_EQ(ModeOf(e.path()), mode) << e.path();
  }
}

TEST(FileModesTest, FilesAndFoldersTheProgramMakesAreTheOwnersOnly) {
  const mode_t umask_before = ::umask(022);
  {
    ShellRun t(testing::Storage::kOnDisk);  // a first start on an empty folder
    mode_t report_mode = 0;
    t.main_screen = [&](app::Program& p) {
      report_mode = ModeOf(fs::path(t.hp.dir) / p.variables.TempFileName);
      p.ledger.ACCTS.Clear();
      p.ledger.AC.ACTNO = 1;
      EXPECT_TRUE(p.ledger.ACCTS.Add().ok());  // a step through the journal
    };
    t.hp.term.Key(kEnter).Key(kF7).Key(kEnter).Type("x").Key(kEnter);
    EXPECT_TRUE(t.hp.Run([&t](app::Program& p) { t.Session(p); }));
    EXPECT_EQ(report_mode, 0600u);

    const fs::path target = fs::path(t.hp.dir) / "copies" / "today";
    ASSERT_TRUE(BackUpDataFiles(t.hp.p.ledger, t.hp.p.file_system, target.string()).ok());
    ASSERT_TRUE(t.hp.p.ledger.CloseAll().ok());  // the key files are written at the close
    EXPECT_EQ(ModeOf(target.parent_path()), 0700u);
    EXPECT_EQ(ModeOf(target), 0700u);
    int in_data = 0, in_backup = 0;
    ExpectFilesMode(t.hp.dir, 0600, &in_data);
    ExpectFilesMode(target, 0600, &in_backup);
    EXPECT_EQ(in_data, 9 + 9 + 1);  // data files, key files, journal
    EXPECT_EQ(in_backup, 9);
  }
  ::umask(umask_before);
}

}  // namespace
}  // namespace qp::shell
