// The list engine's reading on a large file: the income source list over 1 000 000
// sources. For each kind of key press the benchmark runs the list twice, once with the
// keys that lead up to the measured ones and once with the measured ones added, and
// reports the difference per press: `reads` is the records read per key press (the
// list promises none for a bar move within the page, one for scrolling a line, at
// most a page for a page fill), `us` the time per press, screen drawing included.
//
//   table_bench [--dir=PATH] [benchmark flags]

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "budget/budget.h"
#include "data/ledger.h"
#include "testing/headless_program.h"

namespace qp::budget {
namespace {

namespace fs = std::filesystem;
using namespace ui::key;

constexpr int kSources = 1000000;
constexpr int kPage = 15;  // rows of the income source list
constexpr int kPresses = 10;

std::string g_root = "table-bench-data";

void Check(const data::Status& s) {
  if (!s.ok()) {
    std::fprintf(stderr, "ledger: %s\n", s.ToString().c_str());
    std::abort();
  }
}

struct Sources {
  Sources() : dir(g_root + "/sources") {
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
      data::PosixEnv env;
      std::unique_ptr<data::Ledger> L;
      Check(data::Ledger::Open(&env, dir, &L));
      for (int f = 1; f <= data::Ledger::kFileCount; ++f) Check(L->File(f).Create());
      Check(L->Begin());
      char name[32];
      for (int i = 0; i < kSources; ++i) {
        L->SORCE.Clear();
        std::snprintf(name, sizeof name, "Source %07d", static_cast<int>((i * 7919LL) % kSources));
        L->SO.INAME = name;
        L->SO.IAMT = 100.0;
        L->SO.ICAT = "Wages";
        Check(L->SORCE.Add());
      }
      Check(L->Commit());
    }
    hp = std::make_unique<testing::HeadlessProgram>(dir);
    hp->term.set_idle_limit_ms(0);
  }
  uint64_t Reads() { return hp->p.ledger.SORCE.file().stats().record_reads; }

  // Runs the list with the script; returns the reads and the time it took.
  std::pair<uint64_t, double> Run(const std::function<void(testing::HeadlessTerminal&)>& script) {
    script(hp->term);
    const uint64_t before = Reads();
    const auto t0 = std::chrono::steady_clock::now();
    hp->Run([](app::Program& p) { IncomeSourceList(p, ui::RecordAction::kNone); });
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - t0;
    return {Reads() - before, spent.count()};
  }

  std::string dir;
  std::unique_ptr<testing::HeadlessProgram> hp;
};

Sources& TheSources() {
  static Sources sources;  // built once for all benchmarks of the run
  return sources;
}

using Script = std::function<void(testing::HeadlessTerminal&)>;

Script Keys(ui::KeyCode k, int n) {
  return [k, n](testing::HeadlessTerminal& t) {
    for (int i = 0; i < n; ++i) t.Key(k);
  };
}
Script Then(Script a, Script b) {
  return [a, b](testing::HeadlessTerminal& t) {
    a(t);
    b(t);
  };
}

// `lead` brings the list to where the measured presses start; `measured` holds them.
void PerPress(benchmark::State& state, Script lead, Script measured, int presses) {
  Sources& s = TheSources();
  double reads = 0, us = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    const auto base = s.Run(lead);
    const auto full = s.Run(Then(lead, measured));
    reads += static_cast<double>(full.first - base.first) / presses;
    us += (full.second - base.second) / presses;
    ++rounds;
  }
  state.counters["reads"] = reads / static_cast<double>(rounds);
  state.counters["us"] = us / static_cast<double>(rounds);
}

void BarWithinPage(benchmark::State& state) {
  PerPress(state, Keys(kDown, 0), Keys(kDown, kPage - 1), kPage - 1);
}
void ScrollOneLine(benchmark::State& state) {
  PerPress(state, Keys(kDown, kPage - 1), Keys(kDown, kPresses), kPresses);
}
void PageDown(benchmark::State& state) {
  PerPress(state, Keys(kDown, 0), Keys(kPgDn, kPresses), kPresses);
}
void PageUp(benchmark::State& state) {
  PerPress(state, Keys(kCtrlPgDn, 1), Keys(kPgUp, kPresses), kPresses);
}
void LastPage(benchmark::State& state) {
  PerPress(state, Keys(kDown, 0), Keys(kCtrlPgDn, 1), 1);
}
void Locator(benchmark::State& state) {
  // Typing "Source 05" and pausing: one search, the page filled from the found record
  // (Tab then only clears the locator).
  PerPress(
      state, Keys(kDown, 0),
      [](testing::HeadlessTerminal& t) { t.Type("Source 05").Wait(1000).Key(kTab); }, 1);
}

BENCHMARK(BarWithinPage)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(ScrollOneLine)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(PageDown)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(PageUp)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(LastPage)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(Locator)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
}  // namespace qp::budget

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--dir=", 6) == 0) qp::budget::g_root = argv[i] + 6;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::filesystem::remove_all(qp::budget::g_root);
  return 0;
}
