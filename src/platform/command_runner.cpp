#include "platform/command_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace qp::platform {

namespace {

constexpr size_t kMaxCapture = 64 * 1024;
// How long a program told to stop (SIGTERM) gets before it is killed.
constexpr int kStopGraceMs = 500;
// How long output is still collected after the program ended while something it left
// running keeps the pipes open.
constexpr int kDrainGraceMs = 100;
// Without a process descriptor the end of the program is looked for this often.
constexpr int kExitTickMs = 10;
constexpr int kLowestMovedFd = 10;

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  int get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

bool MakePipe(Descriptor* read_end, Descriptor* write_end) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  read_end->Reset(fds[0]);
  write_end->Reset(fds[1]);
  return true;
}

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Where to look for `name`: the directories of PATH in their order. Unlike execvp, an
// empty entry (which would mean the current directory, here the data directory) and a
// relative one are passed over, so nothing placed beside the books is ever run.
std::vector<std::string> Candidates(const std::string& name,
                                    const std::optional<std::string>& path) {
  if (name.find('/') != std::string::npos) return {name};
  const std::string dirs = path ? *path : "/bin:/usr/bin";
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t colon = dirs.find(':', start);
    const std::string dir = dirs.substr(start, colon == std::string::npos ? colon : colon - start);
    if (!dir.empty() && dir.front() == '/') out.push_back(dir + "/" + name);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return out;
}

// In the child, between fork and exec: only async-signal-safe calls from here on.
[[noreturn]] void ExecChild(const std::vector<char*>& candidates, char* const* argv, int in_fd,
                            int out_fd, int err_fd, int report_fd, int max_fd) {
  // No handler of this program may run in the child, and no signal it ignores (the
  // broken pipe, say) stays ignored in the program that runs.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) ::sigaction(sig, &dfl, nullptr);
  }
  // A session of its own: no controlling terminal, and a process group to kill whole.
  ::setsid();

  // Lift the four descriptors clear of 0..3 first, so that no dup2 below overwrites one
  // still to be moved.
  const int moved[4] = {::fcntl(in_fd, F_DUPFD_CLOEXEC, kLowestMovedFd),
                        ::fcntl(out_fd, F_DUPFD_CLOEXEC, kLowestMovedFd),
                        ::fcntl(err_fd, F_DUPFD_CLOEXEC, kLowestMovedFd),
                        ::fcntl(report_fd, F_DUPFD_CLOEXEC, kLowestMovedFd)};
  int report = report_fd;
  int e = 0;
  for (int i = 0; i < 4; ++i) {
    if (moved[i] < 0 || ::dup2(moved[i], i) < 0) {
      e = errno;
      break;
    }
  }
  if (e == 0) {
    report = 3;
    ::fcntl(3, F_SETFD, FD_CLOEXEC);  // the exec report closes itself when exec succeeds
    if (::close_range(4, ~0U, 0) != 0) {
      for (int fd = 4; fd < max_fd; ++fd) ::close(fd);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    e = ENOENT;
    bool refused = false;
    bool tried_all = true;
    for (char* path : candidates) {
      ::execv(path, argv);
      const int why = errno;
      if (why == EACCES) {
        refused = true;  // as execvp: remember it, look further
      } else if (why != ENOENT && why != ENOTDIR && why != ELOOP && why != ENAMETOOLONG &&
                 why != ESTALE && why != ENODEV && why != ETIMEDOUT) {
        e = why;  // found, but it cannot run: that is the answer
        tried_all = false;
        break;
      }
    }
    if (tried_all && refused) e = EACCES;
  }
  ssize_t ignored = ::write(report, &e, sizeof e);
  (void)ignored;
  ::_exit(127);
}

// Takes what is waiting on `fd` into *out (up to the capture limit; the rest is read
// and dropped so the program is never stuck on a full pipe). False at the end.
bool ReadSome(int fd, std::string* out) {
  char buf[4096];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (out->size() < kMaxCapture) {
      out->append(buf, std::min(static_cast<size_t>(n), kMaxCapture - out->size()));
    }
    return true;
  }
}

// True once the child has ended, without reaping it (its process ID, and so its
// process group's, stays taken until it is reaped).
bool HasEnded(pid_t pid) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    if (errno != EINTR) return true;  // not our child any more: nothing to wait for
  }
  return info.si_pid == pid;
}

void Reap(pid_t pid, CommandResult* r) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return;
  }
  if (WIFEXITED(status)) {
    r->exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    r->signal = WTERMSIG(status);
    r->exit_code = 128 + r->signal;
  }
}

// Stops the program and everything in its process group: asked first, then killed.
void StopGroup(pid_t pid) {
  ::kill(-pid, SIGTERM);
  ::kill(-pid, SIGCONT);  // a stopped program could not act on the request
  const int64_t until = NowMs() + kStopGraceMs;
  while (!HasEnded(pid) && NowMs() < until) ::usleep(kExitTickMs * 1000);
  // Still before the reaping: the group's ID cannot have gone to someone else.
  ::kill(-pid, SIGKILL);
}

}  // namespace

