// A posting program killed at random moments: every acknowledged step survives, no step
// is half there, and the balance always equals the opening balance plus the postings.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "ledger_scenario.h"

namespace qp::data {
namespace {

using testing::Books;
using testing::GetNum;

int OnePosting(int32_t) {
  return 1;
}

// The child: posts steps until it is killed, writing each acknowledged step number.
[[noreturn]] void PostForever(const std::string& path, int ack_fd) {
  PosixEnv env;
  Books b;
  if (!testing::OpenBooks(&env, path, &b).ok()) _exit(2);
  b.bal->Clear();
  if (!b.bal->Set(0).ok() || !b.bal->Next().ok()) _exit(3);
  for (int32_t step = GetNum<int32_t>(*b.bal, 2) + 1;; ++step) {
    if (!testing::PostStep(b, step, 1).ok()) _exit(4);
    if (write(ack_fd, &step, sizeof step) != sizeof step) _exit(5);
  }
}

TEST(CrashTest, KilledPostingProgramLeavesWholeSteps) {
  testing::TempDir tmp;
  std::mt19937 rng(2024);
  int32_t acked = 0;
  for (int kill = 0; kill < 300; ++kill) {
    int ack[2];
    ASSERT_EQ(pipe(ack), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ack[0]);
      PostForever(tmp.path(), ack[1]);
    }
    close(ack[1]);
    usleep(rng() % 4000);
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << WEXITSTATUS(status);
    int32_t step = 0;
    while (read(ack[0], &step, sizeof step) == sizeof step) acked = std::max(acked, step);
    close(ack[0]);

    PosixEnv env;
    Books b;
    Status s = testing::OpenBooks(&env, tmp.path(), &b);
    ASSERT_TRUE(s.ok()) << "after kill " << kill << ": " << s.ToString();
    int32_t last = 0;
    testing::CheckBooks(b, OnePosting, &last);
    ASSERT_GE(last, acked) << "after kill " << kill;
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(acked, 300);  // the children did get work done between the kills
}

}  // namespace
}  // namespace qp::data
