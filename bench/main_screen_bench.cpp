// The main posting screen on a large journal: entering the screen, moving the bar,
// paging and the date locator, with 1 000 000 postings over 99 accounts against the
// same keys with 1 000, for a busy account and for one with only 5 postings among the
// others. Each figure is the time of one key press (or one entry) on the headless
// terminal, screen drawing included; `reads` counts the records read per key press
// (postings and balance). For comparison, `filtered_date_order` fills the first page
// the way a list over the date order alone has to: reading past other accounts.
//
//   main_screen_bench [--dir=PATH] [benchmark flags]

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "app/ledger_views.h"
#include "data/dates.h"
#include "data/ledger.h"
#include "shell/main_screen.h"
#include "testing/headless_program.h"

namespace qp::shell {
namespace {

namespace fs = std::filesystem;
using namespace ui::key;

constexpr int16_t kBusy = 7;  // one of 98 accounts sharing the postings
constexpr int16_t kFew = 99;  // 5 postings spread over the years
constexpr int kKeys = 100;    // key presses per measured run

std::string g_root = "main-screen-bench-data";

void Check(const data::Status& s) {
  if (!s.ok()) {
    std::fprintf(stderr, "ledger: %s\n", s.ToString().c_str());
    std::abort();
  }
}

// `n` postings over accounts 1..98 and ten years of dates, and the 5 postings of
// account 99 among them; a balance record for every account.
void MakeJournal(const std::string& dir, int n) {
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

// One program per journal size, opened once.
struct Journal {
  explicit Journal(int n) : dir(g_root + "/" + std::to_string(n)) {
    MakeJournal(dir, n);
    hp = std::make_unique<testing::HeadlessProgram>(dir);
    hp->term.set_idle_limit_ms(0);
  }
  // The main screen once `account` is chosen (the account choice is not timed).
  void Screen(app::Program& p) {
    p.variables.ActiveAccount = account;
    p.ledger.PO.ACTNO = account;
    MainPostings(p, MainCommands());
  }
  uint64_t Reads() {
    return hp->p.ledger.POSTIT.file().stats().record_reads +
           hp->p.ledger.BAL.file().stats().record_reads;
  }
  std::string dir;
  int16_t account = kBusy;
  std::unique_ptr<testing::HeadlessProgram> hp;
};

Journal& JournalOf(int n) {
  static std::map<int, std::unique_ptr<Journal>> journals;
  auto& j = journals[n];
  if (!j) j = std::make_unique<Journal>(n);
  return *j;
}

// Runs the screen with `script` queued `times` times per iteration (0: entry only);
// reports the time and reads per unit (a key press, a search, an entry).
template <class Script>
void RunScreen(benchmark::State& state, int times, int keys_per_unit, Script script) {
  Journal& j = JournalOf(static_cast<int>(state.range(0)));
  j.account = state.range(1) ? kFew : kBusy;
  uint64_t reads = 0, units = 0;
  std::chrono::duration<double, std::micro> spent{0};
  for (auto _ : state) {
    for (int i = 0; i < times; ++i) script(j.hp->term);
    const uint64_t before = j.Reads();
    const auto t0 = std::chrono::steady_clock::now();
    j.hp->Run([&j](app::Program& p) { j.Screen(p); });
    spent += std::chrono::steady_clock::now() - t0;
    reads += j.Reads() - before;
    units += times == 0 ? 1 : static_cast<uint64_t>(times);
  }
  state.counters["us_per_unit"] = spent.count() / static_cast<double>(units);
  state.counters["reads"] = static_cast<double>(reads) / static_cast<double>(units);
  state.counters["keys_per_unit"] = keys_per_unit;
}

void Entry(benchmark::State& state) {
  RunScreen(state, 0, 0, [](testing::HeadlessTerminal&) {});
}
void BarUp(benchmark::State& state) {
  RunScreen(state, kKeys, 1, [](testing::HeadlessTerminal& t) { t.Key(kUp); });
}
void PageUpDown(benchmark::State& state) {
  int n = 0;
  RunScreen(state, kKeys, 1,
            [&n](testing::HeadlessTerminal& t) { t.Key(n++ % 20 < 10 ? kPgUp : kPgDn); });
}
void Locator(benchmark::State& state) {
  int n = 0;
  RunScreen(state, kKeys / 10, 17, [&n](testing::HeadlessTerminal& t) {
    for (int i = 0; i < 8; ++i) t.Key(kBackspace);
    t.Type(data::FormatDate(data::DayNumber(2015 + n++ % 10, 6, 15))).Wait(600);
  });
}

// The first page as a list over the date order alone finds it: backwards from the end,
// skipping other accounts' postings.
void FilteredDateOrder(benchmark::State& state) {
  Journal& j = JournalOf(static_cast<int>(state.range(0)));
  const int16_t account = state.range(1) ? kFew : kBusy;
  data::Ledger& L = j.hp->p.ledger;
  app::LedgerCursor<data::PostitRecord> cursor(L.POSTIT, data::PO_BY_POSTDATE);
  uint64_t reads = 0, units = 0;
  for (auto _ : state) {
    const uint64_t before = j.Reads();
    cursor.PositionEnd();
    int found = 0;
    while (found < 6 && cursor.Previous()) found += L.PO.ACTNO == account;
    benchmark::DoNotOptimize(found);
    reads += j.Reads() - before;
    ++units;
  }
  state.counters["reads"] = static_cast<double>(reads) / static_cast<double>(units);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"postings", "few"});
  for (int n : {1'000, 1'000'000})
    for (int few : {0, 1}) b->Args({n, few});
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(Entry)->Apply(Sizes);
BENCHMARK(BarUp)->Apply(Sizes);
BENCHMARK(PageUpDown)->Apply(Sizes);
BENCHMARK(Locator)->Apply(Sizes);
BENCHMARK(FilteredDateOrder)->Apply(Sizes);

}  // namespace
}  // namespace qp::shell

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--dir=", 6) == 0)
      qp::shell::g_root = argv[i] + 6;
    else
      args.push_back(argv[i]);
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  std::filesystem::create_directories(qp::shell::g_root);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(qp::shell::g_root);
  return 0;
}
