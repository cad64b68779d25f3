// The two file systems the ledger runs on, held to one contract: the disk's (PosixEnv)
// and the tests' in memory (MemoryEnv), which must answer every call as the disk does.

#include "data/env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "testing/memory_env.h"
#include "testing/temp_dir.h"

namespace qp::data {
namespace {

// Runs `check` on a PosixEnv over a fresh folder and on a MemoryEnv, with the folder.
template <class Check>
void OnBoth(Check check) {
  {
    SCOPED_TRACE("disk");
    qp::testing::TempDir dir;
    PosixEnv env;
    // A failed ASSERT inside check returns from check alone, so the memory run still follows a
    // failure on disk.
    check(env, dir.path());
  }
  {
    SCOPED_TRACE("memory");
    qp::testing::MemoryEnv env;
    // The temporary folder on disk is already there; here it has to be made first, because
    // creating a file in a missing folder answers kFileNotFound.
    env.MakeDirectories("/books");
    check(env, std::string("/books"));
  }
}

TEST(EnvTest, FilesAreMadeReadWrittenShortenedAndLocked) {
  OnBoth([](Env& env, const std::string& dir) {
    const std::string path = JoinPath(dir, "BAL.dat");
    std::unique_ptr<File> f, g;
    // kReadWrite does not create a missing file, and kCreateNew in the next call does not create
    // missing folders.
    EXPECT_EQ(env.Open(path, OpenMode::kReadWrite, &f).code(), Code::kFileNotFound);
    EXPECT_EQ(env.Open(dir + "/none/BAL.dat", OpenMode::kCreateNew, &f).code(),
              Code::kFileNotFound);
    ASSERT_TRUE(env.Open(path, OpenMode::kCreateNew, &f).ok());
    // kCreateNew refuses a name that is taken; kCreateTruncate at the end of this test accepts it
    // and empties the file.
    EXPECT_EQ(env.Open(path, OpenMode::kCreateNew, &g).code(), Code::kWriteFailed);

    ASSERT_TRUE(f->WriteAt(4, "abcd", 4).ok());  // the gap reads as zeros
    char buf[16] = {};
    size_t got = 0;
    // The file is 8 bytes long, so asking for 16 from offset 2 yields 6. A read cut short by the
    // end of the file is still ok, and got is the way to notice it.
    ASSERT_TRUE(f->ReadAt(2, buf, sizeof buf, &got).ok());
    EXPECT_EQ(std::string(buf, got), std::string("\0\0abcd", 6));
    ASSERT_TRUE(f->Truncate(5).ok());
    uint64_t size = 0;
    ASSERT_TRUE(f->Size(&size).ok());
    EXPECT_EQ(size, 5u);
    EXPECT_TRUE(f->Sync().ok());

    // One open file holds the lock; another waits until it is closed.
    ASSERT_TRUE(env.Open(path, OpenMode::kReadOnly, &g).ok());
    // The lock belongs to the open file, not to the process or the path: f may ask for it again,
    // while g, opened on the same path by the same program, is refused with kSharingViolation.
    ASSERT_TRUE(f->LockExclusive().ok());
    EXPECT_TRUE(f->LockExclusive().ok());
    EXPECT_EQ(g->LockExclusive().code(), Code::kSharingViolation);
    // Destroying the File gives up its lock; there is no separate unlock step here.
    f.reset();
    EXPECT_TRUE(g->LockExclusive().ok());
    g.reset();

    ASSERT_TRUE(env.Open(path, OpenMode::kCreateTruncate, &f).ok());
    ASSERT_TRUE(f->Size(&size).ok());
    EXPECT_EQ(size, 0u);
  });
}

TEST(EnvTest, FoldersListRenamesReplaceAndRemovesTakeAway) {
  OnBoth([](Env& env, const std::string& dir) {
    std::unique_ptr<File> f;
    for (const char* name : {"a", "b"}) {
      ASSERT_TRUE(env.Open(JoinPath(dir, name), OpenMode::kCreateNew, &f).ok());
      // Each file holds its own name as its one byte, which shows after the rename whose content
      // survived.
      ASSERT_TRUE(f->WriteAt(0, name, 1).ok());
    }
    ASSERT_TRUE(env.MakeDirectory(JoinPath(dir, "sub")).ok());
    EXPECT_EQ(env.MakeDirectory(JoinPath(dir, "sub")).code(), Code::kWriteFailed);
    // MakeDirectory makes one level: x does not exist, so x/y cannot be made.
    EXPECT_EQ(env.MakeDirectory(JoinPath(dir, "x/y")).code(), Code::kFileNotFound);
    EXPECT_TRUE(env.IsDirectory(JoinPath(dir, "sub")));
    EXPECT_FALSE(env.IsDirectory(JoinPath(dir, "a")));

    // f still has the old b open from the loop, and the rename must succeed all the same. The name
    // has to be opened again to reach the new content.
    ASSERT_TRUE(env.Rename(JoinPath(dir, "a"), JoinPath(dir, "b")).ok());  // b replaced
    EXPECT_FALSE(env.Exists(JoinPath(dir, "a")));
    ASSERT_TRUE(env.Open(JoinPath(dir, "b"), OpenMode::kReadOnly, &f).ok());
    char c = 0;
    size_t got = 0;
    ASSERT_TRUE(f->ReadAt(0, &c, 1, &got).ok());
    EXPECT_EQ(c, 'a');
    EXPECT_EQ(env.Rename(JoinPath(dir, "a"), JoinPath(dir, "c")).code(), Code::kFileNotFound);

    std::vector<std::string> names;
    ASSERT_TRUE(env.ListDir(dir, &names).ok());
    // A folder listing comes in no fixed order, so it is sorted before the comparison. The names
    // are bare, without the folder's path, and subfolders are among them.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"b", "sub"}));
    EXPECT_EQ(env.ListDir(JoinPath(dir, "none"), &names).code(), Code::kFileNotFound);

    ASSERT_TRUE(env.Remove(JoinPath(dir, "b")).ok());
    EXPECT_EQ(env.Remove(JoinPath(dir, "b")).code(), Code::kFileNotFound);
    EXPECT_TRUE(env.SyncDir(dir).ok());
  });
}

// Not run through OnBoth, as it fixes an answer for MemoryEnv alone: a refused mapping comes back
// as a status, and the caller has to read the bytes instead. The byte written first rules out an
// empty file as the cause.
TEST(EnvTest, AFileInMemoryIsReadNotMapped) {
  qp::testing::MemoryEnv env;
  std::unique_ptr<File> f;
  ASSERT_TRUE(env.Open("/BAL.dat", OpenMode::kCreateNew, &f).ok());
  ASSERT_TRUE(f->WriteAt(0, "x", 1).ok());
  uint8_t* region = nullptr;
  EXPECT_EQ(f->MapPrivate(1, 4096, &region).code(), Code::kReadFailed);
}

}  // namespace
}  // namespace qp::data
