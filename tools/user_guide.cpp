/*
 * Regenerates the parts of a guide text that sit between markers. RewriteGuide reads the text
 * once, line by line; at a picture marker it calls DrawPicture, which starts a fresh headless
 * program, fills its ledger if the picture asks for sample books, queues the keys and runs a
 * session until they are used up. The table kPictures drives both sides: it supplies the keys for
 * a name found in the text, and at the end it is checked against the names that were met. Failures
 * inside a drawing travel as exceptions and become the error text in RewriteGuide.
 */
#include "user_guide.h"

#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "data/dates.h"
#include "shell/key_guide.h"
#include "shell/register.h"
#include "shell/start_up.h"
#include "testing/headless_program.h"
#include "ui/key_tables.h"

namespace qp::guide {

namespace {

// To add a picture of a new screen: one line here (the keys that lead to it) and its
// markers in the guide where it belongs; then scripts/docs.
const std::vector<PictureScript> kPictures = {
    {"password-screen", Books::kNew, ""},
    {"account-number-box", Books::kNew, "{Enter}"},
    {"empty-account-list", Books::kNew, "{Enter}1{Enter}"},
    {"account-form", Books::kNew, "{Enter}1{Enter}{Ins}1{Enter}Family Checking{Enter}123-4567"},
    {"main-screen", Books::kSample, "{Enter}1{Enter}"},
    {"deposit-form", Books::kSample, "{Enter}1{Enter}{Alt-D}{Enter}{Enter}Salary{Enter}"},
    {"withdrawal-form", Books::kSample,
     "{Enter}1{Enter}{Alt-W}{Enter}104{Enter}{Enter}Power Co{Enter}{Enter}"},
    {"setup-menu", Books::kSample, "{Enter}1{Enter}{Alt-S}"},
    {"opening-balance-list", Books::kSample, "{Enter}1{Enter}{Alt-S}5"},
    {"expense-item-list", Books::kSample, "{Enter}1{Enter}{Alt-S}6"},
    {"backup-screen", Books::kSample, "{Enter}1{Enter}{Alt-B}"},
    {"due-date-alert", Books::kSampleAlertOn, ""},
    {"exit-caution", Books::kNew, "{F7}"},
    {"backup-question", Books::kNew, "{F7}{Enter}"},
    {"reconcile-list", Books::kSample, "{Enter}1{Enter}{Alt-C}{F2}{End}{Up}+"},
    {"statement-balance", Books::kSample,
     "{Enter}1{Enter}{Alt-C}{F2}{End}{Up}+{Alt-S}2465.63{Enter}"},
    {"reports-menu", Books::kSample, "{Enter}1{Enter}{Alt-R}"},
    {"accounts-reports-menu", Books::kSample, "{Enter}1{Enter}{Alt-R}A"},
    {"print-destination", Books::kSample, "{Enter}1{Enter}{Alt-R}A1"},
    {"printer-dialog", Books::kSample, "{Enter}1{Enter}{Alt-R}A1{wait 100}P"},
    {"report-viewer", Books::kSample, "{Enter}1{Enter}{Alt-R}A1{wait 100}S"},
    {"check-printing", Books::kSample,
     "{Enter}1{Enter}{Alt-P}1{Enter}{Enter}{Enter}101{Enter}103{Enter}"},
    {"check-shifts", Books::kSample, "{Enter}1{Enter}{Alt-P}{F6}"},
};

// Where the backup screen says the copies go: a home directory as a reader has one.
constexpr char kBackupDir[] = "/home/ann/.local/share/quillpurse/backup";

// Turns a failed insert into an exception, so FillSample stops at the first record that is
// refused; RewriteGuide catches it and reports the text in *error.
void Add(data::Status s, const char* what) {
  if (!s.ok()) throw std::runtime_error(std::string("cannot add ") + what + ": " + s.ToString());
}

// A family's books in the middle of March (the due-date alert on when `alert`): a
// checking account with its opening balance, pay, two checks and a card payment, a
// savings account, the categories, an income source and three expense items. Every
// posting carries the balance it left, and the balance records agree with the postings.
void FillSample(data::Ledger& L, bool alert) {
  L.FNAM.Clear();
  L.FN.FNAME = "The Miller Family";
  L.FN.ALERT = alert ? "1" : "2";
  Add(L.FNAM.Add(), "the family name");
  for (const char* income : {"Wages", "Interest"}) {
    L.INEXCATS.Clear();
    L.CT.ICAT = income;
    Add(L.INEXCATS.Add(), "an income category");
  }
  // An expense category fills ECAT and an income category ICAT in the same record, so Clear comes
  // before the assignment to keep the "Interest" of the loop above out of "Utilities".
  for (const char* expense : {"Utilities", "Groceries", "Housing"}) {
    L.INEXCATS.Clear();
    L.CT.ECAT = expense;
    Add(L.INEXCATS.Add(), "an expense category");
  }
  L.SORCE.Clear();
  L.SO.INAME = "Salary";
  L.SO.IAMT = 2500;
  L.SO.ICAT = "Wages";
  Add(L.SORCE.Add(), "an income source");
  struct Item {
    const char *name, *category, *memo;
    double budget;
    int16_t due;
  };
  for (const Item& i : {Item{"Power Co", "Utilities", "Electric bill", 90, 15},
                        Item{"Corner Grocer", "Groceries", "", 400, 0},
                        Item{"Oak Street Rentals", "Housing", "Rent", 950, 1}}) {
    L.EXITEMS.Clear();
    L.EX.ENAME = i.name;
    L.EX.ECAT = i.category;
    L.EX.MEMO = i.memo;
    L.EX.EBUD = i.budget;
    L.EX.DUEDATE = i.due;
    Add(L.EXITEMS.Add(), "an expense item");
  }

  struct Account {
    int16_t number;
    const char *name, *bank_number;
  };
  struct Posting {
    int16_t account;
    int day;
    const char *from, *payto, *category, *memo;
    int32_t check;
    double amount;
    bool cleared;
  };
  // The numbers must run 1, 2, ... in this order, because the posting loop finds an account's name
  // at index account - 1.
  const Account accounts[] = {{1, "Family Checking", "123-4567"}, {2, "Savings", "123-9876"}};
  const Posting postings[] = {
      {1, 1, "Opening Balance", "", "OPEN", "", 0, 1000.00, true},
      {1, 3, "Salary", "", "Wages", "", 0, 2500.00, true},
      {1, 4, "", "Oak Street Rentals", "Housing", "Rent", 101, 950.00, true},
      {1, 8, "", "Corner Grocer", "Groceries", "", 102, 84.37, false},
      {1, 11, "", "Power Co", "Utilities", "Electric bill", 103, 88.15, false},
      {2, 1, "Opening Balance", "", "OPEN", "", 0, 5000.00, true},
  };
  // Running balance by account number; a new key starts at 0. The postings must therefore stand in
  // date order within an account. Account 1 goes 1000.00, 3500.00, 2550.00, 2465.63, 2377.48. The
  // 2465.63 typed for the picture "statement-balance" is the balance before check 103, so a
  // changed amount here means changing those keys too.
  std::map<int16_t, double> balance;
  for (const Posting& p : postings) {
    // An empty payto is what makes a posting a deposit: it decides the sign of the amount in the
    // balance and whether the category goes to ICAT or ECAT. AMTPOST itself stays positive both
    // ways.
    const bool deposit = p.payto[0] == '\0';
    balance[p.account] += deposit ? p.amount : -p.amount;
    L.POSTIT.Clear();
    L.PO.ACTNO = p.account;
    L.PO.ACTNAME = accounts[p.account - 1].name;
    L.PO.POSTDATE = data::DayNumber(2025, 3, p.day);
    L.PO.FROM = p.from;
    L.PO.PAYTO = p.payto;
    (deposit ? L.PO.ICAT : L.PO.ECAT) = p.category;
    L.PO.ACTMEM = p.memo;
    L.PO.CHECKNO = p.check;
    L.PO.AMTPOST = p.amount;
    L.PO.CUR_BAL = balance[p.account];
    L.PO.CLEAR = p.cleared ? "X" : "";
    Add(L.POSTIT.Add(), "a posting");
  }
  // Runs after the postings, since BALANCE takes the final value that the loop above left for the
  // account: 2377.48 for account 1 and 5000.00 for account 2.
  for (const Account& a : accounts) {
    L.ACCTS.Clear();
    L.AC.ACTNO = a.number;
    L.AC.ACCTNAME = a.name;
    L.AC.REALNO = a.bank_number;
    Add(L.ACCTS.Add(), "an account");
    L.BAL.Clear();
    L.BA.ACTNO = a.number;
    L.BA.BALANCE = balance[a.number];
    // The day of the latest posting, 11 March; move it along when a later posting is added.
    L.BA.DATE = data::DayNumber(2025, 3, 11);
    Add(L.BAL.Add(), "a balance");
  }
}

// Puts the keys of `keys` into the terminal's script.
void Script(testing::HeadlessTerminal& term, const std::string& keys, const std::string& picture) {
  // `at` is the first character not yet handled. For "A1{wait 100}S" the passes give Type("A1"),
  // Wait(100) and Type("S"). A '{' always opens a name, so that character cannot itself be typed
  // from a script.
  size_t at = 0;
  while (at < keys.size()) {
    if (keys[at] != '{') {
      const size_t next = keys.find('{', at);
      term.Type(keys.substr(at, next == std::string::npos ? std::string::npos : next - at));
      at = next == std::string::npos ? keys.size() : next;
      continue;
    }
    const size_t close = keys.find('}', at);
    if (close == std::string::npos)
      throw std::runtime_error("picture " + picture + ": a '{' without its '}'");
    const std::string name = keys.substr(at + 1, close - at - 1);
    at = close + 1;
    int row = 0, col = 0;
    // sscanf returns how many numbers it stored, so both row and column must be there; otherwise
    // the name falls through to the wait test and then to the key names.
    if (std::sscanf(name.c_str(), "click %d,%d", &row, &col) == 2) {
      term.Click(row, col);
      continue;
    }
    int ms = 0;
    if (std::sscanf(name.c_str(), "wait %d", &ms) == 1) {
      term.Wait(ms);
      continue;
    }
    const ui::KeyCode k = ui::KeyFromName(name);
    if (k == ui::key::kNone)
      throw std::runtime_error("picture " + picture + ": no key is named '" + name + "'");
    term.Key(k);
  }
}

// Takes its own copy and cuts blanks only; a line of nothing but blanks becomes empty.
std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The whole line must be `start`, the name and " -->", with no indent. The length test keeps the
// two ends from sharing a blank: "<!-- picture: -->" has 17 characters where 14 + 4 are needed,
// and without the test the name's length would wrap below zero.
bool Marker(const std::string& line, const std::string& start, std::string* name) {
  const std::string end = " -->";
  if (line.rfind(start, 0) != 0 || line.size() < start.size() + end.size() ||
      line.compare(line.size() - end.size(), end.size(), end) != 0)
    return false;
  *name = line.substr(start.size(), line.size() - start.size() - end.size());
  return true;
}

}  // namespace

const std::vector<PictureScript>& Pictures() {
  return kPictures;
}

std::vector<std::string> DrawPicture(const PictureScript& script) {
  testing::HeadlessProgram hp;
  // A fixed time, a few days after the last sample posting, so that the date and time on a screen
  // do not change from one run to the next.
  hp.clock.SetNow({2025, 3, 14, 9, 0, 0, 0});
  shell::Register(hp.procedures);
  hp.settings.backup_dir = kBackupDir;
  if (script.books != Books::kNew) FillSample(hp.p.ledger, script.books == Books::kSampleAlertOn);
  // The keys are queued before the program starts, so a misspelt key name throws without a session
  // having run.
  Script(hp.term, script.keys, script.name);
  if (hp.Run([](app::Program& p) { shell::RunSession(p); }))
    throw std::runtime_error(std::string("picture ") + script.name +
                             ": the program ended before the keys were used up");
  std::vector<std::string> lines;
  for (const std::string& line : hp.term.Lines()) lines.push_back(TrimRight(line));
  return lines;
}

bool RewriteGuide(const std::string& guide, std::string* out, std::string* error) {
  std::map<std::string, const PictureScript*> by_name;
  for (const PictureScript& p : kPictures) by_name[p.name] = &p;
  std::set<std::string> shown;

  std::istringstream in(guide);
  std::ostringstream result;
  std::string line, name;
  int number = 0;
  // Copies the marker line, skips what stood up to `end` and writes `body` before it.
  auto replace = [&](const std::string& end, const std::string& body) {
    // Kept because `number` moves on while the end is sought; the error should name the line of
    // the opening marker.
    const int opened = number;
    result << line << '\n';
    while (std::getline(in, line)) {
      ++number;
      if (line == end) {
        result << body << line << '\n';
        return true;
      }
    }
    *error = "line " + std::to_string(opened) + ": no '" + end + "' after it";
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (Marker(line, "<!-- picture: ", &name)) {
      const auto it = by_name.find(name);
      if (it == by_name.end()) {
        *error = "line " + std::to_string(number) + ": no picture is named '" + name + "'";
        return false;
      }
      // A set, so the guide may show the same picture more than once; it is then drawn anew for
      // each marker.
      shown.insert(name);
      std::string body = "```text\n";
      try {
        for (const std::string& l : DrawPicture(*it->second)) body += l + "\n";
      } catch (const std::exception& e) {
        *error = e.what();
        return false;
      }
      body += "```\n";
      if (!replace("<!-- end picture -->", body)) return false;
    } else if (line == "<!-- key table -->") {
      if (!replace("<!-- end key table -->", shell::KeyGuideMarkdown() + "\n")) return false;
    } else {
      result << line << '\n';
    }
  }
  // Reports the first missing picture in table order. It also notices a picture whose markers were
  // skipped because the one before it lacked its own end marker, unless that picture is shown
  // elsewhere too.
  for (const PictureScript& p : kPictures)
    if (!shown.count(p.name)) {
      *error = std::string("the guide does not show the picture '") + p.name + "'";
      return false;
    }
  *out = result.str();
  // getline does not tell whether the last line ended in a newline, and the loop writes one after
  // every line. Taking it off again turns "a\nb\n" back into "a\nb", so an up-to-date guide comes
  // out byte for byte the same and main leaves the file alone.
  if (!guide.empty() && guide.back() != '\n' && !out->empty()) out->pop_back();
  return true;
}

}  // namespace qp::guide
