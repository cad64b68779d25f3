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

#include <algorithm>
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

#include "data/data_file.h"
#include "data/dates.h"
#include "data/env.h"
#include "data/key_codec.h"
#include "data/ledger.h"
#include "postings_data.h"

namespace qp::data {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Times the ledger and SQLite on the same generated postings and divides one time by the other.
// Register hands the library lambdas that hold a reference to one Context, so that object has to
// outlive the run. Context builds each shared store at its first use and keeps it, so what one
// benchmark writes there is seen by those that run later. Names have the form program/operation,
// and RatioReporter pairs the figures by the part after the slash. In main the root directory and
// the small set must be ready before the benchmarks start.
constexpr int kSmall = 100'000;
constexpr int kLarge = 1'000'000;

// --- the run ---------------------------------------------------------------------

struct Context {
  std::string root;
  // main fills the small set before the run; the large one stays empty until a one-million
  // benchmark asks for it.
  std::vector<PostitRecord> small, large;
  std::unique_ptr<QpDir> qp_small, qp_large;
  std::unique_ptr<Lite> lite_small, lite_large;

  // Lazily built shared data sets (building them is not measured).
  QpDir& QpSmall() {
    // The assignment yields the pointer just set, so the new store is loaded in the same
    // expression, once, and later calls return it as it then stands.
    if (!qp_small) (qp_small = std::make_unique<QpDir>(root + "/qp-small"))->Load(small);
    return *qp_small;
  }
  Lite& LiteSmall() {
    if (!lite_small) (lite_small = std::make_unique<Lite>(root + "/lite-small"))->Load(small);
    return *lite_small;
  }
  QpDir& QpLarge() {
    // Both large stores draw on this one vector; whichever is asked for first generates it.
    if (large.empty()) large = MakePostings(kLarge);
    if (!qp_large) (qp_large = std::make_unique<QpDir>(root + "/qp-large"))->Load(large);
    return *qp_large;
  }
  Lite& LiteLarge() {
    if (large.empty()) large = MakePostings(kLarge);
    if (!lite_large) {
      // The indexes are left out here and made after Load has committed, which spares SQLite ten
      // index insertions for each of a million rows during this unmeasured set-up.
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

// What a rebuild of every key cannot go below: the data file read into memory, then ten
// threads that each encode one key's entries from every record and sort them (by their
// first eight bytes as one number, then the rest with memcmp), nothing more: no index
// built, no duplicates looked for, nothing written.
void ReadAndSort(const std::string& path, const FileDef& def) {
  // The file is read and its header decoded before a thread starts. After that the threads only
  // read the bytes, the header and the definition, so they need no lock.
  PosixEnv env;
  std::unique_ptr<File> f;
  ByteBuffer bytes;
  QpDir::Check(env.Open(path, OpenMode::kReadOnly, &f));
  QpDir::Check(ReadAll(f.get(), &bytes));
  DataHeader h;
  QpDir::Check(DecodeHeader(bytes.data(), bytes.size(), &h));
  std::vector<std::thread> threads;
  std::vector<size_t> sorted(def.keys.size());
  for (size_t k = 0; k < def.keys.size(); ++k) {
    // k is captured by value because the loop goes on changing it; the other locals are captured
    // by reference and live until the joins below.
    threads.emplace_back([&, k] {
      const KeyCodec codec(def, static_cast<int>(k));
      // An entry takes ew bytes, of which the first cw decide the order; ew is the stride through
      // the buffer and cw the limit of each comparison.
      const uint32_t ew = codec.entry_width(), cw = codec.compare_width();
      std::vector<uint8_t> entries;
      // Slots are numbered from 1, so the last one is slot_count itself.
      for (uint32_t r = 1; r <= h.slot_count; ++r) {
        const uint8_t* slot = bytes.data() + SlotOffset(h.slot_size, r);
        // Slots not in use and records whose key is blank yield no entry, so the keys can end up
        // with different numbers of entries.
        if (SlotStatus(slot) != kSlotUsed || codec.IsBlank(SlotRecord(slot))) continue;
        // The buffer grows first and the target address is worked out afterwards, since growing
        // may move it. For the same reason base is taken after this loop.
        entries.resize(entries.size() + ew);
        codec.EncodeEntry(SlotRecord(slot), SlotSeq(slot), r, entries.data() + entries.size() - ew);
      }
      struct Item {
        uint64_t prefix;
        // Position of the entry in the buffer, counted in entries; it is not the record number.
        // Sorting these small items avoids moving whole entries.
        uint32_t idx;
      };
      const uint8_t* base = entries.data();
      std::vector<Item> items(entries.size() / ew);
      for (uint32_t i = 0; i < items.size(); ++i) {
        uint64_t p = 0;
        // The first byte ends up highest, so comparing two numbers gives the same order as memcmp
        // on the eight bytes. Keys shorter than eight bytes are padded with zeros: with cw = 2,
        // the bytes 01 02 become 0x0102000000000000.
        for (uint32_t b = 0; b < 8; ++b) p = (p << 8) | (b < cw ? base[size_t{i} * ew + b] : 0);
        items[i] = {p, i};
      }
      std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        // For keys of eight bytes or fewer the prefix has decided everything, and cw - 8, being
        // unsigned, would wrap to a huge length below that.
        if (cw > 8) {
          const int c = std::memcmp(base + size_t{a.idx} * ew + 8, base + size_t{b.idx} * ew + 8, cw - 8);
          if (c != 0) return c < 0;
        }
        // Entries were appended in slot order, so falling back on the position keeps equal keys in
        // record order without a stable sort.
        return a.idx < b.idx;
      });
      // Each thread writes its own element of a vector sized beforehand, so the writes do not
      // collide.
      sorted[k] = items.size();
    });
  }
  // The threads use locals of this function by reference, so it must not return before they have
  // ended.
  for (std::thread& t : threads) t.join();
  benchmark::DoNotOptimize(sorted.data());
}

void Register(Context& c) {
  using benchmark::RegisterBenchmark;
  using benchmark::State;
  // Registration only stores the lambdas; stores are fetched inside them, so a benchmark that is
  // filtered out builds nothing.
  const auto ms = benchmark::kMillisecond;
  const auto us = benchmark::kMicrosecond;

  // Whole-run operations are timed by hand, so set-up and clean-up stay outside.
  auto manual = [ms](benchmark::internal::Benchmark* b, int iterations) {
    // With manual time the library counts what SetIterationTime reports. The fixed iteration count
    // keeps it from repeating these long operations until its minimum time is filled.
    b->UseManualTime()->Unit(ms)->Iterations(iterations);
  };
  // The type_identity argument carries the store type as a value, from which the lambda deduces
  // Store; the same body thus serves QpDir and Lite.
  auto bulk = [&c]<class Store>(std::type_identity<Store>, const char* sub) {
    return [&c, sub](State& st) {
      for (auto _ : st) {
        // The constructor empties the directory, so each iteration loads into a fresh store.
        // Construction comes before t0 and destruction after the time is reported, so neither
        // counts.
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
  // SQLite at its best for a bulk load: a page cache that holds the ten indexes (256 MiB),
  // and the indexes made after the rows are in, in the same transaction, as an import
  // into an empty table would.
  manual(RegisterBenchmark("sqlite_cache256/bulk_insert_100k",
                           [&c](State& st) {
                             for (auto _ : st) {
                               Lite d(c.root + "/lite-bulk", true, 256);
                               auto t0 = Clock::now();
                               d.Load(c.small);
                               st.SetIterationTime(Seconds(t0, Clock::now()));
                             }
                           }),
         3);
  manual(RegisterBenchmark("sqlite_index_after/bulk_insert_100k",
                           [&c](State& st) {
                             for (auto _ : st) {
                               // No indexes at the start, and the same 256 MiB cache as the
                               // benchmark above, so the two differ in when the indexes are made.
                               Lite d(c.root + "/lite-bulk", false, 256);
                               auto t0 = Clock::now();
                               // The rows go in through Insert because Load would open and commit
                               // a transaction of its own, leaving the indexes outside it.
                               d.Exec("BEGIN");
                               for (const PostitRecord& r : c.small) d.Insert(r);
                               d.CreateIndexes();
                               d.Exec("COMMIT");
                               st.SetIterationTime(Seconds(t0, Clock::now()));
                             }
                           }),
         3);

  // One 4 KiB write and fdatasync, over the same page or appended: appending changes
  // the file size, so fdatasync must write the inode as well.
  auto sync_probe = [&c](bool append) {
    return [&c, append](State& st) {
      std::string path = c.root + "/sync-probe";
      // The library may call this function several times while it looks for an iteration count;
      // O_TRUNC makes each call start from an empty file. A failed open shows up as an abort at
      // the first pwrite.
      int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
      char page[4096] = {};
      off_t at = 0;
      for (auto _ : st) {
        // Without append the offset stays 0: the first write extends the file and later ones cover
        // the same 4096 bytes. With append the offsets run 0, 4096, 8192 and so on.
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
      // The accounts take turns: i = 0 gives account 1, i = 8 account 9, and i = 9 account 1
      // again. The SQLite step binds the same sequence.
      L.BA.ACTNO = static_cast<int16_t>(1 + i % 9);
      if (!L.BAL.GetKey(BA_BY_ACTNO).ok()) {
        // QpDir creates the balance file empty, so the first step for an account lands here and
        // adds its record, while later ones update it. The number is set again so that Add does
        // not depend on what a failed GetKey leaves in the record.
        L.BA.ACTNO = static_cast<int16_t>(1 + i % 9);
        QpDir::Check(L.BAL.Add());
      } else {
        L.BA.BALANCE += 1.25;
        QpDir::Check(L.BAL.Put());
      }
      // i advances here, after the account number has been taken from it, and wraps at the end of
      // the small set. The added postings stay in the shared store, so later benchmarks on it see
      // more than 100 000.
      L.PO = c.small[i++ % c.small.size()];
      QpDir::Check(L.POSTIT.Add());
      QpDir::Check(L.Commit());
    }
  })->Unit(us);
  RegisterBenchmark("sqlite/durable_step", [&c](State& st) {
    Lite& d = c.LiteSmall();
    // The Lite constructor has already inserted balances for accounts 1 to 9, so this UPDATE
    // always has a row to change and needs no insert branch.
    sqlite3_stmt* upd = d.Prepare("UPDATE bal SET balance = balance + 1.25 WHERE actno = ?");
    size_t i = 0;
    for (auto _ : st) {
      d.Exec("BEGIN");
      sqlite3_bind_int(upd, 1, static_cast<int>(1 + i % 9));
      if (sqlite3_step(upd) != SQLITE_DONE) std::abort();
      // SQLite refuses to bind a new value to a statement that has been stepped and not reset.
      sqlite3_reset(upd);
      d.Insert(c.small[i++ % c.small.size()]);
      d.Exec("COMMIT");
    }
    // The store outlives this benchmark, and sqlite3_close would refuse to close a connection with
    // a statement still open.
    sqlite3_finalize(upd);
  })->Unit(us);

  RegisterBenchmark("qp/exact_lookup", [&c](State& st) {
    Ledger& L = *c.QpSmall().ledger;
    // The SQLite lookup uses the same seed, so both sides ask for the same sequence of check
    // numbers.
    std::mt19937 rng(7);
    for (auto _ : st) {
      L.POSTIT.Clear();
      // Gives 2 to 100000. Posting i carries check number i + 1 unless i is a multiple of ten, so
      // numbers ending in 1 do not exist: a draw of 99991 becomes 99992, which does.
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
      // The postings span 3650 days but the seek starts within the first 3600. The remaining 50
      // days, at about 27 postings a day, leave plenty for the seven reads; running out would
      // abort.
      L.PO.POSTDATE = DayNumber(2015, 1, 1) + static_cast<int32_t>(rng() % 3600);
      QpDir::Check(L.POSTIT.Set(PO_BY_POSTDATE));
      // Seven reads, to match the LIMIT 7 of the SQLite query.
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

  // Takes a pointer to the Context getter rather than a store, so the store is built when the
  // benchmark runs, ahead of the timed loop.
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
        // Naming the table rebuilds its ten indexes and leaves bal alone.
        d.Exec("REINDEX postit");
        st.SetIterationTime(Seconds(t0, Clock::now()));
      }
    };
  };
  manual(RegisterBenchmark("qp/rebuild_100k", qp_rebuild(&Context::QpSmall)), 3);
  manual(RegisterBenchmark("sqlite/rebuild_100k", lite_reindex(&Context::LiteSmall)), 3);
  manual(RegisterBenchmark("qp/rebuild_1m", qp_rebuild(&Context::QpLarge)), 2);
  manual(RegisterBenchmark("sqlite/rebuild_1m", lite_reindex(&Context::LiteLarge)), 1);
  manual(RegisterBenchmark("readsort/rebuild_1m",
                           [&c](State& st) {
                             QpDir& d = c.QpLarge();
                             // ReadAndSort opens POSTIT.dat by its path, past the ledger that has
                             // it open, so the checkpoint comes first.
                             QpDir::Check(d.ledger->dir().Checkpoint());
                             const std::string path = d.path + "/POSTIT.dat";
                             for (auto _ : st) {
                               auto t0 = Clock::now();
                               ReadAndSort(path, PostitRecord::Def());
                               st.SetIterationTime(Seconds(t0, Clock::now()));
                             }
                           }),
         3);

  manual(RegisterBenchmark("qp/open_1m_valid_keys",
                           [&c](State& st) {
                             RecordFile& f = c.QpLarge().ledger->POSTIT.file();
                             // Closed once up front so that each iteration can time Open alone,
                             // with its Close after the time is taken. The file is left closed, so
                             // benchmarks that use the large ledger store have to be registered
                             // before this one.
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
      // The bare registered name, without suffixes such as /iterations:3 or /manual_time, which
      // would keep qp and sqlite runs of one operation from matching.
      std::string name = r.run_name.function_name;
      bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (median) medians.insert(name);
      // Single runs overwrite each other until a median arrives, and from then on they are
      // ignored. Repetitions of 5, 7 and 9 leave 9 at first, then the median 7 replaces it.
      if (median || (r.run_type == Run::RT_Iteration && !medians.count(name))) {
        times[name] = r.GetAdjustedRealTime();
      }
      // Kept in order of arrival, so index i means repetition i in the run-by-run line.
      if (r.run_type == Run::RT_Iteration) each[name].push_back(r.GetAdjustedRealTime());
      units[name] = benchmark::GetTimeUnitString(r.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    std::printf("\n%-22s %14s %-20s %14s %12s\n", "operation", "ledger", "against", "time",
                "other/ledger");
    for (const auto& [name, t] : times) {
      // Rows start from the ledger's operations, in alphabetical order; the fdatasync probes have
      // no ledger run of the same name and appear only in the summary below.
      if (name.rfind("qp/", 0) != 0) continue;
      const std::string op = name.substr(3);
      const std::string& unit = units.at(name);
      std::printf("%-22s %11.3f %-2s", op.c_str(), t, unit.c_str());
      // Every other program's run of the same operation ("sqlite", "sqlite_cache256",
      // "readsort", ...), the fastest marked.
      std::string best;
      // A first pass finds the smallest time, because the mark for the fastest has to be known
      // before the second pass prints.
      for (const auto& [other, u] : times) {
        const size_t slash = other.find('/');
        if (other.rfind("qp/", 0) == 0 || slash == std::string::npos || other.substr(slash + 1) != op)
          continue;
        if (best.empty() || u < times.at(best)) best = other;
      }
      bool first = true;
      for (const auto& [other, u] : times) {
        const size_t slash = other.find('/');
        if (other.rfind("qp/", 0) == 0 || slash == std::string::npos || other.substr(slash + 1) != op)
          continue;
        // The times are divided as they are and share one unit label, so runs of the same
        // operation must be registered with the same unit. A ledger time of 2 ms against 5 ms
        // prints 2.50x.
        std::printf("%s %-20s %11.3f %-2s %11.2fx%s\n", first ? "" : std::string(40, ' ').c_str(),
                    other.substr(0, slash).c_str(), u, unit.c_str(), u / t,
                    other == best ? "  (fastest other)" : "");
        first = false;
      }
      // An operation nobody else ran, such as open_1m_valid_keys, still needs its line ended.
      if (first) std::printf("\n");
    }
    auto sync = times.find("fdatasync/4k_write");
    auto step = times.find("qp/durable_step");
    // Either figure can be absent when a filter on the command line leaves its benchmark out.
    if (sync != times.end() && step != times.end()) {
      std::printf("durable step / fdatasync: %.2fx\n", step->second / sync->second);
    }
    // Run by run (with --benchmark_repetitions): the step against the flush and against
    // SQLite's step of the same repetition.
    auto per = [this](const char* name) {
      auto it = each.find(name);
      return it == each.end() ? std::vector<double>{} : it->second;
    };
    const std::vector<double> q = per("qp/durable_step"), f = per("fdatasync/4k_write"),
                              l = per("sqlite/durable_step");
    // Values are paired by index, so the three lists must be equally long. For example, 200 for
    // the step, 100 for the flush and 300 for SQLite print 2.00x 1.50x.
    if (q.size() > 1 && q.size() == f.size() && q.size() == l.size()) {
      std::printf("run by run: durable step / fdatasync, sqlite step / durable step:");
      for (size_t i = 0; i < q.size(); ++i) std::printf("  %.2fx %.2fx", q[i] / f[i], l[i] / q[i]);
      std::printf("\n");
    }
  }
  std::map<std::string, double> times;
  std::map<std::string, std::vector<double>> each;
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
    // This option is taken out here and the rest, program name included, goes to the library,
    // which removes its own flags and lowers n.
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
  // Needed before the run: the durable steps take an index modulo the size of this set.
  c.small = qp::data::MakePostings(qp::data::kSmall);
  qp::data::Register(c);
  qp::data::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  // Deletes the whole directory named by --dir, including anything that was in it before the run.
  std::filesystem::remove_all(c.root);
  return 0;
}
