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

namespace qp::data {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSmall = 100'000;
constexpr int kLarge = 1'000'000;

// Deterministic postings: 9 accounts, ten years of dates, 500 payees, 20 categories,
// every tenth posting a deposit (check number 0).
std::vector<PostitRecord> MakePostings(int n) {
  std::mt19937 rng(42);
  std::vector<PostitRecord> out(n);
  for (int i = 0; i < n; ++i) {
    PostitRecord& r = out[i];
    r.ACTNO = static_cast<int16_t>(1 + rng() % 9);
    r.ACTNAME = "Account " + std::to_string(r.ACTNO);
    r.POSTDATE = DayNumber(2015, 1, 1) + static_cast<int32_t>(rng() % 3650);
    if (i % 10 == 0) {
      r.ICAT = "Salary";
      r.FROM = "Employer " + std::to_string(rng() % 20);
    } else {
      r.ECAT = "Category " + std::to_string(rng() % 20);
      r.PAYTO = "Payee number " + std::to_string(rng() % 500);
      r.CHECKNO = i + 1;
      r.ACTMEM = "memo";
    }
    r.AMTPOST = static_cast<double>(rng() % 100000) / 100.0;
    r.CUR_BAL = 1000.0;
  }
  return out;
}

// --- the ledger ------------------------------------------------------------------

struct QpDir {
  explicit QpDir(const std::string& p) : path(p) {
    fs::remove_all(path);
    fs::create_directories(path);
    if (!Ledger::Open(&env, path, &ledger).ok()) std::abort();
    for (int n = 1; n <= Ledger::kFileCount; ++n) Check(ledger->File(n).Create());
  }
  static void Check(const Status& s) {
    if (!s.ok()) {
      std::fprintf(stderr, "ledger: %s\n", s.ToString().c_str());
      std::abort();
    }
  }
  void Load(const std::vector<PostitRecord>& rows) {
    Check(ledger->Begin());
    for (const PostitRecord& r : rows) {
      ledger->PO = r;
      Check(ledger->POSTIT.Add());
    }
    Check(ledger->Commit());
  }
  std::string path;
  PosixEnv env;
  std::unique_ptr<Ledger> ledger;
};

// --- SQLite ----------------------------------------------------------------------

struct Lite {
  explicit Lite(const std::string& dir, bool indexes = true) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (sqlite3_open((dir + "/ledger.db").c_str(), &db) != SQLITE_OK) std::abort();
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    Exec(
        "CREATE TABLE postit(actno INTEGER, actname TEXT, postdate INTEGER, ecat TEXT,"
        " icat TEXT, payto TEXT, from_ TEXT, checkno INTEGER, clear TEXT, actmem TEXT,"
        " amtpost REAL, cur_bal REAL);"
        "CREATE TABLE bal(actno INTEGER PRIMARY KEY, balance REAL, date INTEGER,"
        " time INTEGER);");
    if (indexes) CreateIndexes();
    for (int a = 1; a <= 9; ++a) {
      Exec("INSERT INTO bal VALUES(" + std::to_string(a) + ", 0, 0, 0)");
    }
    insert = Prepare("INSERT INTO postit VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
  }
  ~Lite() {
    sqlite3_finalize(insert);
    sqlite3_close(db);
  }
  void CreateIndexes() {
    Exec(
        "CREATE INDEX po_actno ON postit(actno);"
        "CREATE INDEX po_actname ON postit(actname COLLATE NOCASE);"
        "CREATE INDEX po_postdate ON postit(postdate);"
        "CREATE INDEX po_ecat ON postit(postdate, ecat COLLATE NOCASE);"
        "CREATE INDEX po_payto ON postit(postdate, payto COLLATE NOCASE);"
        "CREATE INDEX po_checkno ON postit(checkno);"
        "CREATE INDEX po_actxd ON postit(postdate, payto COLLATE NOCASE);"
        "CREATE INDEX po_actdd ON postit(postdate, from_ COLLATE NOCASE);"
        "CREATE INDEX po_actpdt ON postit(postdate, actno);"
        "CREATE INDEX po_act_date ON postit(actno, postdate);");
  }
  void Exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s\n", err);
      std::abort();
    }
  }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) std::abort();
    return st;
  }
  static void Text(sqlite3_stmt* st, int i, std::string_view v) {
    sqlite3_bind_text(st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void Insert(const PostitRecord& r) {
    sqlite3_bind_int(insert, 1, r.ACTNO);
    Text(insert, 2, r.ACTNAME.trimmed());
    sqlite3_bind_int(insert, 3, r.POSTDATE);
    Text(insert, 4, r.ECAT.trimmed());
    Text(insert, 5, r.ICAT.trimmed());
    Text(insert, 6, r.PAYTO.trimmed());
    Text(insert, 7, r.FROM.trimmed());
    sqlite3_bind_int(insert, 8, r.CHECKNO);
    Text(insert, 9, r.CLEAR.trimmed());
    Text(insert, 10, r.ACTMEM.trimmed());
    sqlite3_bind_double(insert, 11, r.AMTPOST);
    sqlite3_bind_double(insert, 12, r.CUR_BAL);
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert);
  }
  void Load(const std::vector<PostitRecord>& rows) {
    Exec("BEGIN");
    for (const PostitRecord& r : rows) Insert(r);
    Exec("COMMIT");
  }
  // Reads every column of the current row into a record, as a screen would.
  static void Row(sqlite3_stmt* st, PostitRecord* r) {
    auto text = [&](int i) {
      return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                              sqlite3_column_bytes(st, i));
    };
    r->ACTNO = static_cast<int16_t>(sqlite3_column_int(st, 0));
    r->ACTNAME = text(1);
    r->POSTDATE = sqlite3_column_int(st, 2);
    r->ECAT = text(3);
    r->ICAT = text(4);
    r->PAYTO = text(5);
    r->FROM = text(6);
    r->CHECKNO = sqlite3_column_int(st, 7);
    r->CLEAR = text(8);
    r->ACTMEM = text(9);
    r->AMTPOST = sqlite3_column_double(st, 10);
    r->CUR_BAL = sqlite3_column_double(st, 11);
  }
  // Runs `q` with one integer argument and reads its first `rows` rows into *r.
  static void Fetch(sqlite3_stmt* q, int arg, int rows, PostitRecord* r) {
    sqlite3_bind_int(q, 1, arg);
    for (int k = 0; k < rows; ++k) {
      if (sqlite3_step(q) != SQLITE_ROW) std::abort();
      Row(q, r);
    }
    sqlite3_reset(q);
  }
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
};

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
