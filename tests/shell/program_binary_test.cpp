// The built program on a pseudo-terminal: it starts on an empty data directory,
// signs on, reaches the main screen and goes all the way out. Every wait is bounded,
// and the program is killed if it is still there at the end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/headless_program.h"
#include "testing/temp_dir.h"

namespace qp::shell {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStepSeconds = 20;  // generous: the program runs under the sanitizers

class ProgramOnPty {
 public:
  ProgramOnPty(const std::string& binary, const std::string& data_dir) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    pid_ = forkpty(&fd_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      unsetenv("NO_COLOR");
      execl(binary.c_str(), binary.c_str(), "--data-dir", data_dir.c_str(), nullptr);
      _exit(127);
    }
  }
  ~ProgramOnPty() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  bool started() const { return pid_ > 0; }

  // Reads output until `text` has shown since the last call; false at the deadline.
  bool WaitFor(const std::string& text, int seconds = kStepSeconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      const size_t at = out_.find(text, seen_);
      if (at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      if (!ReadSome(deadline)) return false;
    }
  }
  void Signal(int signo) { kill(pid_, signo); }
  void Send(const std::string& bytes) {
    ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Waits for the program to end; its exit status, or -1 at the deadline.
  int WaitExit() {
    const auto deadline = Clock::now() + std::chrono::seconds(kStepSeconds);
    while (Clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      ReadSome(Clock::now() + std::chrono::milliseconds(50));  // keep the terminal drained
    }
    return -1;
  }
  // Sends `bytes` until `text` shows, at most `tries` times (a key that leaves one
  // screen may land on another that wants the same key again).
  bool SendUntil(const std::string& bytes, const std::string& text, int tries) {
    for (int i = 0; i < tries; ++i) {
      Send(bytes);
      if (WaitFor(text, 1)) return true;
    }
    return false;
  }
  const std::string& output() const { return out_; }

 private:
  bool ReadSome(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return Clock::now() < deadline;
    char buf[4096];
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) return false;  // the program closed the terminal
    out_.append(buf, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  bool ended_ = false;
  std::string out_;
  size_t seen_ = 0;
};

// The built program in a data directory of its own, removed afterwards.
class ProgramBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fs::exists(binary)) << binary << " is not built"; }
  const std::string binary = std::string(QP_BINARY_DIR) + "/bin/di2000";
  const testing::TempDir temp_;
  const std::string dir = temp_.path();
};

TEST_F(ProgramBinaryTest, SignsOnReachesTheMainScreenAndGoesOutByWayOfTheBackupReminder) {
  {
    // One account, so that the main screen has postings to show.
    testing::HeadlessProgram seed(dir);
    seed.p.ledger.AC.ACTNO = 1;
    seed.p.ledger.AC.ACCTNAME = "Household";
    ASSERT_TRUE(seed.p.ledger.ACCTS.Add().ok());
    seed.p.ledger.BA.ACTNO = 1;
    ASSERT_TRUE(seed.p.ledger.BAL.Add().ok());
  }
  {
    ProgramOnPty run(binary, dir);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.WaitFor("Password")) << run.output();
    run.Send("\r");  // no password yet: Enter signs on
    ASSERT_TRUE(run.WaitFor("Sys ID")) << run.output();
    run.Send("1\r");  // the account to work on
    // The main screen's command words ("System_setup" after its red hot letter).
    ASSERT_TRUE(run.WaitFor("ystem_setup")) << run.output();
    // F7 leaves the main screen for the sign-on, and the sign-on for the question.
    ASSERT_TRUE(run.SendUntil("\x1b[18~", "Caution", 8)) << run.output();
    run.Send("\r");  // "Yes."
    ASSERT_TRUE(run.WaitFor("backup")) << run.output();
    run.Send("n\r");  // no backup yet: back to the sign-on
    ASSERT_TRUE(run.WaitFor("Please backup then ESC to Exit")) << run.output();
    ASSERT_TRUE(run.WaitFor("Password")) << run.output();
    run.Send("\x1b[18~");  // leaving the sign-on now ends the program at once
    EXPECT_EQ(run.WaitExit(), 0) << run.output();
  }
  EXPECT_TRUE(fs::exists(dir + "/POSTIT.dat"));
}

