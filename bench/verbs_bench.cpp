// The command-line verbs on large data:
//   - import of a 10,000-line statement (CSV, QIF and OFX): time, and the syncs made;
//   - export of 1,000,000 postings as CSV against `sqlite3 -csv` printing the same rows
//     from a SQLite copy (the same rows the storage benchmark uses);
//   - check of the 1,000,000 postings: time, and the bytes read of every file.
//
//   verbs_bench [--dir=PATH]      (default ./verbs-bench-data; a real disk, not tmpfs)
// Needs the sqlite3 program (bench/verbs_bench.sh installs it when missing).

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "accounts/posting_step.h"
#include "app/program_clock.h"
#include "cli/check.h"
#include "cli/export.h"
#include "cli/import.h"
#include "data/dates.h"
#include "data/env.h"
#include "data/ledger.h"
#include "data/money.h"
#include "platform/system_clock.h"
#include "postings_data.h"

// posix_spawnp takes the child's environment as an argument and POSIX leaves this declaration to
// the program. Spawn passes it on, so sqlite3 is looked up and run with the benchmark's own
// environment.
extern char** environ;

namespace qp::cli {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Counts, per file name, the bytes read and the syncs.
class CountingEnv : public data::Env {
 public:
  struct Counts {
    uint64_t bytes_read = 0;
    uint64_t syncs = 0;
  };
  // Forwards each call to the file it owns and adds to a Counts entry it only borrows. The entry
  // lives in the map of the CountingEnv, so the env must outlive the files it opened. Map nodes
  // stay where they are when others are inserted, so opening more files leaves the pointer good.
  class CountingFile : public data::File {
   public:
    CountingFile(std::unique_ptr<data::File> f, Counts* c) : f_(std::move(f)), c_(c) {}
    data::Status ReadAt(uint64_t off, void* buf, size_t n, size_t* got) override {
      data::Status s = f_->ReadAt(off, buf, n, got);
      // Added after the inner call because only then is the real length known: a request for 4096
      // bytes that meets the end of the file after 100 adds 100.
      c_->bytes_read += *got;
      return s;
    }
    data::Status WriteAt(uint64_t off, const void* buf, size_t n) override {
      return f_->WriteAt(off, buf, n);
    }
    data::Status Sync() override {
      // Counted before the call, so a sync that fails is in the figure too.
      ++c_->syncs;
      return f_->Sync();
    }
    data::Status Truncate(uint64_t size) override { return f_->Truncate(size); }
    data::Status Size(uint64_t* size) override { return f_->Size(size); }
    data::Status LockExclusive() override { return f_->LockExclusive(); }
    data::Status MapPrivate(uint64_t length, uint64_t capacity, uint8_t** out) override {
      // The full length is added once, at mapping time, whether or not the pages are touched
      // later; the capacity beyond it is left out.
      c_->bytes_read += length;  // mapped pages count as read
      return f_->MapPrivate(length, capacity, out);
    }

   private:
    std::unique_ptr<data::File> f_;
    Counts* c_;
  };

  data::Status Open(const std::string& path, data::OpenMode mode,
                    std::unique_ptr<data::File>* out) override {
    std::unique_ptr<data::File> f;
    data::Status s = base_.Open(path, mode, &f);
    // The key is the bare file name, so files of one name in different folders share an entry and
    // reopening a file adds to its old figures. A failed open makes no entry and leaves *out
    // alone; a file opened but never read shows up with zeros.
    if (s.ok()) *out = std::make_unique<CountingFile>(std::move(f), &counts[fs::path(path).filename()]);
    return s;
  }
  data::Status Rename(const std::string& a, const std::string& b) override { return base_.Rename(a, b); }
  data::Status Remove(const std::string& p) override { return base_.Remove(p); }
  bool Exists(const std::string& p) override { return base_.Exists(p); }
  bool IsDirectory(const std::string& p) override { return base_.IsDirectory(p); }
  data::Status ListDir(const std::string& d, std::vector<std::string>* n) override {
    return base_.ListDir(d, n);
  }
  data::Status SyncDir(const std::string& d) override { return base_.SyncDir(d); }
  data::Status MakeDirectory(const std::string& d) override { return base_.MakeDirectory(d); }

  std::map<std::string, Counts> counts;

