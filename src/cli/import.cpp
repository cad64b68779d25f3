/*
 * Posts the new lines of a bank statement to one account. Run passes through fixed stages, each
 * relying on the one before: the statement is read into lines_, the ledger is opened, Gather
 * collects what is on file into f_, and Plan turns the lines into finished postings in plan_,
 * leaving out those already on file. A dry run then lists the plan; otherwise Post files it as one
 * step that is committed or undone as a whole. Records are added only in Post, so a fault in an
 * earlier stage posts nothing. Counts and balances go to r_.
 */
#include "cli/import.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "accounts/posting_step.h"
#include "cli/imported_ids.h"
#include "cli/ledger_access.h"
#include "cli/pc_text.h"
#include "cli/progress.h"
#include "cli/statement_values.h"
#include "data/key_codec.h"
#include "data/money.h"
#include "platform/pc_charset.h"

namespace qp::cli {

namespace {

using data::Status;

// Names as keys compare them: letters in capitals, trailing blanks gone.
std::string Folded(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  std::string out(s);
  // The cast hands characters above 127 over as 128 to 255, also where char is signed.
  for (char& c : out) c = static_cast<char>(data::FoldKeyChar(static_cast<uint8_t>(c)));
  return out;
}

// One posting as the duplicate test sees it.
using Match = std::tuple<int32_t, int64_t, std::string>;  // date, signed cents, folded name

// Statement lines are put into a PostitRecord before they come here, so both sides of a comparison
// have gone through the same conversion and folding. The sign keeps a withdrawal of 20.00 (-2000)
// apart from a deposit of 20.00 (2000).
Match MatchOf(const data::PostitRecord& po) {
  const bool out = accounts::IsWithdrawal(po);
  return {po.POSTDATE, accounts::SignedCents(po), Folded(out ? po.PAYTO.view() : po.FROM.view())};
}

// What the import needs to know of the ledger, read in record order (no key needed).
struct Facts {
  bool account_found = false;
  data::AcctsRecord account;
  bool balance_found = false;
  // The starting point of the planned running balances; Post reads the record again inside its
  // step before changing it.
  data::BalRecord balance;
  // The account's postings, each standing for one statement line at most, found by date,
  // amount and name, or, for a check, by its number and amount: the bank pays a check days
  // after it was written and names it in its own words, so date and payee cannot find it.
  std::vector<bool> taken;                                   // by posting, in file order
  // Both maps hold indices into taken, so a posting used up through its check number cannot be
  // used again through its date and name.
  std::map<Match, std::vector<size_t>> on_file;              // -> postings
  std::map<std::pair<int32_t, int64_t>, std::vector<size_t>> checks_on_file;  // -> postings
  // Keys are folded names; when a name is on file twice, the first record's category counts.
  std::unordered_map<std::string, std::string> item_category;    // EX:ENAME -> EX:ECAT
  std::unordered_map<std::string, std::string> source_category;  // SO:INAME -> SO:ICAT
  std::map<std::string, std::string> expense_categories, income_categories;  // folded -> as filed
  std::unordered_set<std::string> fitids;                       // of the account
};

// Calls f(rec) for every record of `t` in record order; a missing file has none.
template <class Rec, class F>
Status ForEach(data::Table<Rec>& t, bool missing, F&& f) {
  if (missing) return Status::Ok();
  // Record order must be set before the first Next, which then starts at the beginning.
  Status s = t.SetRecordOrder();
  while (s.ok() && (s = t.Next()).ok()) f(t.rec);
  // Running out of records is the normal end and becomes Ok; any other status is a real read
  // failure and goes to the caller.
  return s.code() == data::Code::kRecordNotAvailable ? Status::Ok() : s;
}

// Set by OpenFiles. Gather treats a missing file as one without records, and Post creates POSTIT
// and IMPORTS if they are missing.
struct Opened {
  bool accts = false, bal = false, postit = false, exitems = false, sorce = false,
       inexcats = false, imports = false;  // true: the file is missing
};

// One object carries out one import. It keeps references to the context, the options and the
// result, so these must outlive it.
class Importer {
 public:
  Importer(VerbContext& ctx, const ImportOptions& o, ImportResult* r) : ctx_(ctx), o_(o), r_(*r) {}