TEST_F(ProgramBinaryTest, ADataFileShortenedWhileInUseStopsTheRunAndWritesNothingMore) {
  {
    testing::HeadlessProgram seed(dir);
    data::Ledger& L = seed.p.ledger;
    L.AC.ACTNO = 1;
    L.AC.ACCTNAME = "Household";
    ASSERT_TRUE(L.ACCTS.Add().ok());
    L.BA.ACTNO = 1;
    ASSERT_TRUE(L.BAL.Add().ok());
    ASSERT_TRUE(L.Begin().ok());
    for (int i = 1; i <= 200; ++i) {  // postings over several pages of POSTIT.dat
      L.POSTIT.Clear();
      L.PO.ACTNO = 1;
      L.PO.POSTDATE = 33000 + i;
      L.PO.FROM = "Wages";
      L.PO.AMTPOST = 1;
      ASSERT_TRUE(L.POSTIT.Add().ok());
    }
    ASSERT_TRUE(L.Commit().ok());
  }
  const std::string postit = dir + "/POSTIT.dat";
  {
    ProgramOnPty run(binary, dir);
    ASSERT_TRUE(run.WaitFor("Password")) << run.output();
    run.Send("\r");
    ASSERT_TRUE(run.WaitFor("Sys ID")) << run.output();
    run.Send("1\r");
    ASSERT_TRUE(run.WaitFor("ystem_setup")) << run.output();
    // Another program cuts the file down to its header while the program has it open.
    ASSERT_EQ(truncate(postit.c_str(), 4096), 0);
    run.Send("\x1b[A");  // Up: the posting above the bar is read
    ASSERT_TRUE(run.WaitFor("File Error: POSTIT: FILE SHORTENED BY ANOTHER PROGRAM"))
        << run.output();
    run.Send("\r");  // Enter cannot get past it: the program stays
    EXPECT_FALSE(run.WaitFor("\x1b[?1049l", 1)) << run.output();
    run.Send("\x1b");
    EXPECT_EQ(run.WaitExit(), 1) << run.output();
    const std::string& out = run.output();
    const size_t left = out.rfind("\x1b[?1049l");  // the alternate screen left
    ASSERT_NE(left, std::string::npos);
    EXPECT_NE(out.find("\x1b[?1000l"), std::string::npos);  // mouse reports off
    EXPECT_NE(
        out.find("di2000: stopped at File Error: POSTIT: FILE SHORTENED BY ANOTHER PROGRAM", left),
        std::string::npos)
        << out.substr(left);
  }
  EXPECT_EQ(fs::file_size(postit), 4096u);  // nothing more was written to it
}

TEST_F(ProgramBinaryTest, ASecondCopyOnTheSameDataStopsInTheStopBox) {
  {
    ProgramOnPty first(binary, dir);
    ASSERT_TRUE(first.WaitFor("Password")) << first.output();
    ProgramOnPty second(binary, dir);
    ASSERT_TRUE(second.WaitFor("File Error: POSTIT: SHARING VIOLATION")) << second.output();
    second.Send("\x1b");
    EXPECT_EQ(second.WaitExit(), 1) << second.output();
    first.Signal(SIGHUP);
    first.WaitExit();
  }
}

TEST_F(ProgramBinaryTest, AJournalHeldByAnotherProgramIsNamedInTheStopBox) {
  { testing::HeadlessProgram seed(dir); }
  data::PosixEnv env;
  std::unique_ptr<data::File> journal;
  ASSERT_TRUE(env.Open(dir + "/JOURNAL.wal", data::OpenMode::kReadOnly, &journal).ok());
  ASSERT_TRUE(journal->LockExclusive().ok());
  ProgramOnPty run(binary, dir);
  ASSERT_TRUE(run.WaitFor("File Error: JOURNAL: SHARING VIOLATION")) << run.output();
  run.Send("\x1b");
  EXPECT_EQ(run.WaitExit(), 1) << run.output();
}

TEST_F(ProgramBinaryTest, HangUpEndsTheRunAndGivesTheTerminalBack) {
  {
    ProgramOnPty run(binary, dir);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.WaitFor("Password")) << run.output();
    run.Signal(SIGHUP);
    EXPECT_EQ(run.WaitExit(), 128 + SIGHUP) << run.output();
    EXPECT_TRUE(run.WaitFor("\x1b[?1049l", 0));  // the alternate screen left
  }
  // The report file made for the run goes with it.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_NE(entry.path().extension(), ".TMP") << entry.path();
}

// A report being handed on when a termination signal comes: the report file goes,
// and the terminal is given back.
TEST_F(ProgramBinaryTest, ATerminationDuringAReportTakesItsFileAway) {
  {
    testing::HeadlessProgram seed(dir);
    seed.p.ledger.AC.ACTNO = 1;
    seed.p.ledger.AC.ACCTNAME = "Household";
    ASSERT_TRUE(seed.p.ledger.ACCTS.Add().ok());
    seed.p.ledger.BA.ACTNO = 1;
    ASSERT_TRUE(seed.p.ledger.BAL.Add().ok());
  }
  ProgramOnPty run(binary, dir);
  ASSERT_TRUE(run.WaitFor("Password")) << run.output();
  run.Send("\r");
  ASSERT_TRUE(run.WaitFor("Sys ID")) << run.output();
  run.Send("1\r");
  ASSERT_TRUE(run.WaitFor("ystem_setup")) << run.output();
  run.Send("\x1br");  // Alt-R: the reports menu
  ASSERT_TRUE(run.WaitFor("ccounts Reports Sub Menu")) << run.output();
  run.Send("a");
  ASSERT_TRUE(run.WaitFor("isting of account balances")) << run.output();
  run.Send("1");  // the balances, built and handed on
  // The finished report: a page of it in the report file while it is handed on.
  std::vector<std::string> reports;
  for (int tries = 0; reports.empty() && tries < kStepSeconds; ++tries) {
    run.WaitFor("\x01", 1);  // reads what the program shows for a second
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".TMP" && fs::file_size(entry.path()) > 100)
        reports.push_back(entry.path());
  }
  ASSERT_EQ(reports.size(), 1u) << run.output();
  run.Signal(SIGTERM);
  EXPECT_EQ(run.WaitExit(), 128 + SIGTERM) << run.output();
  EXPECT_NE(run.output().rfind("\x1b[?1049l"), std::string::npos);  // the alternate screen left
  EXPECT_FALSE(fs::exists(reports[0]));
}

}  // namespace
}  // namespace qp::shell
