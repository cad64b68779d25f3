// The built program as a user meets it: di2000 (the Release binary) on a pseudo-terminal
// of 80x25, on generated books of 1 000 and 1 000 000 postings over 99 accounts.
//
// For each size it times
//   - the start: from the fork of the program to the last byte of the sign-on screen,
//     warm (the files in the page cache) and cold (the page cache dropped before each
//     start: `echo 3 > /proc/sys/vm/drop_caches` when this process may, otherwise
//     posix_fadvise(POSIX_FADV_DONTNEED) on every file of the data directory; the output
//     says which);
//   - one key press at a time on the main posting screen (the busy account 7, with about
//     6 % of the postings): Up, Down, PgUp, PgDn, Home, End, opening the account list (Alt-O),
//     Esc closing it, and the deposit form (Alt-D opens it, a character typed into a
//     field, Enter to the next field, F7 leaving it): from the write of the key to the
//     last byte of the answer. Opening the account list and Esc are timed again on a
//     terminal that answers the progressive keyboard protocol's query (CSI ? u), with the
//     keys as such a terminal sends them (Esc as CSI 27 u, Alt-O as CSI 111;3 u). The answer is over when nothing more arrives for
//     --quiet-ms (the time of its last byte is what counts, not the quiet after it);
//   - a start with the key files deleted (the keys rebuilt before the sign-on): its time
//     and the program's peak resident set (VmHWM).
// It prints median and p95 per row, and the 1M / 1k ratio of each.
//
//   program_bench [--binary=PATH] [--dir=PATH] [--sizes=1000,1000000] [--presses=N]
//                 [--starts=N] [--cold-starts=N] [--quiet-ms=N] [--cold=drop|fadvise|none]
//                 [--keep]
//
// --binary defaults to bin/di2000 of the build this program belongs to; --dir (default
// ./program-bench-data) is removed afterwards unless --keep is given. The books are made
// through the ledger in one step per size, as a large import would, so the journal keeps
// the history of one large step.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/dates.h"
#include "data/env.h"
#include "data/ledger.h"

namespace qp::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int16_t kAccounts = 99;
constexpr int16_t kBusy = 7;

struct Options {
  std::string binary;
  std::string root = "program-bench-data";
  std::vector<int> sizes = {1'000, 1'000'000};
  int presses = 60;  // of each key
  int starts = 21;
  int cold_starts = 11;
  int quiet_ms = 15;
  std::string cold = "auto";
  bool keep = false;
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "program_bench: %s\n", what.c_str());
  std::exit(2);
}

void Check(const data::Status& s, const char* what) {
  if (!s.ok()) Fail(std::string(what) + ": " + s.ToString());
}

// --- the books -----------------------------------------------------------------------

// 99 accounts with balances, an income source and its category, and `n` postings over
// accounts 1..98 and ten years (account 7 gets more, account 99 only 5), all in one step.
void MakeBooks(const std::string& dir, int n) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  data::PosixEnv env;
  std::unique_ptr<data::Ledger> L;
  Check(data::Ledger::Open(&env, dir, &L), "open");
  for (int f = 1; f <= data::Ledger::kFileCount; ++f) Check(L->File(f).Create(), "create");
  Check(L->Begin(), "begin");
  for (int16_t a = 1; a <= kAccounts; ++a) {
    L->ACCTS.Clear();
    L->AC.ACTNO = a;
    L->AC.ACCTNAME = "Account " + std::to_string(a);
    Check(L->ACCTS.Add(), "account");
    L->BAL.Clear();
    L->BA.ACTNO = a;
    L->BA.BALANCE = 1000.0 * a;
    Check(L->BAL.Add(), "balance");
  }
  L->SORCE.Clear();
  L->SO.INAME = "Wages";
  L->SO.IAMT = 1500;
  L->SO.ICAT = "Salary";
  Check(L->SORCE.Add(), "source");
  L->INEXCATS.Clear();
  L->CT.ICAT = "Salary";
  Check(L->INEXCATS.Add(), "category");
  std::mt19937 rng(42);
  const int32_t start = data::DayNumber(2015, 1, 1);
  for (int i = 0; i < n; ++i) {
    L->POSTIT.Clear();
    // Account 7 gets one posting in twenty, so that even among 1 000 it has pages
    // enough for every move to draw a whole new page, as it does among a million.
    const bool few = i % (n / 5) == n / 10;
    const bool busy = !few && i % 20 == 7;
    L->PO.ACTNO = few    ? kAccounts
                  : busy ? kBusy
                         : static_cast<int16_t>(1 + rng() % (kAccounts - 1));
    L->PO.ACTNAME = "Account " + std::to_string(L->PO.ACTNO);
    L->PO.POSTDATE = start + static_cast<int32_t>(few ? i / (n / 3650 + 1) : rng() % 3650);
    if (i % 10 == 0) {
      L->PO.FROM = "Wages";
      L->PO.ICAT = "Salary";
    } else {
      L->PO.PAYTO = "Payee number " + std::to_string(rng() % 500);
      L->PO.ECAT = "Category " + std::to_string(rng() % 20);
      L->PO.CHECKNO = i + 1;
    }
    L->PO.AMTPOST = static_cast<double>(rng() % 100000) / 100.0;
    Check(L->POSTIT.Add(), "posting");
  }
  Check(L->Commit(), "commit");
  Check(L->CloseAll(), "close");
}

