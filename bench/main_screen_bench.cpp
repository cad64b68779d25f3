// The main posting screen on a large journal: entering the screen, moving the bar,
// paging and the date locator, with 1 000 000 postings over 99 accounts against the
// same keys with 1 000, for a busy account and for one with only 5 postings among the
// others. Each figure is the time of one key press (or one entry) on the headless
// terminal, screen drawing included; `reads` counts the records read per key press
// (postings and balance). For comparison, `filtered_date_order` fills the first page
// the way a list over the date order alone has to: reading past other accounts.
//
// The harness and its figures: screen_bench.h.
//
//   main_screen_bench [--dir=PATH] [benchmark flags]

#include <benchmark/benchmark.h>

#include "app/ledger_views.h"
#include "screen_bench.h"
#include "data/dates.h"
#include "shell/main_screen.h"

namespace qp::shell {
namespace {

using namespace ui::key;

using namespace bench;

const app::Procedure kMain = [](app::Program& p) { MainPostings(p, MainCommands()); };

void Entry(benchmark::State& state) {
  RunScreen(state, kMain, 0, 0, [](testing::HeadlessTerminal&) {});
}
void BarUp(benchmark::State& state) {
  RunScreen(state, kMain, kKeys, 1, [](testing::HeadlessTerminal& t) { t.Key(kUp); });
}
void PageUpDown(benchmark::State& state) {
  int n = 0;
  RunScreen(state, kMain, kKeys, 1,
            [&n](testing::HeadlessTerminal& t) { t.Key(n++ % 20 < 10 ? kPgUp : kPgDn); });
}
void Locator(benchmark::State& state) {
  int n = 0;
  RunScreen(state, kMain, kKeys / 10, 17, [&n](testing::HeadlessTerminal& t) {
    for (int i = 0; i < 8; ++i) t.Key(kBackspace);
    t.Type(data::FormatDate(data::DayNumber(2015 + n++ % 10, 6, 15))).Wait(600);
  });
}

// The first page as a list over the date order alone finds it: backwards from the end,
// skipping other accounts' postings.
void FilteredDateOrder(benchmark::State& state) {
  Journal& j = JournalOf(static_cast<int>(state.range(0)));
  const int16_t account = state.range(1) ? kFew : kBusy;
  data::Ledger& L = j.p.ledger;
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

BENCHMARK(Entry)->Apply(Sizes);
BENCHMARK(BarUp)->Apply(Sizes);
BENCHMARK(PageUpDown)->Apply(Sizes);
BENCHMARK(Locator)->Apply(Sizes);
BENCHMARK(FilteredDateOrder)->Apply(Sizes);

}  // namespace
}  // namespace qp::shell

int main(int argc, char** argv) {
  return qp::bench::BenchMain(argc, argv, "main-screen-bench-data");
}