  // The statement is read before the ledger is opened, so a wrong file name or a malformed line is
  // reported without opening the books.
  int Run() {
    std::string text;
    if (!ReadStatement(&text)) return kExitFailed;
    r_.lines = static_cast<int>(lines_.size());
    if (!HoldsBooks(ctx_, "import") || !OpenLedger(ctx_, "import", &ledger_)) return kExitFailed;
    // IMPORTS is not a member of the Ledger, so its table is built separately on the ledger's
    // directory, which must be open by now.
    imports_ = std::make_unique<data::Table<ImportsRecord>>(&ledger_->dir());
    // The order is fixed: Gather needs the missing flags from OpenFiles, and Plan needs the facts
    // from Gather.
    if (!OpenFiles() || !Gather() || !Plan()) return kExitFailed;
    if (o_.dry_run) {
      ListPlan();
      return kExitOk;
    }
    return Post();
  }

 private:
  // Returns the exit code so that Post can end with it; the stages that return bool ignore it and
  // return false themselves.
  int Fail(const std::string& why) {
    std::fprintf(ctx_.err, "di2000 import: %s\n", why.c_str());
    return kExitFailed;
  }
  // Returns false in every case so that a stage can end with "return LineFault(...)". A line of 0
  // stands for a fault of the whole file and is left out of the message.
  bool LineFault(int line, const std::string& why) {
    Fail(o_.file + (line > 0 ? " line " + std::to_string(line) : std::string()) + ": " + why +
         "; nothing was posted.");
    return false;
  }

  bool ReadStatement(std::string* text) {
    if (ctx_.env.IsDirectory(o_.file)) {
      Fail(o_.file + " is a folder, not a statement file");
      return false;
    }
    std::unique_ptr<data::File> f;
    data::ByteBuffer bytes;
    Status s = ctx_.env.Open(o_.file, data::OpenMode::kReadOnly, &f);
    if (s.ok()) s = data::ReadAll(f.get(), &bytes);
    if (!s.ok()) {
      Fail("cannot read " + o_.file + ": " +
           (s.code() == data::Code::kFileNotFound ? std::string("no such file") : s.text()));
      return false;
    }
    text->assign(bytes.begin(), bytes.end());
    std::string utf8;
    // Comes before format detection, because detection and the readers work on *text as UTF-8 or
    // single bytes. The flag is kept since the OFX call depends on it.
    const bool utf16 = Utf16ToUtf8(*text, &utf8);
    if (utf16) text->swap(utf8);
    StatementFormat format;
    if (!DetectFormat(o_.format, o_.file, *text, &format)) {
      Fail("unknown statement format \"" + o_.format + "\" (ofx, qfx, qif or csv)");
      return false;
    }
    StatementError e;
    bool ok;
    // OFX text goes to its reader without the Windows-1252 step used for the other formats. The
    // path is passed only while *text still holds the file's own bytes, not after a conversion
    // from UTF-16.
    if (format == StatementFormat::kOfx) {
      ok = ReadOfxStatement(utf16 ? std::string() : o_.file, *text, &lines_, &e);
    } else {
      // Bytes that are no UTF-8 come from an older program writing Windows-1252.
      if (!IsValidUtf8(*text)) *text = StatementTextToUtf8(*text);
      ok = format == StatementFormat::kQif
               ? ReadQifStatement(*text, o_.values, &lines_, &e)
               : ReadCsvStatement(*text, o_.columns, o_.values, &lines_, &e);
    }
    // LineFault runs only when the reader failed, and its false becomes the result.
    return ok || LineFault(e.line, e.reason);
  }

