// The reports against ledger 3.3 on the same generated history, side by side in one run.
//
// The history: 100 000 postings over 99 accounts (99 opening balances, then ten years
// of deposits from 20 income sources and withdrawals to 500 expense items, with check
// numbers, memos and cleared marks), written through the ledger API into DIR/data (in
// steps of a thousand postings) and as a plain-text journal, DIR/history.ledger.
//
// Each report is timed from the call a menu choice makes (the report's run function
// with its answers, on the ledger opened once beforehand) to the finished report file,
// with progress and cancel hooks that do nothing but be called and a delivery that does
// nothing; ledger is timed as a whole process (posix_spawn to wait4, its output to
// /dev/null). Peak memory is the ru_maxrss that wait4 gives for a child process: ledger
// itself, and for a report a fresh process (this program again, --child=) that opens the
// data directory and runs the report once. Every child is started by a small launcher
// process forked first thing (see Launcher), so that its figure is its own.
//
//   report_bench [--dir=PATH] [--repetitions=N] [--ledger-repetitions=N]
//                [--ledger=PROGRAM] [--only=ROW] [--keep]
//
// --dir (default ./report-bench-data) is emptied first and removed afterwards unless
// --keep is given. Figures are medians over the repetitions (default 21 and 7). --only
// runs one row of the table (PR_XBYX, say), for profiling with many repetitions.

#include <fcntl.h>
#include <spawn.h>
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
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/dates.h"
#include "data/env.h"
#include "data/ledger.h"
#include "data/money.h"
#include "print/reports.h"

extern char** environ;

namespace qp::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPostings = 100'000;
constexpr int kAccounts = 99;
constexpr int16_t kChosenAccount = 7;
constexpr int kChosenItem = 42;
constexpr int kWindowDays = 60;

void Check(const data::Status& s, const char* what) {
  if (!s.ok()) {
    std::fprintf(stderr, "report_bench: %s: %s\n", what, s.ToString().c_str());
    std::exit(2);
  }
}

int32_t FirstDay() {
  return data::DayNumber(2015, 1, 1);
}
int32_t LastDay() {
  return data::DayNumber(2024, 12, 31);
}

// --- the history -------------------------------------------------------------------

struct Account {
  int16_t number;
  std::string name, bank_number;
};
struct Source {
  std::string name, category;
  int64_t cents;
};
struct Item {
  std::string name, category;
  int64_t budget_cents;
  int16_t due;
};
struct Posting {
  int16_t account = 0;
  int32_t date = 0;
  bool deposit = false;
  bool opening = false;
  std::string party;     // the payee, the income source, or "Opening Balance"
  std::string category;  // expense or income category; "OPEN" for an opening balance
  int64_t cents = 0;
  int32_t check = 0;
  std::string memo;
  bool cleared = false;
};

struct History {
  std::vector<Account> accounts;
  std::vector<std::string> income_categories, expense_categories;
  std::vector<Source> sources;
  std::vector<Item> items;
  std::vector<Posting> postings;  // in date order, as they were entered
};

