#include "platform/command_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/engine_fixture.h"
#include "fixture/stand_in.h"

namespace qp::platform {
namespace {

using fixture::ReadWholeFile;
using fixture::WriteStandIn;

class CommandRunnerTest : public ::testing::Test {
 protected:
  // Programs are looked up in the scratch directory first, then where the system keeps
  // its own (for the stand-ins' sleep, cat and grep).
  PosixCommandRunner Runner() {
    return PosixCommandRunner(FixedEnvironment({{"PATH", dir.path() + ":/usr/bin:/bin"}}));
  }
  std::string StandIn(const std::string& name, const std::string& body) {
    return WriteStandIn(dir.path(), name, body);
  }
  data::testing::TempDir dir;
};

TEST_F(CommandRunnerTest, ExitCodesOutputAndErrorOutput) {
  StandIn("answer", "echo \"out $1\"; printf 'first line\\r\\nsecond\\n' >&2; exit \"$2\"");
  PosixCommandRunner run = Runner();
  struct Case {
    CommandOptions::Output output;
    const char* code;
    int exit_code;
    const char* out;
  } cases[] = {
      {CommandOptions::Output::kCapture, "0", 0, "out a b\n"},
      {CommandOptions::Output::kCapture, "3", 3, "out a b\n"},
      {CommandOptions::Output::kDiscard, "1", 1, ""},
  };
  for (const Case& c : cases) {
    CommandOptions o;
    o.output = c.output;
    CommandResult r = run.Run({"answer", "a b", c.code}, o);
    EXPECT_TRUE(r.started) << c.code;
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.Succeeded(), c.exit_code == 0);
    EXPECT_EQ(r.output, c.out);
    EXPECT_EQ(r.error_output, "first line\r\nsecond\n");
    EXPECT_EQ(r.FirstErrorLine(), "first line");
  }
}

TEST_F(CommandRunnerTest, ArgumentsAreNeverShellSyntax) {
  PosixCommandRunner run = Runner();
  const std::string marker = dir.File("made");
  // Each of these would make the marker file if a shell read the argument.
  for (const std::string& arg : {"; touch " + marker, "$(touch " + marker + ")",
                                 "`touch " + marker + "`", "| touch " + marker}) {
    CommandResult r = run.Run({"test", arg, "=", arg});
    EXPECT_EQ(r.exit_code, 0) << arg;
  }
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(CommandRunnerTest, ProgramsThatCannotRunSayWhy) {
  PosixCommandRunner run = Runner();
  StandIn("no-exec", "exit 0");
  ::chmod(dir.File("no-exec").c_str(), 0644);
  // No "#!" line: execvp would hand it to a shell, this runner does not.
  const std::string marker = dir.File("ran");
  {
    std::ofstream(dir.File("plain")) << "touch " << marker << "\n";
    ::chmod(dir.File("plain").c_str(), 0755);
  }
  struct Case {
    std::vector<std::string> argv;
    int error_number;
    const char* error;
  } cases[] = {
      {{"no-such-program-qp"}, ENOENT, "No such file or directory"},
      {{dir.File("no-such-program-qp")}, ENOENT, "No such file or directory"},
      {{"no-exec"}, EACCES, "Permission denied"},
      {{"plain"}, ENOEXEC, "Exec format error"},
      {{}, EINVAL, "no program named"},
  };
  for (const Case& c : cases) {
    CommandResult r = run.Run(c.argv);
    EXPECT_FALSE(r.started) << c.error;
    EXPECT_FALSE(r.Succeeded());
    EXPECT_EQ(r.error_number, c.error_number) << c.error;
    EXPECT_EQ(r.error, c.error);
  }
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(CommandRunnerTest, SearchPathIsWalkedInOrderPastFilesThatCannotRun) {
  const std::string first = dir.File("first"), second = dir.File("second");
  std::filesystem::create_directory(first);
  std::filesystem::create_directory(second);
  WriteStandIn(first, "who", "exit 0");
  ::chmod((first + "/who").c_str(), 0644);  // found first, but not a program
  WriteStandIn(second, "who", "echo second");
  PosixCommandRunner run(FixedEnvironment({{"PATH", first + "::" + second}}));
  CommandOptions o;
  o.output = CommandOptions::Output::kCapture;
  CommandResult r = run.Run({"who"}, o);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.output, "second\n");
}

// An empty or relative entry of PATH would find programs in the current directory (the
// data directory while the program runs): they are passed over.
TEST_F(CommandRunnerTest, SearchPathSkipsTheCurrentDirectory) {
  WriteStandIn(dir.path(), "who", "echo planted");
  const std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.path());
  PosixCommandRunner run(FixedEnvironment({{"PATH", ":.:./"}}));
  const CommandResult r = run.Run({"who"});
  std::filesystem::current_path(cwd);
  EXPECT_FALSE(r.started);
}

TEST_F(CommandRunnerTest, ChildStartsCleanAndApart) {
  // What the program holds must not leak: an open descriptor, an ignored broken-pipe
  // signal, a blocked signal, the terminal.
  const int leaked = ::fcntl(::open("/dev/null", O_RDONLY), F_DUPFD, 50);
  ASSERT_GE(leaked, 50);
  struct sigaction ignore {
  }, old_pipe{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old_pipe);
  sigset_t term, old_mask;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  ::sigprocmask(SIG_BLOCK, &term, &old_mask);

  StandIn("inspect", "[ -e /proc/$$/fd/" + std::to_string(leaked) +
                         " ] && echo leaked\n"
                         // read by the shell itself, before it starts a child: around
                         // its forks and waits a shell blocks signals of its own
                         "while IFS= read -r l; do case \"$l\" in Sig[BI][lg][kn]:*) "
                         "echo \"$l\";; esac; done < /proc/$$/status\n"
                         "set -- $(cat /proc/$$/stat)\n"
                         "[ \"$6\" = \"$$\" ] && echo own-session\n"
                         "[ \"$7\" = 0 ] && echo no-terminal\n"
                         "cat; echo \"input $?\"");
  CommandOptions o;
  o.output = CommandOptions::Output::kCapture;
  CommandResult r = Runner().Run({"inspect"}, o);

  ::sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  ::sigaction(SIGPIPE, &old_pipe, nullptr);
  ::close(leaked);
  EXPECT_EQ(r.output,
            "SigBlk:\t0000000000000000\n"
            "SigIgn:\t0000000000000000\n"
            "own-session\n"
            "no-terminal\n"
            "input 0\n");
}

TEST_F(CommandRunnerTest, TimeLimitKillsTheWholeProcessGroup) {
  const std::string pid_file = dir.File("helper.pid");
  // The program starts a helper of its own, then both hang; the program ignores the
  // polite request to stop.
  StandIn("hang", "trap '' TERM; sleep 300 & echo $! > " + pid_file + "; echo waiting >&2; wait");
  CommandOptions o;
  o.time_limit_ms = 300;
  CommandResult r = Runner().Run({"hang"}, o);
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.timed_out);
  EXPECT_FALSE(r.Succeeded());
  EXPECT_EQ(r.signal, SIGKILL);
  EXPECT_EQ(r.FirstErrorLine(), "waiting");
  const pid_t helper = std::atoi(ReadWholeFile(pid_file).c_str());
  ASSERT_GT(helper, 0);
  // Killed too: gone, or a zombie waiting for whoever adopted it.
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(helper) + "/stat");
    gone = stat.empty() || stat.find(") Z ") != std::string::npos;
    if (!gone) ::usleep(10000);
  }
  EXPECT_TRUE(gone);
}