// Made in a child process, so that this one stays small: the program is forked from it,
// and a large parent would slow the fork that the start is timed from.
void MakeBooksApart(const std::string& dir, int n) {
  const pid_t pid = fork();
  if (pid == 0) {
    MakeBooks(dir, n);
    std::_Exit(0);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    Fail("making the books failed");
}

uint64_t FileSize(const std::string& path) {
  std::error_code ec;
  const uint64_t n = fs::file_size(path, ec);
  return ec ? 0 : n;
}

// --- the page cache ------------------------------------------------------------------

// How cold starts are made cold: "drop" (the whole page cache) or "fadvise" (the files
// of the data directory).
std::string ColdMethod(const std::string& wanted) {
  if (wanted != "auto") return wanted;
  std::ofstream probe("/proc/sys/vm/drop_caches");
  return probe.good() ? "drop" : "fadvise";
}

void MakeCold(const std::string& method, const std::string& dir) {
  if (method == "drop") {
    sync();
    std::ofstream("/proc/sys/vm/drop_caches") << "3\n";
    return;
  }
  if (method != "fadvise") return;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    const int fd = open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
  }
}

// --- the program on a pseudo-terminal ------------------------------------------------

bool g_trace = false;  // --trace: every answer to stderr, escapes shown as ^

std::string Printable(std::string t) {
  for (char& c : t)
    if (c == '\x1b') c = '^';
  return t;
}