std::string TwoDigits(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

History MakeHistory() {
  History h;
  std::mt19937 rng(2000);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

  const char* kinds[] = {"Checking", "Savings", "Money market", "Card", "Cash box", "Brokerage"};
  for (int a = 1; a <= kAccounts; ++a) {
    h.accounts.push_back({static_cast<int16_t>(a), std::string(kinds[a % 6]) + " " + TwoDigits(a),
                          "4711-20-" + std::to_string(100000 + a * 137)});
  }
  h.income_categories = {"Salary", "Interest", "Dividends", "Gifts", "Refunds"};
  h.expense_categories = {"Groceries", "Utilities", "Rent",      "Insurance", "Car",
                          "Fuel",      "Clothing",  "Medical",   "Dining",    "Travel",
                          "Phone",     "Internet",  "Household", "Garden",    "Education",
                          "Charity",   "Taxes",     "Leisure",   "Pets",      "Sundry"};
  const char* employers[] = {"Acme",   "Baker",   "Cobalt", "Delta", "Evergreen",
                             "Falcon", "Granite", "Harbor", "Iris",  "Juniper"};
  for (int i = 0; i < 20; ++i) {
    const std::string& cat = h.income_categories[static_cast<size_t>(i % 5)];
    h.sources.push_back({std::string(employers[i % 10]) + (i < 10 ? " payroll" : " bank ") +
                             (i < 10 ? "" : TwoDigits(i)),
                         cat, 50000 + 7919 * i});
  }
  const char* first[] = {"Acme",   "Best",   "City",    "Corner", "Discount", "Eastside", "Family",
                         "Golden", "Home",   "Island",  "Jolly",  "Kings",    "Lakeside", "Main St",
                         "North",  "Oak",    "Pioneer", "Quick",  "River",    "Summit",   "Town",
                         "Union",  "Valley", "West",    "Yellow"};
  const char* second[] = {"Grocery",  "Hardware", "Pharmacy", "Garage", "Bakery",
                          "Diner",    "Books",    "Florist",  "Tailor", "Dentist",
                          "Plumbing", "Electric", "Water",    "Gas Co", "Insurance",
                          "Clinic",   "Kennel",   "Cinema",   "Travel", "Market"};
  for (int i = 0; i < 500; ++i) {
    h.items.push_back({std::string(first[i % 25]) + " " + second[i / 25],
                       h.expense_categories[static_cast<size_t>(i / 25)], 1000 + 1733 * (i % 97),
                       static_cast<int16_t>(i % 29)});
  }

  // Opening balances on the first day, then the postings in date order.
  const int32_t first_day = FirstDay(), last_day = LastDay();
  std::vector<int32_t> next_check(kAccounts + 1, 1001);
  for (const Account& a : h.accounts) {
    Posting p;
    p.account = a.number;
    p.date = first_day;
    p.deposit = p.opening = true;
    p.party = "Opening Balance";
    p.category = "OPEN";
    p.cents = 50000 + 12345 * a.number;
    p.cleared = true;
    h.postings.push_back(p);
  }
  std::vector<int32_t> dates(kPostings - kAccounts);
  for (int32_t& d : dates) d = first_day + pick(last_day - first_day + 1);
  std::sort(dates.begin(), dates.end());
  const char* memos[] = {"",     "",       "monthly", "weekly shop", "invoice 2231", "repair",
                         "gift", "school", ""};
  for (int32_t d : dates) {
    Posting p;
    p.account = static_cast<int16_t>(1 + pick(kAccounts));
    p.date = d;
    p.deposit = pick(8) == 0;
    if (p.deposit) {
      const Source& s = h.sources[static_cast<size_t>(pick(20))];
      p.party = s.name;
      p.category = s.category;
      p.cents = s.cents + pick(20000);
    } else {
      const Item& it = h.items[static_cast<size_t>(pick(500))];
      p.party = it.name;
      p.category = it.category;
      p.cents = 100 + pick(50000);
      p.check = next_check[static_cast<size_t>(p.account)]++;
      p.memo = memos[pick(9)];
    }
    // Reconciled up to a month before the end, with a few stragglers; half of the
    // last month not yet.
    p.cleared = d <= last_day - 30 ? pick(100) != 0 : pick(2) == 0;
    h.postings.push_back(p);
  }
  return h;
}

// The program's data files, through the ledger API.
void WriteLedger(const History& h, const std::string& dir) {
  fs::create_directories(dir);
  data::PosixEnv env;
  std::unique_ptr<data::Ledger> ledger;
  Check(data::Ledger::Open(&env, dir, &ledger), "open");
  data::Ledger& L = *ledger;
  for (int n = 1; n <= data::Ledger::kFileCount; ++n) Check(L.File(n).Create(), "create");
  Check(L.Begin(), "begin");
  L.FNAM.Clear();
  L.FN.FNAME = "Benchmark Household";
  L.FN.ALERT = "2";
  Check(L.FNAM.Add(), "family name");
  for (const Account& a : h.accounts) {
    L.ACCTS.Clear();
    L.AC.ACTNO = a.number;
    L.AC.ACCTNAME = a.name;
    L.AC.REALNO = a.bank_number;
    Check(L.ACCTS.Add(), "account");
  }
  for (const std::string& c : h.income_categories) {
    L.INEXCATS.Clear();
    L.CT.ICAT = c;
    Check(L.INEXCATS.Add(), "income category");
  }
  for (const std::string& c : h.expense_categories) {
    L.INEXCATS.Clear();
    L.CT.ECAT = c;
    Check(L.INEXCATS.Add(), "expense category");
  }
  for (const Source& s : h.sources) {
    L.SORCE.Clear();
    L.SO.INAME = s.name;
    L.SO.IAMT = data::FromCents(s.cents);
    L.SO.ICAT = s.category;
    Check(L.SORCE.Add(), "income source");
  }
  for (const Item& it : h.items) {
    L.EXITEMS.Clear();
    L.EX.ENAME = it.name;
    L.EX.EBUD = data::FromCents(it.budget_cents);
    L.EX.DUEDATE = it.due;
    L.EX.ECAT = it.category;
    Check(L.EXITEMS.Add(), "expense item");
  }
  std::vector<int64_t> balance(kAccounts + 1, 0);
  std::vector<int32_t> last_date(kAccounts + 1, 0);
  size_t n = 0;
  for (const Posting& p : h.postings) {
    // Steps of a thousand postings, so that the journal stays the size a household's
    // steps leave it, not that of one step holding the whole history.
    if (++n % 1000 == 0) {
      Check(L.Commit(), "commit");
      Check(L.Begin(), "begin");
    }
    int64_t& b = balance[static_cast<size_t>(p.account)];
    b += p.deposit ? p.cents : -p.cents;
    last_date[static_cast<size_t>(p.account)] = p.date;
    L.POSTIT.Clear();
    data::PostitRecord& r = L.PO;
    r.ACTNO = p.account;
    r.ACTNAME = h.accounts[static_cast<size_t>(p.account - 1)].name;
    r.POSTDATE = p.date;
    (p.deposit ? r.ICAT : r.ECAT) = p.category;
    (p.deposit ? r.FROM : r.PAYTO) = p.party;
    r.CHECKNO = p.check;
    r.CLEAR = p.cleared ? "X" : "";
    r.ACTMEM = p.memo;
    r.AMTPOST = data::FromCents(p.cents);
    r.CUR_BAL = data::FromCents(b);
    Check(L.POSTIT.Add(), "posting");
  }
  for (const Account& a : h.accounts) {
    L.BAL.Clear();
    L.BA.ACTNO = a.number;
    L.BA.BALANCE = data::FromCents(balance[static_cast<size_t>(a.number)]);
    L.BA.DATE = last_date[static_cast<size_t>(a.number)];
    L.BA.TIME = data::TimeFromParts(9 + a.number % 10, a.number % 60, 0, 0);
    Check(L.BAL.Add(), "balance");
  }
  Check(L.Commit(), "commit");
  Check(L.CloseAll(), "close");
}

std::string JournalDate(int32_t day) {
  const data::CivilDate c = data::CivilFromDay(day);
  char b[16];
  std::snprintf(b, sizeof b, "%04d/%02d/%02d", c.year, c.month, c.day);
  return b;
}

std::string Dollars(int64_t cents) {
  char b[32];
  std::snprintf(b, sizeof b, "$%lld.%02lld", static_cast<long long>(cents / 100),
                static_cast<long long>(cents % 100));
  return b;
}

std::string LedgerAccount(const Account& a) {
  return "Assets:" + a.name;
}

// The same history as a journal: one transaction per posting.
void WriteJournal(const History& h, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  std::string t;
  for (const Posting& p : h.postings) {
    t.clear();
    t += JournalDate(p.date);
    t += p.cleared ? " * " : " ";
    if (p.check != 0) t += "(" + std::to_string(p.check) + ") ";
    t += p.party;
    t += '\n';
    if (!p.memo.empty()) t += "    ; " + p.memo + "\n";
    const std::string account = LedgerAccount(h.accounts[static_cast<size_t>(p.account - 1)]);
    const std::string other = p.opening   ? "Equity:Opening Balances"
                              : p.deposit ? "Income:" + p.category
                                          : "Expenses:" + p.category;
    const std::string& debit = p.deposit ? account : other;
    const std::string& credit = p.deposit ? other : account;
    t += "    " + debit + "    " + Dollars(p.cents) + "\n";
    t += "    " + credit + "\n\n";
    out << t;
  }
}

// --- measuring ---------------------------------------------------------------------

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Child {
  double seconds = 0;
  long maxrss_kib = 0;
  long anon_kib = 0, file_kib = 0;  // sampled peaks; -1 when not sampled
  int status = 0;
};

// RssAnon and RssFile of process `pid` (KiB); false once it is gone.
bool ResidentKiB(pid_t pid, long* anon, long* file) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  bool any = false;
  for (std::string line; std::getline(f, line);) {
    if (line.rfind("RssAnon:", 0) == 0) *anon = std::atol(line.c_str() + 8), any = true;
    if (line.rfind("RssFile:", 0) == 0) *file = std::atol(line.c_str() + 8);
  }
  return any;
}