  bool OpenFiles() {
    data::Ledger& L = *ledger_;
    const bool change = !o_.dry_run;
    // Pairs each file with its flag in opened_, so that one loop can open them all and note which
    // are missing.
    struct Item {
      data::RecordFile& file;
      bool* missing;
    } items[] = {{L.ACCTS.file(), &opened_.accts},     {L.BAL.file(), &opened_.bal},
                 {L.POSTIT.file(), &opened_.postit},   {L.EXITEMS.file(), &opened_.exitems},
                 {L.SORCE.file(), &opened_.sorce},     {L.INEXCATS.file(), &opened_.inexcats},
                 {imports_->file(), &opened_.imports}};
    for (Item& i : items) {
      // Missing files are created only once the import is known to go ahead (Post).
      const Status s = OpenForVerb(i.file, false, change, i.missing);
      if (!s.ok()) {
        Fail("cannot open " + FileProblem(i.file, s) +
             " (di2000 check tells more); nothing was posted.");
        return false;
      }
    }
    return true;
  }

  // Reads each file once from start to end. The account and its balance record are checked before
  // the postings are read, so a wrong account number is reported early.
  bool Gather() {
    data::Ledger& L = *ledger_;
    const int16_t n = static_cast<int16_t>(o_.account);
    auto unreadable = [this](const data::RecordFile& file, const Status& s) {
      Fail("cannot read " + FileProblem(file, s) +
           " (di2000 check tells more); nothing was posted.");
      return false;
    };
    // The first record with the account number is kept; later ones with the same number are
    // ignored.
    Status s = ForEach(L.ACCTS, opened_.accts, [&](const data::AcctsRecord& a) {
      if (a.ACTNO == n && !f_.account_found) f_.account_found = true, f_.account = a;
    });
    if (!s.ok()) return unreadable(L.ACCTS.file(), s);
    s = ForEach(L.BAL, opened_.bal, [&](const data::BalRecord& b) {
      if (b.ACTNO == n && !f_.balance_found) f_.balance_found = true, f_.balance = b;
    });
    if (!s.ok()) return unreadable(L.BAL.file(), s);
    if (!f_.account_found) {
      Fail("there is no account " + std::to_string(o_.account) +
           " (accounts are set up with Alt-O on the main screen); nothing was posted.");
      return false;
    }
    if (!f_.balance_found) {
      Fail("account " + std::to_string(o_.account) + " (" +
           platform::PcToUtf8(f_.account.ACCTNAME.trimmed()) +
           ") has no balance record yet: open its balance in the System Setup menu first; "
           "nothing was posted.");
      return false;
    }
    s = ForEach(L.POSTIT, opened_.postit, [&](const data::PostitRecord& po) {
      if (po.ACTNO != n) return;
      // The index counts this account's postings only; it is not a record number. It is taken
      // before push_back, so it names the entry about to be added.
      const size_t posting = f_.taken.size();
      f_.taken.push_back(false);
      f_.on_file[MatchOf(po)].push_back(posting);
      // Only withdrawals with a number above 0 are filed here: check 1042 over 55.00 gets the key
      // {1042, -5500}.
      if (accounts::IsWithdrawal(po) && po.CHECKNO > 0)
        f_.checks_on_file[{po.CHECKNO, accounts::SignedCents(po)}].push_back(posting);
    });
    if (!s.ok()) return unreadable(L.POSTIT.file(), s);
    s = ForEach(L.EXITEMS, opened_.exitems, [&](const data::ExitemsRecord& e) {
      // emplace keeps the first record of a name. An empty category is stored too; Plan then falls
      // back to the one given in the options.
      f_.item_category.emplace(Folded(e.ENAME.view()), e.ECAT.str());
    });
    if (!s.ok()) return unreadable(L.EXITEMS.file(), s);
    s = ForEach(L.SORCE, opened_.sorce, [&](const data::SorceRecord& so) {
      f_.source_category.emplace(Folded(so.INAME.view()), so.ICAT.str());
    });
    if (!s.ok()) return unreadable(L.SORCE.file(), s);
    // One record can hold an expense and an income category; a blank half is left out, so it
    // cannot be chosen.
    s = ForEach(L.INEXCATS, opened_.inexcats, [&](const data::InexcatsRecord& c) {
      if (!c.ECAT.blank()) f_.expense_categories.emplace(Folded(c.ECAT.view()), c.ECAT.str());
      if (!c.ICAT.blank()) f_.income_categories.emplace(Folded(c.ICAT.view()), c.ICAT.str());
    });
    if (!s.ok()) return unreadable(L.INEXCATS.file(), s);
    // Only this account's ids count, so the same id under another account does not make a line a
    // duplicate.
    s = ForEach(*imports_, opened_.imports, [&](const ImportsRecord& im) {
      if (im.ACTNO == n) f_.fitids.insert(std::string(im.FITID.trimmed()));
    });
    if (!s.ok()) return unreadable(imports_->file(), s);
    return true;
  }

