#pragma once
// What the screen benchmarks share: generated books of 1 000 or 1 000 000 postings over
// 99 accounts, a terminal that hands over one key press at a time and times each, and
// one program per size on them. Each figure is the time of one key press (or one
// entry) on the headless terminal, screen drawing included; `reads` counts the records
// read per key press (postings and balance).
//
// Keys are pressed one at a time, as a user presses them: a key is handed over only
// when the program waits for one, never while it looks for keys typed ahead (which it
// would take without drawing in between), so every press is read, answered and drawn
// before the next comes. A press lasts from the handing over of its key to the
// program's next wait; `us_per_unit` is their mean per unit, `p50_us` and `p95_us` the
// median and 95th percentile of single presses.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/file_check_screen.h"
#include "app/program.h"
#include "app/program_clock.h"
#include "data/dates.h"
#include "data/file_check.h"
#include "data/ledger.h"
#include "testing/fake_command_runner.h"
#include "testing/headless.h"
#include "ui/library.h"

namespace qp::bench {

namespace fs = std::filesystem;

constexpr int16_t kBusy = 7;  // one of 98 accounts sharing the postings
constexpr int16_t kFew = 99;  // 5 postings spread over the years
constexpr int kKeys = 100;    // key presses per measured run

inline std::string g_root;  // where the data directories go (--dir)

inline void Check(const data::Status& s) {
  if (!s.ok()) {
    std::fprintf(stderr, "ledger: %s\n", s.ToString().c_str());
    std::abort();
  }
}

// `n` postings over accounts 1..98 and ten years of dates, and the 5 postings of
// account 99 among them; a balance record for every account.
inline void MakeJournal(const std::string& dir, int n) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  data::PosixEnv env;
  std::unique_ptr<data::Ledger> L;
  Check(data::Ledger::Open(&env, dir, &L));
  for (int f = 1; f <= data::Ledger::kFileCount; ++f) Check(L->File(f).Create());
  std::mt19937 rng(42);
  const int32_t start = data::DayNumber(2015, 1, 1);
  Check(L->Begin());
  for (int i = 0; i < n; ++i) {
    L->POSTIT.Clear();
    const bool few = i % (n / 5) == n / 10;
    L->PO.ACTNO = few ? kFew : static_cast<int16_t>(1 + rng() % 98);
    L->PO.ACTNAME = "Account " + std::to_string(L->PO.ACTNO);
    L->PO.POSTDATE = start + static_cast<int32_t>(few ? i / (n / 3650 + 1) : rng() % 3650);
    L->PO.PAYTO = "Payee number " + std::to_string(rng() % 500);
    L->PO.ECAT = "Category";
    L->PO.AMTPOST = static_cast<double>(rng() % 100000) / 100.0;
    Check(L->POSTIT.Add());
  }
  for (int16_t a = 1; a <= 99; ++a) {
    L->BAL.Clear();
    L->BA.ACTNO = a;
    L->BA.BALANCE = 1000.0 * a;
    Check(L->BAL.Add());
  }
  Check(L->Commit());
}

// The real file system, counting the syncs of file contents (each a durable step's
// flush, or a checkpoint's).
class SyncCountingEnv : public data::PosixEnv {
 public:
  data::Status Open(const std::string& path, data::OpenMode mode,
                    std::unique_ptr<data::File>* out) override {
    std::unique_ptr<data::File> file;
    data::Status s = PosixEnv::Open(path, mode, &file);
    if (s.ok()) *out = std::make_unique<Counted>(std::move(file), &syncs);
    return s;
  }
  uint64_t syncs = 0;

 private:
  class Counted : public data::File {
   public:
    Counted(std::unique_ptr<data::File> f, uint64_t* syncs) : f_(std::move(f)), syncs_(syncs) {}
    data::Status ReadAt(uint64_t o, void* b, size_t n, size_t* got) override {
      return f_->ReadAt(o, b, n, got);
    }
    data::Status WriteAt(uint64_t o, const void* b, size_t n) override { return f_->WriteAt(o, b, n); }
    data::Status Sync() override {
      ++*syncs_;
      return f_->Sync();
    }
    data::Status Truncate(uint64_t size) override { return f_->Truncate(size); }
    data::Status Size(uint64_t* size) override { return f_->Size(size); }
    data::Status LockExclusive() override { return f_->LockExclusive(); }
    data::Status MapPrivate(uint64_t length, uint64_t capacity, uint8_t** out) override {
      return f_->MapPrivate(length, capacity, out);
    }

   private:
    std::unique_ptr<data::File> f_;
    uint64_t* syncs_;
  };
};

using Clock = std::chrono::steady_clock;