// Runs `argv` as a child process (output to `out`, or /dev/null), timed from spawn to
// wait4, with the child's peak resident set. With `sample`, the child's anonymous and
// file-backed resident memory are read from /proc every millisecond while it runs (the
// time is then not a clean figure).
Child Spawn(const std::vector<std::string>& argv, const std::string& out = "/dev/null",
            bool sample = false) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Child c;
  const auto t0 = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ) != 0) {
    std::fprintf(stderr, "report_bench: cannot start %s\n", args[0]);
    std::exit(2);
  }
  rusage ru{};
  c.anon_kib = c.file_kib = -1;
  if (sample) {
    for (;;) {
      const pid_t done = wait4(pid, &c.status, WNOHANG, &ru);
      if (done == pid) break;
      if (done != 0) std::exit(2);
      long anon = 0, file = 0;
      if (ResidentKiB(pid, &anon, &file)) {
        c.anon_kib = std::max(c.anon_kib, anon);
        c.file_kib = std::max(c.file_kib, file);
      }
      ::usleep(1000);
    }
  } else if (wait4(pid, &c.status, 0, &ru) != pid) {
    std::exit(2);
  }
  c.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  c.maxrss_kib = ru.ru_maxrss;
  posix_spawn_file_actions_destroy(&fa);
  if (!WIFEXITED(c.status) || WEXITSTATUS(c.status) != 0) {
    std::fprintf(stderr, "report_bench: %s failed (status %d)\n", args[0], c.status);
    std::exit(2);
  }
  return c;
}

