// The built program with a verb: main hands the command line to the verb, which
// prints and ends with its exit code.

#include <gtest/gtest.h>

#include "cli/cli_fixture.h"

namespace qp::cli {
namespace {

struct Ran {
  int code = -1;
  std::string out;
};

Ran RunProgram(std::vector<std::string> args) {
  args.insert(args.begin(), std::string(QP_BINARY_DIR) + "/bin/di2000");
  Ran r;
  r.code = RunCommand(args, &r.out);
  return r;
}

TEST(VerbsBinaryTest, TheProgramRunsAVerbOnTheDataDirectoryWithItsExitCode) {
  ASSERT_TRUE(std::filesystem::exists(std::string(QP_BINARY_DIR) + "/bin/di2000"));
  VerbFixture f;
  f.MakeHousehold();
  Ran r = RunProgram({"--data-dir", f.dir, "check"});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("All is well"), std::string::npos) << r.out;

  r = RunProgram({"import", "--data-dir", f.dir, "--account", "1", StatementPath("bank.qif")});
  EXPECT_EQ(r.code, 1) << r.out;  // its February 30th
  EXPECT_NE(r.out.find("bank.qif line 24"), std::string::npos) << r.out;

  r = RunProgram({"--help"});
  EXPECT_EQ(r.code, 0);
  for (const char* verb : {"import", "export", "check"})
    EXPECT_NE(r.out.find(verb), std::string::npos) << r.out;
  r = RunProgram({"export", "--help"});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("--journal"), std::string::npos) << r.out;
  r = RunProgram({"import", "--account", "1"});
  EXPECT_EQ(r.code, 2) << r.out;  // no file
}

}  // namespace
}  // namespace qp::cli