  // An option's category as it is on file (found without regard to letter case).
  bool OptionCategory(const std::string& given, const std::map<std::string, std::string>& on_file,
                      const char* kind, std::string* pc) {
    // Counted apart from r_.replaced, which is about the statement's text and not about the
    // options.
    int replaced = 0;
    pc->clear();
    if (given.empty()) return true;
    // The search uses the folded name but returns the spelling on file, so "food" finds "Food" and
    // posts as "Food".
    auto it = on_file.find(Folded(ToPcText(given, &replaced)));
    if (it != on_file.end()) {
      *pc = it->second;
      return true;
    }
    Fail("\"" + given + "\" is not " + kind + " on file; nothing was posted.");
    return false;
  }

  // Turns each line into a complete posting, drops duplicates, and then sorts the rest and
  // computes the running balances. Any fault ends the whole import, so a statement is never posted
  // in part. The categories from the options are settled first, since each line may need them.
  bool Plan() {
    std::string expense, income;
    if (!OptionCategory(o_.category, f_.expense_categories, "an expense category", &expense) ||
        !OptionCategory(o_.income_category, f_.income_categories, "an income category", &income))
      return false;
    // The lines of this statement by the bank's id: one id on two lines is the same line
    // listed twice only when the lines agree; some banks give every line the same id.
    std::map<std::string, std::set<Match>> seen_ids;
    for (const StatementLine& line : lines_) {
      // A line of 0 cents is handled as a deposit.
      const bool out = line.cents < 0;
      // Converted before its length is tested, because the limit counts characters of the PC set:
      // an accented letter takes two bytes in UTF-8 but one there.
      const std::string payee = ToPcText(line.payee, &r_.replaced);
      if (payee.empty())
        return LineFault(line.line, out ? "the withdrawal names no payee"
                                        : "the deposit names no one it came from");
      // The name takes part in the duplicate test and the category lookup, so a long one is
      // refused, whereas a long memo is merely cut. Cutting would make two names with the same
      // first 25 characters look alike.
      if (payee.size() > 25)
        return LineFault(line.line, "the payee \"" + line.payee + "\" is longer than 25 characters");
      std::string memo = ToPcText(line.memo, &r_.replaced);
      if (memo.size() > 25) {
        memo.resize(25);
        ++r_.shortened;
      }
      int32_t check = 0;
      // all_of is true for an empty string, hence the separate test for one.
      const bool numeric = !line.check.empty() &&
                           std::all_of(line.check.begin(), line.check.end(),
                                       [](char c) { return c >= '0' && c <= '9'; });
      if (out && numeric) {  // "ATM", "DEP" and the like are no check numbers
        const size_t digits = line.check.find_first_not_of('0');  // banks pad with zeros
        // For "0001042" the first digit other than 0 is at 3, and 7 - 3 = 4 digits remain, giving
        // 1042. "0000" has none and gives 0, no check number. The limit of four digits also keeps
        // std::stoi within range.
        if (digits != std::string::npos && line.check.size() - digits > 4)
          return LineFault(line.line, "the check number " + line.check + " is larger than 9999");
        check = digits == std::string::npos ? 0 : std::stoi(line.check.substr(digits));
      }

      data::PostitRecord po;
      po.ACTNO = static_cast<int16_t>(o_.account);
      po.ACTNAME = f_.account.ACCTNAME;
      po.POSTDATE = line.date;
      // The amount is filed without its sign, so a line of -5500 cents is stored as 55.00;
      // accounts::SignedCents gives the sign back from the finished record.
      po.AMTPOST = data::FromCents(out ? -line.cents : line.cents);
      if (out) {
        po.PAYTO = payee;
        po.CHECKNO = check;
        po.ACTMEM = memo;
        auto item = f_.item_category.find(Folded(payee));
        // The payee's own category on file comes first, then the option's, which is blank when
        // none was given.
        po.ECAT = item != f_.item_category.end() && !item->second.empty() ? item->second : expense;
      } else {
        po.FROM = payee;
        auto source = f_.source_category.find(Folded(payee));
        // The same choice as for withdrawals, but from the sources of income and the income
        // category.
        po.ICAT = source != f_.source_category.end() && !source->second.empty() ? source->second
                                                                                : income;
        po.ACTMEM = memo;
      }

      // Takes one of the postings on file that `key` finds and no line took yet.
      auto take = [this](const auto& on_file, const auto& key) {
        const auto it = on_file.find(key);
        if (it == on_file.end()) return false;
        // Each posting answers for one line. With one posting of 3.50 on file and two equal lines
        // without an id in the statement, the first line is a duplicate and the second is posted.
        for (const size_t posting : it->second) {
          if (f_.taken[posting]) continue;
          f_.taken[posting] = true;
          return true;
        }
        return false;
      };
      // Needs the finished record, since the amount's sign is worked out from it.
      const auto check_key = std::make_pair(int32_t{check}, accounts::SignedCents(po));
      bool duplicate;
      if (!line.fitid.empty()) {
        // An id filed by an earlier import settles the matter; within this statement the id must
        // recur with the same date, amount and name. Date and name on file are not tried for a
        // line with an id, so two equal purchases on one day with different ids are both posted.
        // take comes last because it marks a posting as used.
        duplicate = f_.fitids.count(line.fitid) > 0 ||
                    !seen_ids[line.fitid].insert(MatchOf(po)).second ||
                    (check > 0 && take(f_.checks_on_file, check_key));
      } else {
        // The check number is tried first, and the || stops there when it is found, so one line
        // uses up no more than one posting.
        duplicate = (check > 0 && take(f_.checks_on_file, check_key)) ||
                    take(f_.on_file, MatchOf(po));
      }
      if (duplicate) {
        ++r_.duplicates;
        continue;
      }
      // Tested after the duplicate test, so only an id that is about to be filed has to fit its
      // field.
      if (line.fitid.size() > ImportsRecord{}.FITID.size())
        return LineFault(line.line, "the bank's id of the transaction is longer than 255 characters");
      plan_.push_back({po, line.fitid});
    }
    // In date order, so that each posting's running balance follows the one before.
    std::stable_sort(plan_.begin(), plan_.end(), [](const Planned& a, const Planned& b) {
      // Only the dates are compared, and the sort is stable, so lines of the same day keep their
      // order in the statement.
      return a.po.POSTDATE < b.po.POSTDATE;
    });
    r_.balance_before = data::ToCents(f_.balance.BALANCE);
    // Starts from the account's present balance, whatever the dates of the lines. From 100.00,
    // lines of -30.00 and 5.00 get running balances of 70.00 and 75.00.
    int64_t running = r_.balance_before;
    for (Planned& p : plan_) {
      running += accounts::SignedCents(p.po);
      p.po.CUR_BAL = data::FromCents(running);
    }
    r_.balance_after = running;
    r_.posted = static_cast<int>(plan_.size());
    return true;
  }