bool WriteAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w <= 0) return false;
    p += w, n -= static_cast<size_t>(w);
  }
  return true;
}
bool ReadAll(int fd, void* data, size_t n) {
  char* p = static_cast<char*>(data);
  while (n > 0) {
    const ssize_t r = ::read(fd, p, n);
    if (r <= 0) return false;
    p += r, n -= static_cast<size_t>(r);
  }
  return true;
}
bool WriteString(int fd, const std::string& s) {
  const uint32_t n = static_cast<uint32_t>(s.size());
  return WriteAll(fd, &n, sizeof n) && WriteAll(fd, s.data(), n);
}
bool ReadString(int fd, std::string* s) {
  uint32_t n = 0;
  if (!ReadAll(fd, &n, sizeof n)) return false;
  s->resize(n);
  return ReadAll(fd, s->data(), n);
}

// Starts every child process, from a process that stays small. Linux hands a parent's
// peak resident set on to its child (a vfork'd child shares the parent's memory until
// exec, a forked one begins with a copy of its page tables), so the ru_maxrss of a child
// started by this process after it has built the history would be at least this
// process's own peak. The launcher is forked first thing, while the process is small.
class Launcher {
 public:
  void Start() {
    int to[2], from[2];
    if (::pipe(to) != 0 || ::pipe(from) != 0) std::exit(2);
    pid_ = ::fork();
    if (pid_ < 0) std::exit(2);
    if (pid_ == 0) {
      ::close(to[1]);
      ::close(from[0]);
      Serve(to[0], from[1]);
      ::_exit(0);
    }
    ::close(to[0]);
    ::close(from[1]);
    to_ = to[1];
    from_ = from[0];
  }
  ~Launcher() {
    if (pid_ <= 0) return;
    const uint32_t none = 0;
    WriteAll(to_, &none, sizeof none);
    ::close(to_);
    ::close(from_);
    ::waitpid(pid_, nullptr, 0);
  }
  Child Run(const std::vector<std::string>& argv, const std::string& out = "/dev/null",
            bool sample = false) {
    const uint32_t n = static_cast<uint32_t>(argv.size());
    bool ok = WriteAll(to_, &n, sizeof n);
    for (const std::string& a : argv) ok = ok && WriteString(to_, a);
    ok = ok && WriteString(to_, out) && WriteAll(to_, &sample, sizeof sample);
    Child c;
    if (!ok || !ReadAll(from_, &c, sizeof c)) {
      std::fprintf(stderr, "report_bench: the launcher stopped\n");
      std::exit(2);
    }
    return c;
  }

