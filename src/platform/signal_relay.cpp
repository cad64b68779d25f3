#include "platform/signal_relay.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>

#include "data/mapped_regions.h"

namespace qp::platform {
namespace {

constexpr int kSignals[] = {SIGINT,   SIGTERM, SIGHUP,  SIGQUIT, SIGTSTP, SIGCONT,
                            SIGWINCH, SIGABRT, SIGSEGV, SIGBUS,  SIGFPE};
constexpr uint64_t kTermination =
    SignalBit(SIGINT) | SignalBit(SIGTERM) | SignalBit(SIGHUP) | SignalBit(SIGQUIT);
// The process cannot go on after these; the terminal is given back first.
constexpr uint64_t kFatal =
    SignalBit(SIGABRT) | SignalBit(SIGSEGV) | SignalBit(SIGBUS) | SignalBit(SIGFPE);

// What the handlers may touch: plain data and lock-free atomics only.
struct RelayState {
  std::atomic<bool> installed{false};
  std::atomic<uint64_t> pending{0};
  int pipe_read = -1, pipe_write = -1;
  int out_fd = -1;
  // Two copies: SetEmergency fills the one not in use, then switches.
  char emergency[2][256] = {};
  size_t emergency_len[2] = {};
  std::atomic<int> emergency_slot{0};
  termios tty{};
  bool has_tty = false;
  struct sigaction previous[sizeof(kSignals) / sizeof(kSignals[0])] = {};
};
RelayState g_relay;  // process-wide by nature: signal handlers have no other way in

void EmergencyRestore() {
  const int slot = g_relay.emergency_slot.load();
  if (g_relay.emergency_len[slot] > 0) {
    [[maybe_unused]] ssize_t n =
        write(g_relay.out_fd, g_relay.emergency[slot], g_relay.emergency_len[slot]);
  }
  if (g_relay.has_tty) tcsetattr(g_relay.out_fd, TCSANOW, &g_relay.tty);
}

// A program that calls exit() with the terminal still held gets it restored all the same.
void RestoreAtExit() {
  if (g_relay.installed.load()) EmergencyRestore();
}

// Hands a fatal signal on to what handled it before the relay (the default action, or a
// handler such as a sanitizer's that reports and ends the process).
void PassOn(int signo, siginfo_t* info, void* context) {
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    if (kSignals[i] != signo) continue;
    const struct sigaction& prev = g_relay.previous[i];
    if ((prev.sa_flags & SA_SIGINFO) != 0 && prev.sa_sigaction != nullptr)
      return prev.sa_sigaction(signo, info, context);
    if (prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN) return prev.sa_handler(signo);
  }
  signal(signo, SIG_DFL);
  raise(signo);  // delivered on return, or the faulting instruction repeats: the default
}

void OnSignal(int signo, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  const uint64_t bit = SignalBit(signo);
  if (bit & kFatal) {
    // A mapped data file shortened by another program is the ledger's to report.
    if (signo == SIGBUS && data::AnswerMappingFault(info->si_addr)) return;
    EmergencyRestore();
    PassOn(signo, info, context);
    return;
  }
  if ((bit & kTermination) && (g_relay.pending.load() & kTermination)) {
    EmergencyRestore();
    _exit(128 + signo);
  }
  g_relay.pending.fetch_or(bit);
  [[maybe_unused]] ssize_t n = write(g_relay.pipe_write, "s", 1);
  errno = saved_errno;
}

}  // namespace

bool SignalRelay::Install(int out_fd, const std::string& emergency, const termios* tty) {
  if (installed_ || g_relay.installed.exchange(true)) return false;
  static std::once_flag at_exit;
  std::call_once(at_exit, [] { std::atexit(RestoreAtExit); });
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_relay.installed = false;
    return false;
  }
  g_relay.pipe_read = fds[0], g_relay.pipe_write = fds[1];
  g_relay.pending = 0;
  g_relay.out_fd = out_fd;
  g_relay.emergency_slot = 0;
  g_relay.emergency_len[0] = std::min(emergency.size(), sizeof(g_relay.emergency[0]));
  std::memcpy(g_relay.emergency[0], emergency.data(), g_relay.emergency_len[0]);
  g_relay.has_tty = tty != nullptr;
  if (tty) g_relay.tty = *tty;
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction sa {};
    sa.sa_sigaction = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART | SA_SIGINFO;
    sigaction(kSignals[i], &sa, &g_relay.previous[i]);
  }
  installed_ = true;
  return true;
}

void SignalRelay::SetEmergency(const std::string& emergency) {
  if (!installed_) return;
  const int next = 1 - g_relay.emergency_slot.load();
  g_relay.emergency_len[next] = std::min(emergency.size(), sizeof(g_relay.emergency[next]));
  std::memcpy(g_relay.emergency[next], emergency.data(), g_relay.emergency_len[next]);
  g_relay.emergency_slot = next;
}

void SignalRelay::Uninstall() {
  if (!installed_) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    // A handler installed after ours (which may hand on to ours) stays.
    struct sigaction now {};
    sigaction(kSignals[i], nullptr, &now);
    if ((now.sa_flags & SA_SIGINFO) != 0 && now.sa_sigaction == OnSignal)
      sigaction(kSignals[i], &g_relay.previous[i], nullptr);
  }
  close(g_relay.pipe_read);
  close(g_relay.pipe_write);
  g_relay.pipe_read = g_relay.pipe_write = -1;
  g_relay.emergency_len[0] = g_relay.emergency_len[1] = 0;
  g_relay.has_tty = false;
  g_relay.installed = false;
  installed_ = false;
}

int SignalRelay::fd() const {
  return installed_ ? g_relay.pipe_read : -1;
}

uint64_t SignalRelay::Take() {
  if (!installed_) return 0;
  char drain[64];
  while (read(g_relay.pipe_read, drain, sizeof drain) > 0) {
  }
  return g_relay.pending.exchange(0);
}

void SignalRelay::Discard(uint64_t mask) {
  g_relay.pending.fetch_and(~mask);
}

void SignalRelay::StopSelf() {
  struct sigaction dfl {
  }, ours{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &ours);
  raise(SIGTSTP);  // stops here until continued
  sigaction(SIGTSTP, &ours, nullptr);
}

void SignalRelay::Die(int signo) {
  signal(signo, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signo);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signo);
  _exit(128 + signo);
}

}  // namespace qp::platform