  std::string AccountName() const {
    return "account " + std::to_string(o_.account) + " (" +
           platform::PcToUtf8(f_.account.ACCTNAME.trimmed()) + ")";
  }

  // Cuts and pads while one character is still one byte. A width in the printf format would count
  // the bytes of the UTF-8 text and shift the columns after an accented letter.
  static std::string Padded(std::string_view pc, size_t width) {
    std::string s(pc.substr(0, width));
    s.resize(width, ' ');
    return platform::PcToUtf8(s);
  }

  // Shows the postings just as Post would file them; duplicates appear only as a count in the
  // summary.
  void ListPlan() const {
    std::FILE* out = ctx_.out;
    std::fprintf(out, "Would post %d line%s to %s:\n", r_.posted, r_.posted == 1 ? "" : "s",
                 AccountName().c_str());
    if (!plan_.empty())
      std::fprintf(out, "  %-10s  %12s  %s  %-5s  %s  %s\n", "date", "amount",
                   Padded("payee or source", 25).c_str(), "check", Padded("category", 15).c_str(),
                   "memo");
    for (const Planned& p : plan_) {
      const bool out_money = accounts::IsWithdrawal(p.po);
      // 0 means that the posting has no check number and is shown as an empty column.
      const std::string check = p.po.CHECKNO ? std::to_string(p.po.CHECKNO) : "";
      std::fprintf(out, "  %-10s  %12s  %s  %-5s  %s  %s\n", IsoDate(p.po.POSTDATE).c_str(),
                   data::PlainDecimal(accounts::SignedCents(p.po)).c_str(),
                   Padded(out_money ? p.po.PAYTO.view() : p.po.FROM.view(), 25).c_str(),
                   check.c_str(),
                   Padded(out_money ? p.po.ECAT.view() : p.po.ICAT.view(), 15).c_str(),
                   platform::PcToUtf8(p.po.ACTMEM.trimmed()).c_str());
    }
    Summary("Would skip");
    std::fprintf(out, "The balance would go from %s to %s. Nothing was changed (--dry-run).\n",
                 data::FormatCents(r_.balance_before).c_str(),
                 data::FormatCents(r_.balance_after).c_str());
  }