 private:
  static void Serve(int in, int out) {
    for (;;) {
      uint32_t n = 0;
      if (!ReadAll(in, &n, sizeof n) || n == 0) return;
      std::vector<std::string> argv(n);
      std::string to;
      for (std::string& a : argv)
        if (!ReadString(in, &a)) return;
      bool sample = false;
      if (!ReadString(in, &to) || !ReadAll(in, &sample, sizeof sample)) return;
      const Child c = Spawn(argv, to, sample);
      if (!WriteAll(out, &c, sizeof c)) return;
    }
  }

  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
};

print::ReportInputs Inputs(const History& h) {
  print::ReportInputs in;
  in.family_name = "Benchmark Household";
  in.report_date = LastDay();
  in.account = kChosenAccount;
  in.payee = h.items[kChosenItem].name;
  return in;
}

struct ReportSize {
  size_t bytes = 0;
  int lines = 0, pages = 0;
};

// Runs the named reports one after the other on an open ledger, as the menu choice
// does; `size` (when given) receives the sizes of the finished files.
void RunReports(data::Ledger& L, data::Env& env, const std::string& dir,
                const std::vector<std::string>& names, const print::ReportInputs& in,
                ReportSize* size) {
  for (const std::string& name : names) {
    const print::ReportEntry* r = print::FindReport(name);
    if (r == nullptr) {
      std::fprintf(stderr, "report_bench: no report %s\n", name.c_str());
      std::exit(2);
    }
    print::RunTarget t;
    t.fs = &env;
    t.path = dir + "/TPM0001.TMP";
    int page = 0, line = 0;
    t.progress = [&page, &line](int p, int l) { page = p, line = l; };
    t.cancel = [] { return false; };
    if (size != nullptr) {
      t.deliver = [size](const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        size->bytes += bytes.size();
        size->lines += static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
      };
    } else {
      t.deliver = [](const std::string&) {};
    }
    print::RunOutcome o = r->run(L, in, t);
    if (o.result != print::RunOutcome::Result::kCompleted) {
      std::fprintf(stderr, "report_bench: %s: %s\n", name.c_str(), o.message.c_str());
      std::exit(2);
    }
    if (size != nullptr) size->pages += o.pages;
  }
}

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at; (at = s.find(',', from)) != std::string::npos; from = at + 1)
    out.push_back(s.substr(from, at - from));
  out.push_back(s.substr(from));
  return out;
}