std::string CommandResult::FirstErrorLine() const {
  size_t start = 0;
  while (start < error_output.size()) {
    size_t end = error_output.find('\n', start);
    if (end == std::string::npos) end = error_output.size();
    std::string line = error_output.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.pop_back();
    }
    if (line.find_first_not_of(" \t") != std::string::npos) return line;
    start = end + 1;
  }
  return {};
}

PosixCommandRunner::PosixCommandRunner(EnvironmentLookup environment)
    : environment_(std::move(environment)) {}

CommandResult PosixCommandRunner::Run(const std::vector<std::string>& argv,
                                      const CommandOptions& options) {
  CommandResult r;
  if (argv.empty() || argv[0].empty()) {
    r.error = "no program named";
    r.error_number = EINVAL;
    return r;
  }
  // Everything the child needs is made before the fork: it may not allocate.
  std::vector<std::string> paths =
      Candidates(argv[0], environment_ ? environment_("PATH") : std::nullopt);
  std::vector<char*> candidates;
  for (std::string& p : paths) candidates.push_back(p.data());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  rlimit files{};
  int max_fd = 1024;
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
    max_fd = static_cast<int>(std::min<rlim_t>(files.rlim_cur, 1 << 20));
  }

  Descriptor null_fd(::open("/dev/null", O_RDWR | O_CLOEXEC));
  Descriptor report_read, report_write, err_read, err_write, out_read, out_write;
  const bool capture = options.output == CommandOptions::Output::kCapture;
  if (null_fd.get() < 0 || !MakePipe(&report_read, &report_write) ||
      !MakePipe(&err_read, &err_write) || (capture && !MakePipe(&out_read, &out_write))) {
    r.error_number = errno;
    r.error = std::strerror(errno);
    return r;
  }

  // All signals held across the fork, so that none of this program's handlers runs in
  // the child before it has put the defaults back.
  sigset_t all, saved;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &saved);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ExecChild(candidates, args.data(), null_fd.get(), capture ? out_write.get() : null_fd.get(),
              err_write.get(), report_write.get(), max_fd);
  }
  const int fork_errno = errno;
  ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  if (pid < 0) {
    r.error_number = fork_errno;
    r.error = std::strerror(fork_errno);
    return r;
  }
  report_write.Close();
  err_write.Close();
  out_write.Close();

  int exec_errno = 0;
  ssize_t got;
  do {
    got = ::read(report_read.get(), &exec_errno, sizeof exec_errno);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof exec_errno)) {
    Reap(pid, &r);
    r.exit_code = -1;
    r.signal = 0;
    r.error = std::strerror(exec_errno);
    r.error_number = exec_errno;
    return r;
  }
  r.started = true;

  // The program's end shows as a readable process descriptor; without one (old
  // kernels) it is looked for every few milliseconds.
  Descriptor end_fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  const int64_t deadline = options.time_limit_ms > 0 ? NowMs() + options.time_limit_ms : -1;
  int64_t drain_until = -1;
  while (true) {
    const bool ended = HasEnded(pid);
    if (ended && drain_until < 0) drain_until = NowMs() + kDrainGraceMs;
    if (ended && ((err_read.get() < 0 && out_read.get() < 0) || NowMs() >= drain_until)) break;
    if (!ended && deadline >= 0 && NowMs() >= deadline) {
      StopGroup(pid);
      r.timed_out = true;
      break;
    }
    pollfd fds[3];
    nfds_t n = 0;
    for (int fd : {err_read.get(), out_read.get()}) {
      if (fd >= 0) fds[n++] = {fd, POLLIN, 0};
    }
    if (!ended && end_fd.get() >= 0) fds[n++] = {end_fd.get(), POLLIN, 0};
    int wait_ms = -1;
    if (ended) {
      wait_ms = static_cast<int>(std::max<int64_t>(0, drain_until - NowMs()));
    } else {
      if (deadline >= 0) wait_ms = static_cast<int>(std::max<int64_t>(0, deadline - NowMs()));
      if (end_fd.get() < 0 && (wait_ms < 0 || wait_ms > kExitTickMs)) wait_ms = kExitTickMs;
    }
    if (::poll(fds, n, wait_ms) < 0 && errno != EINTR) {
      StopGroup(pid);
      break;
    }
    for (nfds_t i = 0; i < n; ++i) {
      if (fds[i].fd == end_fd.get() || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      if (fds[i].fd == err_read.get()) {
        if (!ReadSome(err_read.get(), &r.error_output)) err_read.Close();
      } else if (!ReadSome(out_read.get(), &r.output)) {
        out_read.Close();
      }
    }
  }
  Reap(pid, &r);
  return r;
}

}  // namespace qp::platform