  // The caller passes the opening words, so the same lines serve the dry run and the real one.
  // Counts of zero are not mentioned.
  void Summary(const char* skip) const {
    if (r_.duplicates > 0)
      std::fprintf(ctx_.out, "%s %d line%s already on file.\n", skip, r_.duplicates,
                   r_.duplicates == 1 ? "" : "s");
    if (r_.replaced > 0)
      std::fprintf(ctx_.out, "%d character%s the data files cannot hold became \"%c\".\n",
                   r_.replaced, r_.replaced == 1 ? "" : "s", kMissingMark);
    if (r_.shortened > 0)
      std::fprintf(ctx_.out, "%d memo%s cut to 25 characters.\n", r_.shortened,
                   r_.shortened == 1 ? " was" : "s were");
  }

  int Post() {
    // Ends before any file is created or a step begun. With lines in the statement and an empty
    // plan, each of them was a duplicate, so r_.lines is the number on file.
    if (plan_.empty()) {
      if (r_.lines == 0)
        std::fprintf(ctx_.out, "%s holds no lines; nothing was posted.\n", o_.file.c_str());
      else
        std::fprintf(ctx_.out, "Nothing to post to %s: %s %d line%s already on file.\n",
                     AccountName().c_str(), r_.lines == 1 ? "its" : "all", r_.lines,
                     r_.lines == 1 ? " is" : "s are");
      r_.balance_after = r_.balance_before;
      return kExitOk;
    }
    data::Ledger& L = *ledger_;
    const int32_t today = ctx_.clock.Today();
    Status s;
    // Only these two can still be missing and needed: without ACCTS or BAL, Gather would have
    // found no account or no balance. They are created before Begin, outside the step.
    if (opened_.postit) s = L.POSTIT.Create();
    if (s.ok() && opened_.imports) s = imports_->Create();
    if (s.ok()) s = L.Begin();
    if (s.ok()) s = accounts::ReadBalance(L, static_cast<int16_t>(o_.account));
    {
      // The inner block ends the bar's life before the results are printed.
      Progress bar(ctx_.err, ctx_.progress, "Importing", plan_.size());
      // The first failure stops the loop, and s keeps its reason for the message further down.
      for (size_t i = 0; s.ok() && i < plan_.size(); ++i) {
        L.PO = plan_[i].po;
        s = L.POSTIT.Add();
        // A line without an id leaves no IMPORTS record; a later import recognises it by its check
        // number or by date, amount and name.
        if (s.ok() && !plan_[i].fitid.empty()) {
          // The table's one record buffer is used again for each posting, so the fields are set
          // anew every time.
          ImportsRecord& im = imports_->rec;
          im.ACTNO = static_cast<int16_t>(o_.account);
          im.FITID = plan_[i].fitid;
          im.POSTDATE = plan_[i].po.POSTDATE;
          im.IMPORTED = today;
          s = imports_->Add();
        }
        bar.Update(i + 1);
      }
    }
    if (s.ok()) {  // the balance record, read at the start of the step, changes once
      // Plan's final balance equals CUR_BAL of the last posting, and since the plan is sorted,
      // that posting also has the latest date.
      L.BA.BALANCE = data::FromCents(r_.balance_after);
      L.BA.DATE = plan_.back().po.POSTDATE;
      L.BA.TIME = ctx_.clock.TimeOfDay();
      s = L.BAL.Put();
    }
    if (s.ok()) {
      s = L.Commit();  // undoes the step itself when it cannot be made durable
    } else {
      // Reached when a call before the commit failed; the postings added so far are undone
      // together.
      L.Abort();
    }
    if (!s.ok()) return Fail(std::string("the postings could not be filed: ") + s.text() +
                             "; nothing was posted.");
    std::fprintf(ctx_.out, "Posted %d line%s to %s from %s.\n", r_.posted,
                 r_.posted == 1 ? "" : "s", AccountName().c_str(), o_.file.c_str());
    Summary("Skipped");
    std::fprintf(ctx_.out, "The balance went from %s to %s.\n",
                 data::FormatCents(r_.balance_before).c_str(),
                 data::FormatCents(r_.balance_after).c_str());
    return kExitOk;
  }

  // A finished posting with the bank's id of its line, which goes to IMPORTS and not into the
  // posting; empty when the bank gave none.
  struct Planned {
    data::PostitRecord po;
    std::string fitid;
  };

  VerbContext& ctx_;
  const ImportOptions& o_;
  ImportResult& r_;
  std::vector<StatementLine> lines_;
  // Must stay declared before imports_: members are destroyed in reverse order, so the table goes
  // while the directory it was built on still exists.
  std::unique_ptr<data::Ledger> ledger_;
  std::unique_ptr<data::Table<ImportsRecord>> imports_;  // before ledger_ goes
  Opened opened_;
  Facts f_;
  // In statement order while Plan fills it, in date order afterwards.
  std::vector<Planned> plan_;
};

}  // namespace

// result may be null when the caller wants only the exit code; the counts then go to a local that
// outlives the importer.
int RunImport(VerbContext& ctx, const ImportOptions& options, ImportResult* result) {
  ImportResult ignored;
  Importer importer(ctx, options, result != nullptr ? result : &ignored);
  return importer.Run();
}

}  // namespace qp::cli
