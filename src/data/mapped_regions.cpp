/*
 * Registration fills a slot of a fixed table under a mutex, and the first one also installs OnBus.
 * A later fault enters OnBus, which has AnswerMappingFault find the slot by address and lay zero
 * pages over the rest of the range; if that gives false, the signal goes to the earlier handler.
 * The two sides share g_table through atomics, and a nonzero start marks a slot as in use. Since a
 * loss is looked up by start, an owner has to ask MappingLost before it unregisters.
 */
#include "data/mapped_regions.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace qp::data {
namespace {

struct Slot {
  std::atomic<uintptr_t> start{0};  // 0: free
  std::atomic<uint64_t> length{0};
  std::atomic<bool> lost{false};
};

// What the SIGBUS handler may touch: fixed storage and lock-free atomics only.
struct Table {
  Slot slots[kMaxMappings];
  std::atomic<bool> any_lost{false};
  std::atomic<uintptr_t> page_size{4096};
  struct sigaction previous {};
};
Table g_table;             // process-wide by nature: see the header
std::mutex g_register_mu;  // registrations among themselves (never taken by the handler)
bool g_installed = false;

void OnBus(int signo, siginfo_t* info, void* context) {
  if (AnswerMappingFault(info->si_addr)) return;
  // Not a mapping of ours: whatever handled the signal before.
  const struct sigaction& prev = g_table.previous;
  // SA_SIGINFO decides which member of the handler union is valid, so the flag is tested before
  // either pointer is used.
  if ((prev.sa_flags & SA_SIGINFO) != 0 && prev.sa_sigaction != nullptr) {
    prev.sa_sigaction(signo, info, context);
  } else if (prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN) {
    prev.sa_handler(signo);
  } else {
    signal(signo, SIG_DFL);
    raise(signo);  // delivered on return, or the faulting access repeats: the default
  }
}

bool InstallOnce() {
  if (g_installed) return true;
  g_table.page_size = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  struct sigaction sa {};
  sa.sa_sigaction = OnBus;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_SIGINFO;
  if (sigaction(SIGBUS, &sa, &g_table.previous) != 0) return false;
  g_installed = true;
  return true;
}

}  // namespace

bool RegisterMapping(const uint8_t* start, uint64_t length) {
  std::lock_guard<std::mutex> lock(g_register_mu);
  if (!InstallOnce()) return false;
  for (Slot& s : g_table.slots) {
    if (s.start.load() != 0) continue;
    // A reused slot may still carry the loss of its former mapping.
    s.lost = false;
    s.length = length;
    // The handler skips a slot whose start is 0, so it cannot match a new start with an old
    // length.
    s.start = reinterpret_cast<uintptr_t>(start);  // published last
    return true;
  }
  return false;
}

void UnregisterMapping(const uint8_t* start) {
  std::lock_guard<std::mutex> lock(g_register_mu);
  for (Slot& s : g_table.slots)
    if (s.start.load() == reinterpret_cast<uintptr_t>(start)) s.start = 0;
}

bool MappingLost(const uint8_t* start) {
  for (const Slot& s : g_table.slots)
    if (s.start.load() == reinterpret_cast<uintptr_t>(start)) return s.lost.load();
  return false;
}

bool AnyMappingLost() {
  return g_table.any_lost.load(std::memory_order_relaxed);
}

bool AnswerMappingFault(const void* address) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(address);
  for (Slot& s : g_table.slots) {
    const uintptr_t start = s.start.load();
    // Testing a < start first keeps the unsigned subtraction from wrapping round.
    if (start == 0 || a < start || a - start >= s.length.load()) continue;
    const uintptr_t page = g_table.page_size.load();
    const uintptr_t from = a & ~(page - 1);
    // Rounded up to whole pages: with 4096-byte pages, start 0x10000, length 5000 and a fault at
    // 0x11010, from is 0x11000 and end 0x12000, so one page is replaced.
    const uintptr_t end = (start + s.length.load() + page - 1) & ~(page - 1);
    void* zero = mmap(reinterpret_cast<void*>(from), end - from, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zero == MAP_FAILED) return false;
    s.lost = true;
    g_table.any_lost = true;
    return true;
  }
  return false;
}

}  // namespace qp::data
