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
// exits 0 when everything went as it should.
[[noreturn]] void ShortenUnderTheOpenFile(const std::string& path) {
  PosixEnv env;
  {
    std::unique_ptr<DataDir> dir;
    if (!DataDir::Open(&env, path, &dir).ok()) _exit(10);
    RecordFile f(dir.get(), testing::PostingDef());
    if (!f.Create().ok()) _exit(11);
    for (int i = 1; i <= 300; ++i) {  // 300 slots of 55 bytes: five pages past the header
      f.Clear();
      testing::SetNum<int32_t>(f, 1, i);
      if (!f.Add().ok()) _exit(12);
    }
  }
  std::unique_ptr<DataDir> dir;
  if (!DataDir::Open(&env, path, &dir).ok()) _exit(13);
  std::string reported;
  dir->SetFailureHandler([&](const std::string& file, const Status& s) {
    if (reported.empty()) reported = file + ": " + s.text();
  });
  auto f = std::make_unique<RecordFile>(dir.get(), testing::PostingDef());
  if (!f->Open().ok() || !f->Get(250).ok()) _exit(14);  // open and mapped
  const std::string journal = Contents(path + "/JOURNAL.wal");
  if (truncate((path + "/POSTS.dat").c_str(), 4096) != 0) _exit(15);

  const Status read = f->Get(250);
  f->Clear();
  testing::SetNum<int32_t>(*f, 1, 999);
  const Status added = f->Add();
  f.reset();
  dir.reset();
  std::fprintf(stderr, "reported %s; read %d; added %d\n", reported.c_str(), read.number(),
               added.number());
  if (read.code() != Code::kFileShortened || added.ok()) _exit(16);
  if (fs::file_size(path + "/POSTS.dat") != 4096) _exit(17);  // nothing written back
  if (Contents(path + "/JOURNAL.wal") != journal) _exit(18);  // nor into the journal
  _exit(0);
}

TEST(MappedFileTest, AFileShortenedUnderTheProgramIsReportedNotACrash) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  char pattern[] = "/tmp/qp_mapped_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = pattern;
  EXPECT_EXIT(ShortenUnderTheOpenFile(path), ::testing::ExitedWithCode(0),
              "reported POSTS: FILE SHORTENED BY ANOTHER PROGRAM; read 92; added (90|92)");
  fs::remove_all(path);
}

}  // namespace
}  // namespace qp::data