TEST_F(CommandRunnerTest, ProgramThatEndsInTimeIsNotKilled) {
  StandIn("quick", "sleep 0.1; exit 4");
  CommandOptions o;
  o.time_limit_ms = 20000;
  CommandResult r = Runner().Run({"quick"}, o);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_EQ(r.signal, 0);
}

TEST_F(CommandRunnerTest, OutputLeftOpenByABackgroundHelperDoesNotHoldTheRun) {
  // The program ends at once but leaves a helper with its error output open.
  const std::string pid_file = dir.File("helper.pid");
  StandIn("leave", "sleep 300 & echo $! > " + pid_file + "; echo done >&2; exit 0");
  CommandResult r = Runner().Run({"leave"});
  const pid_t helper = std::atoi(ReadWholeFile(pid_file).c_str());
  if (helper > 0) ::kill(helper, SIGKILL);
  EXPECT_TRUE(r.Succeeded());
  EXPECT_EQ(r.FirstErrorLine(), "done");
}

TEST(CommandResultTest, FirstErrorLineSkipsBlankLines) {
  struct Case {
    const char* error_output;
    const char* line;
  } cases[] = {
      {"", ""},
      {"\n  \n\t\nlp: Error - No default destination.  \nmore\n",
       "lp: Error - No default destination."},
      {"no line end", "no line end"},
  };
  for (const Case& c : cases) {
    CommandResult r;
    r.error_output = c.error_output;
    EXPECT_EQ(r.FirstErrorLine(), c.line) << c.error_output;
  }
}

}  // namespace
}  // namespace qp::platform