class Program {
 public:
  // With answer_keyboard_query the terminal says it speaks the keyboard protocol.
  Program(const std::string& binary, const std::string& dir, bool answer_keyboard_query = false)
      : answer_keyboard_query_(answer_keyboard_query) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    started_ = Clock::now();
    pid_ = forkpty(&fd_, nullptr, nullptr, &ws);
    if (pid_ < 0) Fail("forkpty failed");
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      unsetenv("NO_COLOR");
      execl(binary.c_str(), binary.c_str(), "--data-dir", dir.c_str(), nullptr);
      _exit(127);
    }
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  Clock::time_point started() const { return started_; }

  // Reads until `text` has come (after what earlier calls saw), then until nothing more
  // comes for `quiet_ms`; the time of the last byte. Fails after `limit_ms`.
  Clock::time_point AwaitScreen(const std::string& text, int quiet_ms, int limit_ms = 60'000) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limit_ms);
    while (out_.find(text, seen_) == std::string::npos) {
      if (!ReadSome(deadline)) Fail("\"" + text + "\" never came; the screen so far:\n" + Tail());
    }
    seen_ = out_.find(text, seen_) + text.size();
    Quiet(quiet_ms);
    return last_;
  }

  // Reads until `text` has come anywhere in the output; fails after `limit_ms`.
  void AwaitAnywhere(const std::string& text, int limit_ms = 10'000) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limit_ms);
    while (out_.find(text) == std::string::npos) {
      if (!ReadSome(deadline)) Fail("\"" + Printable(text) + "\" never came");
    }
  }

  // Writes `key` and reads its answer: the time from the write to the last byte of it,
  // in microseconds; negative when nothing came within `limit_ms`.
  double Press(const std::string& key, int quiet_ms, int limit_ms = 2'000) {
    const size_t had = out_.size();
    const Clock::time_point at = Clock::now();
    if (write(fd_, key.data(), key.size()) != static_cast<ssize_t>(key.size()))
      Fail("write to the terminal failed");
    const Clock::time_point deadline = at + std::chrono::milliseconds(limit_ms);
    while (out_.size() == had)
      if (!ReadSome(deadline)) return -1;
    Quiet(quiet_ms);
    if (g_trace) std::fprintf(stderr, "--- %s\n%s\n", Printable(key).c_str(), Printable(out_.substr(had)).c_str());
    return std::chrono::duration<double, std::micro>(last_ - at).count();
  }

  // The peak resident set of the program so far (VmHWM), in KiB.
  long PeakKiB() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
  }

  // Ends the program as a signal from outside would (its files are closed cleanly).
  void End() {
    kill(pid_, SIGTERM);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      ReadSome(Clock::now() + std::chrono::milliseconds(20));
    }
  }

 private:
  // Reads what has come; false at the deadline or when the terminal closed.
  bool ReadSome(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char buf[65536];
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) return false;
    last_ = Clock::now();
    out_.append(buf, static_cast<size_t>(n));
    if (answer_keyboard_query_ && !answered_ && out_.find(kKeyboardQuery) != std::string::npos) {
      answered_ = write(fd_, kKeyboardAnswer, std::strlen(kKeyboardAnswer)) > 0;
    }
    return true;
  }
  void Quiet(int quiet_ms) {
    while (ReadSome(Clock::now() + std::chrono::milliseconds(quiet_ms))) {
    }
  }
  std::string Tail() const { return Printable(out_.substr(out_.size() > 2000 ? out_.size() - 2000 : 0)); }

  static constexpr char kKeyboardQuery[] = "\x1b[?u";
  static constexpr char kKeyboardAnswer[] = "\x1b[?0u";  // spoken, no flags on yet
  bool answer_keyboard_query_ = false, answered_ = false;
  pid_t pid_ = -1;
  int fd_ = -1;
  Clock::time_point started_, last_;
  std::string out_;
  size_t seen_ = 0;
};

// --- figures -------------------------------------------------------------------------

struct Figures {
  std::vector<double> samples;  // microseconds (MiB in a row so named)
  int missing = 0;              // presses that drew nothing
  double Quantile(double q) const {
    if (samples.empty()) return 0;
    std::vector<double> s = samples;
    std::sort(s.begin(), s.end());
    const size_t at = std::min(s.size() - 1, static_cast<size_t>(q * (s.size() - 1) + 0.5));
    return s[at];
  }
  double Median() const { return Quantile(0.5); }
  double P95() const { return Quantile(0.95); }
};

// Rows in the order they are printed; per row and size the figures.
std::vector<std::string> g_rows;
std::map<std::string, std::map<int, Figures>> g_figures;

Figures& Row(const std::string& row, int size) {
  if (std::find(g_rows.begin(), g_rows.end(), row) == g_rows.end()) g_rows.push_back(row);
  return g_figures[row][size];
}
void Record(const std::string& row, int size, double us) {
  Figures& f = Row(row, size);
  if (us < 0)
    ++f.missing;
  else
    f.samples.push_back(us);
}

const std::string kUp = "\x1b[A", kDown = "\x1b[B", kPgUp = "\x1b[5~", kPgDn = "\x1b[6~",
                  kHome = "\x1b[H", kEnd = "\x1b[F", kEsc = "\x1b", kEnter = "\r",
                  kBackspace = "\x7f", kF7 = "\x1b[18~", kAltO = "\x1bo", kAltD = "\x1b" "d";

std::string SignOnText() {
  return "Password";
}

// Starts the program and waits for the sign-on; the time it took in microseconds.
double TimeStart(const Options& o, const std::string& dir, long* peak_kib = nullptr) {
  Program run(o.binary, dir);
  const Clock::time_point drawn = run.AwaitScreen(SignOnText(), o.quiet_ms);
  if (peak_kib != nullptr) *peak_kib = run.PeakKiB();
  run.End();
  return std::chrono::duration<double, std::micro>(drawn - run.started()).count();
}