std::unique_ptr<data::Ledger> OpenData(data::Env* env, const std::string& dir) {
  std::unique_ptr<data::Ledger> L;
  Check(data::Ledger::Open(env, dir, &L), "open");
  for (int n = 1; n <= data::Ledger::kFileCount; ++n) Check(L->File(n).Open(), "open file");
  return L;
}

// A figure of /proc/self/status, in KiB.
long StatusKiB(const char* field) {
  std::ifstream f("/proc/self/status");
  for (std::string line; std::getline(f, line);)
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return -1;
}

// --child=NAMES [--payee=NAME]: open the data directory, run the reports once, print the
// growth of the peak resident set during the run and the anonymous and file-backed
// resident memory at its end (KiB), exit.
int ChildMain(const std::string& root, const std::string& names, const std::string& payee) {
  data::PosixEnv env;
  std::unique_ptr<data::Ledger> L = OpenData(&env, root + "/data");
  print::ReportInputs in;
  in.family_name = "Benchmark Household";
  in.report_date = LastDay();
  in.account = kChosenAccount;
  in.payee = payee;
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  RunReports(*L, env, root + "/data", Split(names), in, nullptr);
  getrusage(RUSAGE_SELF, &after);
  std::printf("%ld %ld %ld\n", after.ru_maxrss - before.ru_maxrss, StatusKiB("RssAnon:"),
              StatusKiB("RssFile:"));
  return 0;
}

struct Row {
  std::string label;
  std::vector<std::string> reports;
  std::vector<std::string> ledger_args;
  std::string ledger_label;
};

std::string LoadAverage() {
  std::ifstream f("/proc/loadavg");
  std::string a, b, c;
  f >> a >> b >> c;
  return a + " " + b + " " + c;
}

