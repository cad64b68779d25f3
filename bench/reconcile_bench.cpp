// The reconciliation list on a large journal: entering the list, paging and the tag key
// with 1 000 000 postings over 99 accounts against the same keys with 1 000, for a busy
// account (about 10 000 postings among the million) and for one with only 5; then the
// bulk keys on the busy account: Alt-T (tag every posting of the account) as a key
// press, and the marking of Alt-M over every tagged posting, with the records it reads
// and writes and the syncs (durable steps) it costs; last the same keys with the
// statement's figures shown (after every non-statement case, which they would slow).
//
// The harness and its figures: screen_bench.h.
//
//   reconcile_bench [--dir=PATH] [benchmark flags]

#include <benchmark/benchmark.h>

#include <vector>

#include "accounts/reconcile.h"
#include "app/account_postings.h"
#include "screen_bench.h"

namespace qp::accounts {
namespace {

using namespace ui::key;
using namespace bench;

const app::Procedure kList = ReconcilePostings;

void Entry(benchmark::State& state) {
  RunScreen(state, kList, 0, 0, [](testing::HeadlessTerminal&) {});
}
void PageUpDown(benchmark::State& state) {
  int n = 0;
  RunScreen(state, kList, kKeys, 1,
            [&n](testing::HeadlessTerminal& t) { t.Key(n++ % 20 < 10 ? kPgDn : kPgUp); });
}
// Grey*: the tag changes, its row is read again and the bar moves down (a scroll at the
// page's last row). The tags go again before the next run.
void TagKey(benchmark::State& state) {
  RunScreen(state, kList, kKeys, 1, [](testing::HeadlessTerminal& t) { t.Key(kGreyStar); });
  JournalOf(static_cast<int>(state.range(0))).p.variables.TagList.Clear();
}
// The same with the statement's figures shown and kept up to date: entering the list
// reads the account's postings once for them.
void EntryWithStatement(benchmark::State& state) {
  JournalOf(static_cast<int>(state.range(0))).p.variables.StatementBalance[state.range(1) ? kFew : kBusy] = 100;
  RunScreen(state, kList, 0, 0, [](testing::HeadlessTerminal&) {});
}
void TagKeyWithStatement(benchmark::State& state) {
  Journal& j = JournalOf(static_cast<int>(state.range(0)));
  j.p.variables.StatementBalance[state.range(1) ? kFew : kBusy] = 100;
  RunScreen(state, kList, kKeys, 1, [](testing::HeadlessTerminal& t) { t.Key(kGreyStar); });
  j.p.variables.TagList.Clear();
}
void TagAllWithStatement(benchmark::State& state) {
  Journal& j = JournalOf(static_cast<int>(state.range(0)));
  j.p.variables.StatementBalance[kBusy] = 100;
  RunScreen(state, kList, 1, 1, [](testing::HeadlessTerminal& t) { t.Key(Alt('T')); });
  j.p.variables.TagList.Clear();
}
void TagAll(benchmark::State& state) {
  RunScreen(state, kList, 1, 1, [](testing::HeadlessTerminal& t) { t.Key(Alt('T')); });
  JournalOf(static_cast<int>(state.range(0))).p.variables.TagList.Clear();
}

// The marking alone, every posting of the busy account tagged and none cleared yet.
void MarkAll(benchmark::State& state) {
  Journal& j = JournalOf(static_cast<int>(state.range(0)));
  j.account = kBusy;
  app::Program& p = j.p;
  data::Ledger& L = p.ledger;
  p.variables.ActiveAccount = kBusy;
  std::vector<uint32_t> recnos;
  app::AccountPostings postings(L, p.variables.ActiveAccount);
  postings.PositionStart();
  while (postings.Next()) recnos.push_back(postings.RecordNumber());
  p.variables.TagList.AddAll(recnos);
  uint64_t reads = 0, writes = 0, syncs = 0, units = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Check(L.Begin());
    for (uint32_t r : recnos) {
      Check(L.POSTIT.Get(r));
      L.PO.CLEAR = "";
      Check(L.POSTIT.Put());
    }
    Check(L.Commit());
    const uint64_t r0 = L.POSTIT.file().stats().record_reads;
    const uint64_t w0 = L.POSTIT.file().stats().record_writes;
    const uint64_t s0 = j.env.syncs;
    state.ResumeTiming();
    const MarkOutcome m = MarkTagged(p);
    state.PauseTiming();
    Check(m.status);
    if (m.marked != recnos.size()) std::abort();
    reads += L.POSTIT.file().stats().record_reads - r0;
    writes += L.POSTIT.file().stats().record_writes - w0;
    syncs += j.env.syncs - s0;
    ++units;
    state.ResumeTiming();
  }
  p.variables.TagList.Clear();
  state.counters["postings"] = static_cast<double>(recnos.size());
  state.counters["reads"] = static_cast<double>(reads) / static_cast<double>(units);
  state.counters["writes"] = static_cast<double>(writes) / static_cast<double>(units);
  state.counters["syncs"] = static_cast<double>(syncs) / static_cast<double>(units);
}

void Busy(benchmark::internal::Benchmark* b) {
  b->ArgNames({"postings", "few"});
  b->Args({1'000'000, 0});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(Entry)->Apply(Sizes);
BENCHMARK(PageUpDown)->Apply(Sizes);
BENCHMARK(TagKey)->Apply(Sizes);
BENCHMARK(TagAll)->Apply(Busy);
BENCHMARK(MarkAll)->Apply(Busy)->Iterations(5);
BENCHMARK(EntryWithStatement)->Apply(Sizes);
BENCHMARK(TagKeyWithStatement)->Apply(Sizes);
BENCHMARK(TagAllWithStatement)->Apply(Busy);

}  // namespace
}  // namespace qp::accounts

int main(int argc, char** argv) {
  return qp::bench::BenchMain(argc, argv, "reconcile-bench-data");
}
