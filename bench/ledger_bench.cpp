// The ledger's record files against SQLite on the same postings, side by side in one
// run. SQLite gets the ten posting keys as ten indexes, WAL and synchronous FULL.
// After the run a table of ratios (SQLite time / ledger time) is printed.
//
//   ledger_bench [--dir=PATH] [benchmark flags]
// PATH (default ./ledger-bench-data) must be on a real disk, not tmpfs, for the
// durable-step figures to mean anything; the file system type is printed.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/dates.h"
#include "data/env.h"
#include "data/ledger.h"
#include "postings_data.h"

namespace qp::data {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSmall = 100'000;
constexpr int kLarge = 1'000'000;

// --- the run ---------------------------------------------------------------------

struct Context {
  std::string root;
  std::vector<PostitRecord> small, large;
  std::unique_ptr<QpDir> qp_small, qp_large;
  std::unique_ptr<Lite> lite_small, lite_large;

  // Lazily built shared data sets (building them is not measured).
  QpDir& QpSmall() {
    if (!qp_small) (qp_small = std::make_unique<QpDir>(root + "/qp-small"))->Load(small);
    return *qp_small;
  }
  Lite& LiteSmall() {
    if (!lite_small) (lite_small = std::make_unique<Lite>(root + "/lite-small"))->Load(small);
    return *lite_small;
  }
  QpDir& QpLarge() {
    if (large.empty()) large = MakePostings(kLarge);
    if (!qp_large) (qp_large = std::make_unique<QpDir>(root + "/qp-large"))->Load(large);
    return *qp_large;
  }
  Lite& LiteLarge() {
    if (large.empty()) large = MakePostings(kLarge);
    if (!lite_large) {
      lite_large = std::make_unique<Lite>(root + "/lite-large", false);
      lite_large->Load(large);
      lite_large->CreateIndexes();
    }
    return *lite_large;
  }
};

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void Register(Context& c) {
  using benchmark::RegisterBenchmark;
  using benchmark::State;
  const auto ms = benchmark::kMillisecond;
  const auto us = benchmark::kMicrosecond;

  // Whole-run operations are timed by hand, so set-up and clean-up stay outside.
  auto manual = [ms](benchmark::internal::Benchmark* b, int iterations) {
    b->UseManualTime()->Unit(ms)->Iterations(iterations);
  };
  auto bulk = [&c]<class Store>(std::type_identity<Store>, const char* sub) {
    return [&c, sub](State& st) {
      for (auto _ : st) {
        Store d(c.root + sub);
        auto t0 = Clock::now();
        d.Load(c.small);
        st.SetIterationTime(Seconds(t0, Clock::now()));
      }
    };
  };
  manual(RegisterBenchmark("qp/bulk_insert_100k", bulk(std::type_identity<QpDir>(), "/qp-bulk")),
         3);
  manual(
      RegisterBenchmark("sqlite/bulk_insert_100k", bulk(std::type_identity<Lite>(), "/lite-bulk")),
      3);

  // One 4 KiB write and fdatasync, over the same page or appended: appending changes
  // the file size, so fdatasync must write the inode as well.
  auto sync_probe = [&c](bool append) {
    return [&c, append](State& st) {
      std::string path = c.root + "/sync-probe";
      int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
      char page[4096] = {};
      off_t at = 0;
      for (auto _ : st) {
        if (pwrite(fd, page, sizeof page, at) != sizeof page || fdatasync(fd) != 0) std::abort();
        if (append) at += sizeof page;
      }
      close(fd);
    };
  };
  RegisterBenchmark("fdatasync/4k_write", sync_probe(false))->Unit(us);
  RegisterBenchmark("fdatasync/4k_append", sync_probe(true))->Unit(us);
  RegisterBenchmark("qp/durable_step", [&c](State& st) {
    QpDir& d = c.QpSmall();
    Ledger& L = *d.ledger;
    size_t i = 0;
    for (auto _ : st) {
      QpDir::Check(L.Begin());
      L.BAL.Clear();
      L.BA.ACTNO = static_cast<int16_t>(1 + i % 9);
      if (!L.BAL.GetKey(BA_BY_ACTNO).ok()) {
        L.BA.ACTNO = static_cast<int16_t>(1 + i % 9);
        QpDir::Check(L.BAL.Add());
      } else {
        L.BA.BALANCE += 1.25;
        QpDir::Check(L.BAL.Put());
      }
      L.PO = c.small[i++ % c.small.size()];
      QpDir::Check(L.POSTIT.Add());
      QpDir::Check(L.Commit());
    }
  })->Unit(us);
  RegisterBenchmark("sqlite/durable_step", [&c](State& st) {
    Lite& d = c.LiteSmall();
    sqlite3_stmt* upd = d.Prepare("UPDATE bal SET balance = balance + 1.25 WHERE actno = ?");
    size_t i = 0;
    for (auto _ : st) {
      d.Exec("BEGIN");
      sqlite3_bind_int(upd, 1, static_cast<int>(1 + i % 9));
      if (sqlite3_step(upd) != SQLITE_DONE) std::abort();
      sqlite3_reset(upd);
      d.Insert(c.small[i++ % c.small.size()]);
      d.Exec("COMMIT");
    }
    sqlite3_finalize(upd);
  })->Unit(us);

  RegisterBenchmark("qp/exact_lookup", [&c](State& st) {
    Ledger& L = *c.QpSmall().ledger;
    std::mt19937 rng(7);
    for (auto _ : st) {
      L.POSTIT.Clear();
      L.PO.CHECKNO = static_cast<int32_t>(2 + rng() % (kSmall - 1));
      if (L.PO.CHECKNO % 10 == 1) L.PO.CHECKNO += 1;  // deposits have no check number
      if (!L.POSTIT.GetKey(PO_BY_CHECKNO).ok()) std::abort();
      benchmark::DoNotOptimize(L.PO.AMTPOST);
    }
  })->Unit(us);
  RegisterBenchmark("sqlite/exact_lookup", [&c](State& st) {
    Lite& d = c.LiteSmall();
    sqlite3_stmt* q = d.Prepare("SELECT * FROM postit WHERE checkno = ?");
    std::mt19937 rng(7);
    PostitRecord r;
    for (auto _ : st) {
      int no = static_cast<int>(2 + rng() % (kSmall - 1));
      Lite::Fetch(q, no % 10 == 1 ? no + 1 : no, 1, &r);
      benchmark::DoNotOptimize(r.AMTPOST);
    }
    sqlite3_finalize(q);
  })->Unit(us);

  RegisterBenchmark("qp/seek_and_6_next", [&c](State& st) {
    Ledger& L = *c.QpSmall().ledger;
    std::mt19937 rng(9);
    for (auto _ : st) {
      L.POSTIT.Clear();
      L.PO.POSTDATE = DayNumber(2015, 1, 1) + static_cast<int32_t>(rng() % 3600);
      QpDir::Check(L.POSTIT.Set(PO_BY_POSTDATE));
      for (int k = 0; k < 7; ++k) QpDir::Check(L.POSTIT.Next());
      benchmark::DoNotOptimize(L.PO.AMTPOST);
    }
  })->Unit(us);
  RegisterBenchmark("sqlite/seek_and_6_next", [&c](State& st) {
    Lite& d = c.LiteSmall();
    sqlite3_stmt* q =
        d.Prepare("SELECT * FROM postit WHERE postdate >= ? ORDER BY postdate LIMIT 7");
    std::mt19937 rng(9);
    PostitRecord r;
    for (auto _ : st) {
      Lite::Fetch(q, DayNumber(2015, 1, 1) + static_cast<int32_t>(rng() % 3600), 7, &r);
      benchmark::DoNotOptimize(r.AMTPOST);
    }
    sqlite3_finalize(q);
  })->Unit(us);

  auto qp_rebuild = [&c](QpDir& (Context::*set)()) {
    return [&c, set](State& st) {
      RecordFile& f = (c.*set)().ledger->POSTIT.file();
      for (auto _ : st) {
        auto t0 = Clock::now();
        QpDir::Check(f.Rebuild());
        st.SetIterationTime(Seconds(t0, Clock::now()));
      }
    };
  };
  auto lite_reindex = [&c](Lite& (Context::*set)()) {
    return [&c, set](State& st) {
      Lite& d = (c.*set)();
      for (auto _ : st) {
        auto t0 = Clock::now();
        d.Exec("REINDEX postit");
        st.SetIterationTime(Seconds(t0, Clock::now()));
      }
    };
  };
  manual(RegisterBenchmark("qp/rebuild_100k", qp_rebuild(&Context::QpSmall)), 3);
  manual(RegisterBenchmark("sqlite/rebuild_100k", lite_reindex(&Context::LiteSmall)), 3);
  manual(RegisterBenchmark("qp/rebuild_1m", qp_rebuild(&Context::QpLarge)), 2);
  manual(RegisterBenchmark("sqlite/rebuild_1m", lite_reindex(&Context::LiteLarge)), 1);

  manual(RegisterBenchmark("qp/open_1m_valid_keys",
                           [&c](State& st) {
                             RecordFile& f = c.QpLarge().ledger->POSTIT.file();
                             QpDir::Check(f.Close());
                             for (auto _ : st) {
                               auto t0 = Clock::now();
                               QpDir::Check(f.Open());
                               st.SetIterationTime(Seconds(t0, Clock::now()));
                               QpDir::Check(f.Close());
                             }
                           }),
         5);
}

// Collects the times of the run to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With --benchmark_repetitions the median stands for the operation.
    for (const Run& r : runs) {
      const std::string& name = r.run_name.function_name;
      bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (median) medians.insert(name);
      if (median || (r.run_type == Run::RT_Iteration && !medians.count(name))) {
        times[name] = r.GetAdjustedRealTime();
      }
      units[name] = benchmark::GetTimeUnitString(r.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    std::printf("\n%-22s %14s %14s %10s\n", "operation", "ledger", "sqlite", "sqlite/ledger");
    for (const auto& [name, t] : times) {
      if (name.rfind("qp/", 0) != 0) continue;
      std::string op = name.substr(3);
      auto other = times.find("sqlite/" + op);
      const std::string& unit = units.at(name);
      if (other == times.end()) {
        std::printf("%-22s %11.3f %-2s %14s %10s\n", op.c_str(), t, unit.c_str(), "-", "-");
      } else {
        std::printf("%-22s %11.3f %-2s %11.3f %-2s %9.2fx\n", op.c_str(), t, unit.c_str(),
                    other->second, unit.c_str(), other->second / t);
      }
    }
    auto sync = times.find("fdatasync/4k_write");
    auto step = times.find("qp/durable_step");
    if (sync != times.end() && step != times.end()) {
      std::printf("durable step / fdatasync: %.2fx\n", step->second / sync->second);
    }
  }
  std::map<std::string, double> times;
  std::map<std::string, std::string> units;
  std::set<std::string> medians;
};

}  // namespace
}  // namespace qp::data

int main(int argc, char** argv) {
  qp::data::Context c;
  c.root = "ledger-bench-data";
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--dir=", 6) == 0) {
      c.root = argv[i] + 6;
    } else {
      args.push_back(argv[i]);
    }
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  std::filesystem::create_directories(c.root);
  c.root = std::filesystem::absolute(c.root).string();
  struct statfs sf {};
  statfs(c.root.c_str(), &sf);
  std::printf("data directory %s (file system magic 0x%lx%s), %u CPUs\n", c.root.c_str(),
              static_cast<unsigned long>(sf.f_type),
              sf.f_type == 0x01021994 ? ", tmpfs: durability figures are meaningless" : "",
              std::thread::hardware_concurrency());
  c.small = qp::data::MakePostings(qp::data::kSmall);
  qp::data::Register(c);
  qp::data::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  std::filesystem::remove_all(c.root);
  return 0;
}
