/*
 * Runs a program in a child process, waits for it, and uses a pipe to tell a failed exec from a
 * program that ran.
 */
#include "ext/command_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qp::ext {

CommandResult PosixCommandRunner::Run(const std::vector<std::string>& argv) {
  CommandResult r;
  if (argv.empty() || argv[0].empty()) {
    r.error = "no program named";
    return r;
  }
  // These pointers borrow argv's strings, which outlive the call; execvp needs the closing null.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  int fds[2];  // tells the parent when exec failed, and why
  // A successful exec closes the write end, so the parent reads zero bytes.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    r.error = std::strerror(errno);
    return r;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    r.error = std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return r;
  }
  if (pid == 0) {
    close(fds[0]);
    execvp(args[0], args.data());
    const int e = errno;
    (void)!write(fds[1], &e, sizeof e);
    _exit(127);
  }
  // Must precede the read, which would otherwise wait forever on the parent's own write end.
  close(fds[1]);
  int exec_errno = 0;
  const ssize_t got = read(fds[0], &exec_errno, sizeof exec_errno);
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (got == static_cast<ssize_t>(sizeof exec_errno)) {
    r.error = std::strerror(exec_errno);
    return r;
  }
  r.started = true;
  // Death by signal 9 gives 137.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

}  // namespace qp::ext