// A user who presses one key at a time: a key is handed over only when the program waits
// for one (a poll with a timeout, after it has drawn), never to a poll that does not
// wait (the look for keys typed ahead). Times what the program does between two waits:
// a press, from handing over its key to the next wait, or the work a wait that ran out
// set off (the locator's search after the pause).
class OnePressTerminal : public testing::HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  bool Poll(ui::InputEvent* event, int timeout_ms) override {
    if (timeout_ms == 0) return false;
    if (busy_) {
      const double us = std::chrono::duration<double, std::micro>(Clock::now() - at_).count();
      busy_us_ += us;
      if (pressed_) presses_.push_back(us);
    }
    const bool got = HeadlessTerminal::Poll(event, timeout_ms);
    pressed_ = got && event->kind == ui::InputEvent::Kind::kKey;
    busy_ = true;
    at_ = Clock::now();
    return got;
  }
  // The times of the presses since the last call, in microseconds, and all the time the
  // program worked in between (*busy_us).
  std::vector<double> TakePresses(double* busy_us) {
    std::vector<double> out;
    out.swap(presses_);
    *busy_us = busy_us_;
    busy_us_ = 0;
    busy_ = pressed_ = false;
    return out;
  }

 private:
  bool busy_ = false, pressed_ = false;
  Clock::time_point at_;
  double busy_us_ = 0;
  std::vector<double> presses_;
};

// One program per journal size, opened once, on the one-press terminal.
struct Journal {
  explicit Journal(int n)
      : dir(g_root + "/" + std::to_string(n)), p{Opened(n), con, g, v, program_clock, env,
                                                 commands, settings, procs} {
    settings.data_dir = dir;
    settings.backup_dir = dir + "/backup";
    settings.start_dir = dir;
    ui::StartUpConsole(con);
    app::ConsoleFileCheckScreen screen(con);
    Check(app::StartUpFileCheck(*ledger, screen));
    term.set_idle_limit_ms(0);
  }
  data::Ledger& Opened(int n) {
    MakeJournal(dir, n);
    Check(data::Ledger::Open(&env, dir, &ledger));
    return *ledger;
  }
  // Runs `screen` on the account until the script is used up.
  void Run(const app::Procedure& screen) {
    try {
      p.variables.ActiveAccount = account;  // the account choice is not timed
      p.ledger.PO.ACTNO = account;
      screen(p);
    } catch (const testing::ScriptEnded&) {
    }
  }
  uint64_t Reads() {
    return p.ledger.POSTIT.file().stats().record_reads + p.ledger.BAL.file().stats().record_reads;
  }
  std::string dir;
  int16_t account = kBusy;
  SyncCountingEnv env;
  std::unique_ptr<data::Ledger> ledger;
  testing::FakeClock clock;
  OnePressTerminal term{&clock};
  testing::RecordingSpeaker speaker;
  ui::Globals g;
  ui::Console con{term, speaker, clock, g};
  app::ProgramVariables v;
  app::ProgramClock program_clock{clock};
  testing::FakeCommandRunner commands;
  app::Settings settings;
  app::Procedures procs;
  app::Program p;
};

inline Journal& JournalOf(int n) {
  static std::map<int, std::unique_ptr<Journal>> journals;
  auto& j = journals[n];
  if (!j) j = std::make_unique<Journal>(n);
  return *j;
}

// Runs the screen with `script` queued `times` times per iteration (0: entry only);
// reports the time and reads per unit (a key press, a search, an entry) and the median
// and 95th percentile of single presses.
template <class Script>
void RunScreen(benchmark::State& state, const app::Procedure& screen, int times, int keys_per_unit,
               Script script) {
  Journal& j = JournalOf(static_cast<int>(state.range(0)));
  j.account = state.range(1) ? kFew : kBusy;
  uint64_t reads = 0, units = 0;
  std::chrono::duration<double, std::micro> spent{0};
  std::vector<double> presses;
  for (auto _ : state) {
    for (int i = 0; i < times; ++i) script(j.term);
    const uint64_t before = j.Reads();
    const auto t0 = Clock::now();
    j.Run(screen);
    const auto t1 = Clock::now();
    double busy_us = 0;
    std::vector<double> these = j.term.TakePresses(&busy_us);
    reads += j.Reads() - before;
    if (times == 0) {
      spent += t1 - t0;
      units += 1;
    } else {
      spent += std::chrono::duration<double, std::micro>(busy_us);
      units += static_cast<uint64_t>(times);
      presses.insert(presses.end(), these.begin(), these.end());
    }
  }
  state.counters["us_per_unit"] = spent.count() / static_cast<double>(units);
  state.counters["reads"] = static_cast<double>(reads) / static_cast<double>(units);
  state.counters["keys_per_unit"] = keys_per_unit;
  if (!presses.empty()) {
    std::sort(presses.begin(), presses.end());
    auto at = [&presses](double q) { return presses[static_cast<size_t>(q * (presses.size() - 1))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p95_us"] = at(0.95);
  }
}

inline void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"postings", "few"});
  for (int n : {1'000, 1'000'000})
    for (int few : {0, 1}) b->Args({n, few});
  b->Unit(benchmark::kMicrosecond);
}

// main() of a screen benchmark: --dir=PATH (else `default_root`) holds the data
// directories, removed at the end; the other flags go to Google Benchmark.
inline int BenchMain(int argc, char** argv, const char* default_root) {
  g_root = default_root;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--dir=", 6) == 0)
      g_root = argv[i] + 6;
    else
      args.push_back(argv[i]);
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  fs::create_directories(g_root);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(g_root);
  return 0;
}

}  // namespace qp::bench