 private:
  data::PosixEnv base_;
};

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Runs one verb with its normal output sent to /dev/null, so the printing does not mix with the
// benchmark's tables, while errors still reach stderr. The env belongs to the caller, who reads
// its counts after the return.
int Run(CountingEnv& env, const std::string& dir, const std::function<int(VerbContext&)>& verb) {
  platform::SystemClock clock;
  app::ProgramClock program_clock(clock);
  std::FILE* sink = std::fopen("/dev/null", "w");
  VerbContext ctx{env, program_clock, sink, stderr, dir, false};
  const int code = verb(ctx);
  std::fclose(sink);
  return code;
}

// The account number here must match ImportOptions::account in BenchImport. The QpDir is local, so
// it is gone before the measured verb opens the same folder.
void MakeHousehold(const std::string& dir) {
  data::QpDir d(dir);
  data::Ledger& L = *d.ledger;
  L.AC.ACTNO = 1, L.AC.ACCTNAME = "Household";
  data::QpDir::Check(L.ACCTS.Add());
  L.BA.ACTNO = 1, L.BA.BALANCE = 1000;
  data::QpDir::Check(L.BAL.Add());
}

void WriteStatements(const std::string& dir, int lines) {
  std::ofstream csv(dir + "/statement.csv"), qif(dir + "/statement.qif"), ofx(dir + "/statement.ofx");
  csv << "Date,Payee,Amount,Memo,Check\n";
  qif << "!Type:Bank\n";
  ofx << "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\n"
         "CHARSET:1252\nCOMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX><BANKMSGSRSV1>"
         "<STMTTRNRS><TRNUID>1<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>1<ACCTID>2<ACCTTYPE>"
         "CHECKING</BANKACCTFROM><BANKTRANLIST><DTSTART>20240101<DTEND>20241231\n";
  for (int i = 0; i < lines; ++i) {
    // Days stop at 28, so every month has them, February included.
    const int month = 1 + i % 12, day = 1 + i % 28;
    std::string amount = i % 7 ? "-" : "";
    // The cents run from 10 to 98, so they have two digits without padding.
    amount += std::to_string(10 + i % 90) + "." + std::to_string(10 + i % 89);
    char date[16], ofx_date[16];
    std::snprintf(date, sizeof date, "2024-%02d-%02d", month, day);
    std::snprintf(ofx_date, sizeof ofx_date, "2024%02d%02d", month, day);
    const std::string payee = "Payee number " + std::to_string(i % 500);
    csv << date << "," << payee << "," << amount << ",memo " << i << ",\n";
    qif << "D" << month << "/" << day << "/2024\nT" << amount << "\nP" << payee << "\nMmemo " << i
        << "\n^\n";
    // The FITID is built from the line number, which makes it unique within the statement.
    ofx << "<STMTTRN><TRNTYPE>OTHER<DTPOSTED>" << ofx_date << "<TRNAMT>" << amount << "<FITID>F" << i
        << "<NAME>" << payee << "<MEMO>memo " << i << "</STMTTRN>\n";
  }
  ofx << "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

void BenchImport(const std::string& root) {
  constexpr int kLines = 10'000;
  std::printf("## import of a %d-line statement\n\n", kLines);
  std::printf("| statement | time | syncs of the journal | syncs of all files |\n|---|---|---|---|\n");
  fs::create_directories(root);
  WriteStatements(root, kLines);
  for (const char* kind : {"csv", "qif", "ofx"}) {
    // Each format gets a folder and a household of its own, so no import starts from the books
    // another one has changed.
    const std::string dir = root + "/import-" + kind;
    MakeHousehold(dir);
    // Made after the household, which does not go through it, so the counts hold the syncs of the
    // import alone.
    CountingEnv env;
    ImportOptions o;
    o.account = 1;
    o.file = root + "/statement." + kind;
    const auto start = Clock::now();
    const int code = Run(env, dir, [&](VerbContext& ctx) { return RunImport(ctx, o); });
    const double t = Seconds(start);
    uint64_t all = 0;
    for (const auto& [name, c] : env.counts) all += c.syncs;
    std::printf("| %s | %.0f ms%s | %llu | %llu |\n", kind, t * 1000, code ? " (FAILED)" : "",
                static_cast<unsigned long long>(env.counts["JOURNAL.wal"].syncs),
                static_cast<unsigned long long>(all));
  }
  std::printf("\n");
}

// Runs `argv` with standard output into `out_path`; its exit code.
int Spawn(const std::vector<std::string>& argv, const std::string& out_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The redirection happens in the child only; the benchmark's own standard output, where the
  // tables go, is untouched.
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  // The pointers lead into the strings of argv, which outlive the call; the cast is needed because
  // posix_spawnp wants char* entries. The list must end with the null pushed after the loop.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error number directly. A child ended by a signal also yields -1
  // below, so callers need only compare with 0.
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BenchExportAndCheck(const std::string& root) {
  constexpr int kRows = 1'000'000;
  const std::vector<data::PostitRecord> rows = data::MakePostings(kRows);
  const std::string dir = root + "/large";
  {
    data::QpDir d(dir);
    d.Load(rows);
    // The nine accounts with the balances their postings make, so the check finds the
    // books sound.
    std::map<int16_t, int64_t> sums;
    // Summed in whole cents, so a million additions bring no rounding drift; the sum becomes a
    // BALANCE only once, at the end.
    for (const data::PostitRecord& r : rows) sums[r.ACTNO] += accounts::SignedCents(r);
    data::Ledger& L = *d.ledger;
    for (const auto& [n, cents] : sums) {
      L.AC.ACTNO = n, L.AC.ACCTNAME = "Account " + std::to_string(n);
      data::QpDir::Check(L.ACCTS.Add());
      L.BA.ACTNO = n, L.BA.BALANCE = data::FromCents(cents);
      data::QpDir::Check(L.BAL.Add());
    }
  }
  {
    data::Lite lite(root + "/lite", false);
    lite.Load(rows);
  }
  std::printf("## export of %d postings as CSV\n\n", kRows);
  std::printf("| what | time | rows per second |\n|---|---|---|\n");
  // A start value in seconds that any real run beats, so the first round replaces it.
  double ours = 1e9, theirs = 1e9;
  for (int run = 0; run < 3; ++run) {  // the best of three, each side
    CountingEnv env;
    ExportOptions o;
    o.csv_dir = root + "/csv";
    auto start = Clock::now();
    if (Run(env, dir, [&](VerbContext& ctx) { return RunExport(ctx, o); }) != 0)
      std::printf("export FAILED\n");
    ours = std::min(ours, Seconds(start));
    start = Clock::now();
    if (Spawn({"sqlite3", "-csv", root + "/lite/ledger.db", "SELECT * FROM postit;"},
              root + "/sqlite.csv") != 0)
      std::printf("sqlite3 FAILED (is the sqlite3 program installed?)\n");
    theirs = std::min(theirs, Seconds(start));
  }
  std::printf("| di2000 export --csv (all files) | %.0f ms | %.0f |\n", ours * 1000, kRows / ours);
  std::printf("| sqlite3 -csv (SELECT * FROM postit) | %.0f ms | %.0f |\n", theirs * 1000,
              kRows / theirs);
  // Times are inverse to speeds, hence theirs over ours: sqlite3 at 2 s against an export of 4 s
  // gives 0.50, just on target.
  std::printf("\nspeed of the export / speed of sqlite3: %.2f (target >= 0.5)\n\n", theirs / ours);

  std::printf("## check of %d postings\n\n", kRows);
  // A fresh env, so the table shows what the check reads and nothing from the export runs.
  CountingEnv env;
  const auto start = Clock::now();
  const int code = Run(env, dir, [&](VerbContext& ctx) { return RunCheck(ctx, CheckOptions{}); });
  std::printf("time %.0f ms, exit code %d\n\n| file | size | bytes read |\n|---|---|---|\n",
              Seconds(start) * 1000, code);
  for (const auto& [name, c] : env.counts) {
    std::error_code ec;
    // With the error_code form a counted file that is gone by now does not throw; its size then
    // prints as the largest 64-bit number.
    const uint64_t size = fs::file_size(dir + "/" + name, ec);
    std::printf("| %s | %llu | %llu |\n", name.c_str(), static_cast<unsigned long long>(size),
                static_cast<unsigned long long>(c.bytes_read));
  }
}

}  // namespace
}  // namespace qp::cli

int main(int argc, char** argv) {
  std::string root = "verbs-bench-data";
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--dir=", 0) == 0) root = std::string(argv[i]).substr(6);
  // Whatever the folder held is deleted here and again at the end, so --dir must name a folder
  // with nothing worth keeping.
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  qp::cli::BenchImport(root);
  qp::cli::BenchExportAndCheck(root);
  std::filesystem::remove_all(root);
  return 0;
}