int Main(int argc, char** argv) {
  std::string root = "report-bench-data", ledger = "ledger", child, payee, only;
  int reps = 21, ledger_reps = 7;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&a](const char* flag) -> const char* {
      const size_t n = std::strlen(flag);
      return a.compare(0, n, flag) == 0 ? a.c_str() + n : nullptr;
    };
    if (const char* v = value("--dir=")) {
      root = v;
    } else if (const char* v = value("--repetitions=")) {
      reps = std::max(1, std::atoi(v));
    } else if (const char* v = value("--ledger-repetitions=")) {
      ledger_reps = std::max(1, std::atoi(v));
    } else if (const char* v = value("--ledger=")) {
      ledger = v;
    } else if (const char* v = value("--child=")) {
      child = v;
    } else if (const char* v = value("--payee=")) {
      payee = v;
    } else if (const char* v = value("--only=")) {
      only = v;
    } else if (a == "--keep") {
      keep = true;
    } else {
      std::fprintf(stderr,
                   "usage: report_bench [--dir=PATH] [--repetitions=N] "
                   "[--ledger-repetitions=N] [--ledger=PROGRAM] [--only=ROW] [--keep]\n");
      return 2;
    }
  }
  if (!child.empty()) return ChildMain(root, child, payee);
  Launcher launcher;
  launcher.Start();

  root = fs::absolute(root).string();
  fs::remove_all(root);
  fs::create_directories(root);
  std::printf("load average before: %s\n", LoadAverage().c_str());
  auto t0 = Clock::now();
  const History h = MakeHistory();
  WriteLedger(h, root + "/data");
  const std::string journal = root + "/history.ledger";
  WriteJournal(h, journal);
  std::printf(
      "history: %zu postings over %zu accounts, %zu expense items, %zu income sources; "
      "built in %.1f s (ledger journal %.1f MB)\n",
      h.postings.size(), h.accounts.size(), h.items.size(), h.sources.size(),
      std::chrono::duration<double>(Clock::now() - t0).count(),
      static_cast<double>(fs::file_size(journal)) / 1e6);

  const print::ReportInputs in = Inputs(h);
  const Account& acct = h.accounts[kChosenAccount - 1];
  const std::string account_re = "^" + LedgerAccount(acct) + "$";
  const std::string payee_re = "^" + in.payee + "$";
  const std::string window = JournalDate(in.report_date - kWindowDays);
  std::vector<std::string> base = {ledger, "--args-only", "-f", journal};
  auto with = [&base](std::vector<std::string> more) {
    std::vector<std::string> v = base;
    v.insert(v.end(), more.begin(), more.end());
    return v;
  };
  std::vector<Row> rows = {
      {"PR_1ACCT", {"PR_1ACCT"}, with({"reg", account_re}), "reg '" + account_re + "'"},
      {"PR_BALS", {"PR_BALS"}, with({"bal"}), "bal"},
      {"PR_DDATE",
       {"PR_DDATE"},
       with({"reg", "-b", window, "^Income:"}),
       "reg -b " + window + " '^Income:'"},
      {"PR_XBYX", {"PR_XBYX"}, with({"reg", "payee", payee_re}), "reg payee '" + payee_re + "'"},
      {"NOCLEARX+NOCLEARI",
       {"NOCLEARX", "NOCLEARI"},
       with({"reg", "--uncleared", account_re}),
       "reg --uncleared '" + account_re + "'"},
  };

  if (!only.empty()) {
    std::erase_if(rows, [&only](const Row& r) { return r.label != only; });
    if (rows.empty()) {
      std::fprintf(stderr, "report_bench: --only names no row\n");
      return 2;
    }
  }
  const std::string self = fs::canonical("/proc/self/exe").string();

  struct Result {
    ReportSize size;
    int ledger_lines = 0;
    std::vector<double> ours, theirs;  // seconds
    long ours_kib = 0, theirs_kib = 0;
    long growth_kib = 0, anon_kib = 0, file_kib = 0;
    long theirs_anon_kib = 0, theirs_file_kib = 0;
  };
  std::vector<Result> results(rows.size());
  // Peak memory first: the child needs the data directory, which an open ledger locks.
  for (size_t i = 0; i < rows.size(); ++i) {
    std::vector<double> mem, growth, anon, file;
    std::string names;
    for (const std::string& n : rows[i].reports) names += (names.empty() ? "" : ",") + n;
    const std::string figures = root + "/child.txt";
    for (int k = 0; k < 3; ++k) {
      Child c = launcher.Run({self, "--dir=" + root, "--child=" + names, "--payee=" + in.payee},
                             figures, true);
      mem.push_back(static_cast<double>(c.maxrss_kib));
      std::ifstream g(figures);
      long gk = 0, ak = 0, fk = 0;
      g >> gk >> ak >> fk;
      growth.push_back(static_cast<double>(gk));
      anon.push_back(static_cast<double>(std::max(ak, c.anon_kib)));
      file.push_back(static_cast<double>(std::max(fk, c.file_kib)));
    }
    results[i].ours_kib = static_cast<long>(Median(mem));
    results[i].growth_kib = static_cast<long>(Median(growth));
    results[i].anon_kib = static_cast<long>(Median(anon));
    results[i].file_kib = static_cast<long>(Median(file));
  }

  // Then the times, each report next to its ledger query, on the ledger opened once as
  // the program has it open when a menu choice is made.
  data::PosixEnv env;
  std::unique_ptr<data::Ledger> L = OpenData(&env, root + "/data");
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    Result& res = results[i];
    // One run for the sizes (and to warm up), then the timed runs.
    RunReports(*L, env, root + "/data", row.reports, in, &res.size);
    for (int k = 0; k < reps; ++k) {
      const auto a = Clock::now();
      RunReports(*L, env, root + "/data", row.reports, in, nullptr);
      res.ours.push_back(std::chrono::duration<double>(Clock::now() - a).count());
    }

    // ledger: one run to count its lines, then the timed runs.
    const std::string out = root + "/ledger-out.txt";
    launcher.Run(row.ledger_args, out);
    {
      std::ifstream f(out, std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      res.ledger_lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
    std::vector<double> theirs_mem;
    for (int k = 0; k < ledger_reps; ++k) {
      Child c = launcher.Run(row.ledger_args);
      res.theirs.push_back(c.seconds);
      theirs_mem.push_back(static_cast<double>(c.maxrss_kib));
    }
    res.theirs_kib = static_cast<long>(Median(theirs_mem));
    std::vector<double> theirs_anon, theirs_file;
    for (int k = 0; k < 3; ++k) {
      Child c = launcher.Run(row.ledger_args, "/dev/null", true);
      theirs_anon.push_back(static_cast<double>(c.anon_kib));
      theirs_file.push_back(static_cast<double>(c.file_kib));
    }
    res.theirs_anon_kib = static_cast<long>(Median(theirs_anon));
    res.theirs_file_kib = static_cast<long>(Median(theirs_file));
    std::fprintf(stderr, "  %s done\n", row.label.c_str());
  }
  L.reset();

  std::printf(
      "\nchosen account %d (%s), expense item \"%s\", report date %s; medians of %d "
      "report runs and %d ledger runs\n",
      kChosenAccount, acct.name.c_str(), in.payee.c_str(), data::FormatDate(in.report_date).c_str(),
      reps, ledger_reps);
  std::printf(
      "\n| report | ledger query | report lines / pages | ledger lines | our time | "
      "ledger's time | time ratio | our peak memory | ledger's | memory ratio |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
  auto mib = [](long kib) { return static_cast<double>(kib) / 1024; };
  for (size_t i = 0; i < rows.size(); ++i) {
    const Result& r = results[i];
    const double ours = Median(r.ours), theirs = Median(r.theirs);
    const double tr = ours / theirs;
    const double mr = static_cast<double>(r.ours_kib) / static_cast<double>(r.theirs_kib);
    std::printf(
        "| %s | `%s` | %d / %d | %d | %.2f ms | %.0f ms | 1/%.0f (%s) | %.1f MiB | "
        "%.1f MiB | 1/%.1f (%s) |\n",
        rows[i].label.c_str(), rows[i].ledger_label.c_str(), r.size.lines, r.size.pages,
        r.ledger_lines, ours * 1e3, theirs * 1e3, 1 / tr, tr < 1.0 / 50 ? "met" : "missed",
        mib(r.ours_kib), mib(r.theirs_kib), 1 / mr, mr < 1.0 / 10 ? "met" : "missed");
  }
  std::printf("\nTimes, fastest to slowest run:\n");
  for (size_t i = 0; i < rows.size(); ++i) {
    const Result& r = results[i];
    std::printf("  %-18s ours %.2f-%.2f ms, ledger %.0f-%.0f ms\n", rows[i].label.c_str(),
                *std::min_element(r.ours.begin(), r.ours.end()) * 1e3,
                *std::max_element(r.ours.begin(), r.ours.end()) * 1e3,
                *std::min_element(r.theirs.begin(), r.theirs.end()) * 1e3,
                *std::max_element(r.theirs.begin(), r.theirs.end()) * 1e3);
  }
  std::printf(
      "\nPeak memory is ru_maxrss from wait4 (median of 3 runs for ours, of the timed "
      "runs for ledger's); ours is a fresh process that opens the data directory and "
      "runs the report once. Split into anonymous memory and file-backed pages (the "
      "program's mapped data files, both sides' code), peaks sampled from /proc every "
      "millisecond (3 more runs each), and the growth of our peak during the run "
      "itself:\n");
  for (size_t i = 0; i < rows.size(); ++i) {
    const Result& r = results[i];
    std::printf(
        "  %-18s ours %.1f MiB anonymous + %.1f MiB file-backed (growth %ld KiB); "
        "ledger %.1f + %.1f MiB\n",
        rows[i].label.c_str(), mib(r.anon_kib), mib(r.file_kib), r.growth_kib,
        mib(r.theirs_anon_kib), mib(r.theirs_file_kib));
  }
  std::printf("load average after: %s\n", LoadAverage().c_str());
  if (!keep) fs::remove_all(root);
  return 0;
}

}  // namespace
}  // namespace qp::bench

int main(int argc, char** argv) {
  return qp::bench::Main(argc, argv);
}
