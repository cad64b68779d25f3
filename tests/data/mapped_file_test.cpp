// A data file shortened by another program while it is open (the lock is only
// advisory): the next read of the lost part of the mapped file gives "FILE SHORTENED BY
// ANOTHER PROGRAM" instead of ending the process with SIGBUS, and nothing more is
// written, neither to the file nor to the journal. Run in a child process on the real
// disk, so that a crash shows as the child's end and not as this test program's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/data_dir.h"
#include "data/record_file.h"
#include "engine_fixture.h"

namespace qp::data {
namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads a record from the lost part and tries a change; says on stderr what it got and
// returns 0 when everything went as it should, else the number of the step that failed.
int ShortenUnderTheOpenFile(const std::string& path) {
  PosixEnv env;
  {
    std::unique_ptr<DataDir> dir;
    if (!DataDir::Open(&env, path, &dir).ok()) return 10;
    RecordFile f(dir.get(), testing::PostingDef());
    if (!f.Create().ok()) return 11;
    for (int i = 1; i <= 300; ++i) {  // 300 slots of 55 bytes: five pages past the header
      f.Clear();
      testing::SetNum<int32_t>(f, 1, i);
      if (!f.Add().ok()) return 12;
    }
  }
  std::unique_ptr<DataDir> dir;
  if (!DataDir::Open(&env, path, &dir).ok()) return 13;
  std::string reported;
  dir->SetFailureHandler([&](const std::string& file, const Status& s) {
    if (reported.empty()) reported = file + ": " + s.text();
  });
  auto f = std::make_unique<RecordFile>(dir.get(), testing::PostingDef());
  if (!f->Open().ok() || !f->Get(250).ok()) return 14;  // open and mapped
  const std::string journal = Contents(path + "/JOURNAL.wal");
  if (truncate((path + "/POSTS.dat").c_str(), 4096) != 0) return 15;

  const Status read = f->Get(250);
  f->Clear();
  testing::SetNum<int32_t>(*f, 1, 999);
  const Status added = f->Add();
  f.reset();
  dir.reset();
  std::fprintf(stderr, "reported %s; read %d; added %d\n", reported.c_str(), read.number(),
               added.number());
  if (read.code() != Code::kFileShortened || added.ok()) return 16;
  if (fs::file_size(path + "/POSTS.dat") != 4096) return 17;  // nothing written back
  if (Contents(path + "/JOURNAL.wal") != journal) return 18;  // nor into the journal
  return 0;
}

TEST(MappedFileTest, AFileShortenedUnderTheProgramIsReportedNotACrash) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int code = 0;
        {
          const testing::TempDir dir;  // the child's own, removed before it exits
          code = ShortenUnderTheOpenFile(dir.path());
        }
        _exit(code);
      },
      ::testing::ExitedWithCode(0),
      "reported POSTS: FILE SHORTENED BY ANOTHER PROGRAM; read 92; added (90|92)");
}

}  // namespace
}  // namespace qp::data