void MeasureStarts(const Options& o, const std::string& method, int size,
                   const std::string& dir) {
  TimeStart(o, dir);  // the first start after the books were made
  for (int i = 0; i < o.starts; ++i) Record("start to sign-on, warm", size, TimeStart(o, dir));
  if (method != "none") {
    for (int i = 0; i < o.cold_starts; ++i) {
      MakeCold(method, dir);
      Record("start to sign-on, cold (" + method + ")", size, TimeStart(o, dir));
    }
  }
}

void MeasureKeys(const Options& o, int size, const std::string& dir) {
  Program run(o.binary, dir);
  const int q = o.quiet_ms;
  run.AwaitScreen(SignOnText(), q);
  run.Press(kEnter, q);  // no password: Enter signs on
  run.Press(std::to_string(kBusy) + kEnter, q);
  run.AwaitScreen("ystem_setup", q);  // the main screen's command words
  const int n = o.presses;
  // Three up and three down, so that 1 000 postings (some ten in the account) and a
  // million do the same moves.
  for (int i = 0; i < n; i += 3) {
    for (int k = 0; k < 3; ++k) Record("Up", size, run.Press(kUp, q));
    for (int k = 0; k < 3; ++k) Record("Down", size, run.Press(kDown, q));
  }
  for (int i = 0; i < n; ++i) {
    Record("PgUp", size, run.Press(kPgUp, q));
    Record("PgDn", size, run.Press(kPgDn, q));
  }
  for (int i = 0; i < n; ++i) {
    Record("Home", size, run.Press(kHome, q));
    Record("End", size, run.Press(kEnd, q));
  }
  for (int i = 0; i < n; ++i) {
    Record("account list opens (Alt-O)", size, run.Press(kAltO, q));
    Record("Esc closes the account list", size, run.Press(kEsc, q, 3'000));
  }
  // The deposit form: a date and the income source typed into their fields, then the
  // category the source brings along accepted.
  const std::string typed = "Character typed in a deposit field";
  const std::string next = "Enter to the next deposit field";
  for (int i = 0; i < n / 4 + 1; ++i) {
    Record("deposit form opens (Alt-D)", size, run.Press(kAltD, q));
    for (char c : std::string("061524")) Record(typed, size, run.Press(std::string(1, c), q));
    Record(next, size, run.Press(kEnter, q));
    for (char c : std::string("Wages")) Record(typed, size, run.Press(std::string(1, c), q));
    Record(next, size, run.Press(kEnter, q));
    Record(next, size, run.Press(kEnter, q));
    Record("F7 leaves the deposit form", size, run.Press(kF7, q));
  }
  run.End();
}

// Opening the account list and closing it with Esc on a terminal that speaks the
// keyboard protocol: the program pushes the mode (CSI > 1 u) once it has the answer.
void MeasureProtocolEsc(const Options& o, int size, const std::string& dir) {
  Program run(o.binary, dir, /*answer_keyboard_query=*/true);
  const int q = o.quiet_ms;
  run.AwaitScreen(SignOnText(), q);
  run.AwaitAnywhere("\x1b[>1u");
  run.Press(kEnter, q);
  run.Press(std::to_string(kBusy) + kEnter, q);
  run.AwaitScreen("ystem_setup", q);
  const std::string esc = "\x1b[27u", alt_o = "\x1b[111;3u";
  for (int i = 0; i < o.presses; ++i) {
    Record("account list opens (Alt-O), keyboard protocol", size, run.Press(alt_o, q));
    Record("Esc closes the account list, keyboard protocol", size, run.Press(esc, q, 3'000));
  }
  run.End();
}

void MeasureRebuildStart(const Options& o, int size, const std::string& dir) {
  for (int i = 0; i < 3; ++i) {
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".key") fs::remove(e.path());
    long peak = 0;
    const double us = TimeStart(o, dir, &peak);
    Record("start with the key files deleted", size, us);
    Row("peak resident set of that start (MiB)", size).samples.push_back(peak / 1024.0);
  }
}

void Print(const Options& o) {
  std::printf("\n%-48s", "");
  for (int n : o.sizes) std::printf(" | %8d: median      p95", n);
  if (o.sizes.size() == 2) std::printf(" | ratio: median    p95");
  std::printf("\n");
  for (const std::string& row : g_rows) {
    std::printf("%-48s", row.c_str());
    const bool mib = row.find("MiB") != std::string::npos;
    for (int n : o.sizes) {
      const Figures& f = g_figures[row][n];
      if (mib)
        std::printf(" | %11.1f MiB %11s", f.Median(), "");
      else
        std::printf(" | %11.3f ms %8.3f ms", f.Median() / 1000.0, f.P95() / 1000.0);
    }
    if (o.sizes.size() == 2) {
      const Figures& a = g_figures[row][o.sizes[0]];
      const Figures& b = g_figures[row][o.sizes[1]];
      if (a.Median() > 0 && a.P95() > 0)
        std::printf(" | %11.2fx %7.2fx", b.Median() / a.Median(), b.P95() / a.P95());
    }
    int missing = 0, count = 0;
    for (int n : o.sizes) {
      missing += g_figures[row][n].missing;
      count += static_cast<int>(g_figures[row][n].samples.size());
    }
    std::printf("  (n=%d%s)\n", count, missing ? (", " + std::to_string(missing) + " drew nothing").c_str() : "");
  }
}

std::string DefaultBinary(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(argv0);
  return (self.parent_path().parent_path() / "bin" / "di2000").string();
}

}  // namespace
}  // namespace qp::bench

int main(int argc, char** argv) {
  using namespace qp::bench;
  Options o;
  o.binary = DefaultBinary(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&a](const char* name) -> const char* {
      const size_t n = std::strlen(name);
      return a.compare(0, n, name) == 0 ? a.c_str() + n : nullptr;
    };
    if (const char* v = value("--binary=")) {
      o.binary = v;
    } else if (const char* v = value("--dir=")) {
      o.root = v;
    } else if (const char* v = value("--sizes=")) {
      o.sizes.clear();
      for (const char* p = v; *p;) {
        o.sizes.push_back(std::atoi(p));
        p = std::strchr(p, ',');
        if (p == nullptr) break;
        ++p;
      }
    } else if (const char* v = value("--presses=")) {
      o.presses = std::max(3, std::atoi(v));
    } else if (const char* v = value("--starts=")) {
      o.starts = std::max(1, std::atoi(v));
    } else if (const char* v = value("--cold-starts=")) {
      o.cold_starts = std::max(1, std::atoi(v));
    } else if (const char* v = value("--quiet-ms=")) {
      o.quiet_ms = std::max(1, std::atoi(v));
    } else if (const char* v = value("--cold=")) {
      o.cold = v;
    } else if (a == "--trace") {
      g_trace = true;
    } else if (a == "--keep") {
      o.keep = true;
    } else {
      std::fprintf(stderr, "program_bench: unknown argument %s\n", a.c_str());
      return 2;
    }
  }
  if (!fs::exists(o.binary)) Fail(o.binary + " is not built (cmake --build ... --target di2000)");
  fs::create_directories(o.root);
  o.root = fs::absolute(o.root).string();
  const std::string method = ColdMethod(o.cold);
  double load[3] = {};
  getloadavg(load, 3);
  std::printf("program %s\ndata %s\ncold starts: %s; quiet after an answer: %d ms; "
              "load average %.2f %.2f %.2f\n",
              o.binary.c_str(), o.root.c_str(),
              method == "drop"      ? "page cache dropped (echo 3 > /proc/sys/vm/drop_caches)"
              : method == "fadvise" ? "data files evicted (posix_fadvise DONTNEED)"
                                    : "not measured",
              o.quiet_ms, load[0], load[1], load[2]);
  for (int n : o.sizes) {
    const std::string dir = o.root + "/" + std::to_string(n);
    const Clock::time_point t0 = Clock::now();
    MakeBooksApart(dir, n);
    std::printf("%d postings made in %.1f s: POSTIT.dat %.1f MB, POSTIT.key %.1f MB, "
                "JOURNAL.wal %.1f MB\n",
                n, std::chrono::duration<double>(Clock::now() - t0).count(),
                FileSize(dir + "/POSTIT.dat") / 1e6, FileSize(dir + "/POSTIT.key") / 1e6,
                FileSize(dir + "/JOURNAL.wal") / 1e6);
    std::fflush(stdout);
    MeasureStarts(o, method, n, dir);
    MeasureKeys(o, n, dir);
    MeasureProtocolEsc(o, n, dir);
    MeasureRebuildStart(o, n, dir);
  }
  getloadavg(load, 3);
  Print(o);
  std::printf("load average at the end %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  if (!o.keep) fs::remove_all(o.root);
  return 0;
}
