/*
 * Turns the data files into a plain-text double-entry journal. ReadAll decodes the used records of
 * four files into memory; accounts and postings then yield one journal name per account number,
 * and the postings are sorted by date and summed per account. Each posting becomes a transaction
 * of two opposite amounts, and an account's last one also carries a balance assertion when the
 * balance record agrees with the sum. Unreadable files and damaged records make the result false
 * without stopping the export, so a file can be written and the result still be false.
 */
#include "cli/journal_export.h"

#include <algorithm>
#include <map>
#include <set>

#include "accounts/posting_step.h"
#include "cli/output_file.h"
#include "cli/statement_values.h"
#include "data/field_codec.h"
#include "data/layouts.h"
#include "data/money.h"
#include "platform/pc_charset.h"

namespace qp::cli {

namespace {

// Text for a transaction's description or comment: on one line, without the ";" that
// would start a comment, and not starting with the marks of a flag or a code.
std::string JournalText(std::string_view pc) {
  std::string t = platform::PcToUtf8(pc);
  for (char& c : t)
    if (c == ';' || c == '\t' || c == '\r' || c == '\n') c = ',';
  // Text made only of these marks comes back empty, which the caller replaces with "no payee" for
  // a payee.
  size_t start = t.find_first_not_of(" *!(");
  return start == std::string::npos ? std::string() : t.substr(start);
}

// A missing file counts as empty and succeeds. A damaged slot is skipped and reading goes on, so
// *out holds the good records even when the result is false.
template <class Rec>
bool ReadAll(VerbContext& ctx, DataView& view, std::vector<std::pair<uint32_t, Rec>>* out) {
  const DataView::File& f = view.Read(Rec::Def());
  if (f.state != DataView::File::State::kOk && f.state != DataView::File::State::kMissing) {
    std::fprintf(ctx.err, "di2000 export: %s.dat cannot be read (run di2000 check).\n",
                 Rec::Def().name.c_str());
    return false;
  }
  bool ok = true;
  for (uint32_t r = 1; r <= f.slots(); ++r) {
    if (!data::SlotValid(f.Slot(r), f.slot_size(), r)) {
      std::fprintf(ctx.err, "di2000 export: record %u of %s.dat is damaged and was left out.\n",
                   r, Rec::Def().name.c_str());
      ok = false;
      continue;
    }
    if (!f.Used(r)) continue;
    Rec rec;
    data::Decode(data::SlotRecord(f.Slot(r)), &rec);
    out->emplace_back(r, rec);
  }
  return ok;
}

}  // namespace

std::string JournalAccountPart(std::string_view pc) {
  std::string t = platform::PcToUtf8(pc);
  std::string out;
  for (char c : t) {
    // Working byte by byte is sound in UTF-8, where ASCII values never occur inside a longer
    // character.
    if (std::string_view(":;[]()@=*!|#").find(c) != std::string_view::npos) c = '-';
    if (c == '\t') c = ' ';
    // Drops leading and repeated blanks, since two blanks end an account name in a journal: "
    // Bills:  Gas " becomes "Bills- Gas".
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool ExportJournal(VerbContext& ctx, DataView& view, const std::string& path, bool* written) {
  *written = false;
  std::vector<std::pair<uint32_t, data::AcctsRecord>> accounts;
  std::vector<std::pair<uint32_t, data::BalRecord>> balances;
  std::vector<std::pair<uint32_t, data::PostitRecord>> postings;
  std::vector<std::pair<uint32_t, data::FnamRecord>> names;
  bool ok = ReadAll(ctx, view, &accounts);
  // The call stands before "&& ok" so that every file is read and its damage reported even after
  // an earlier one failed.
  ok = ReadAll(ctx, view, &balances) && ok;
  ok = ReadAll(ctx, view, &postings) && ok;
  ok = ReadAll(ctx, view, &names) && ok;

  // Journal account of every account number: the account's name, made unique.
  std::map<int16_t, std::string> account_name;
  // The first record of an account number gives the name; later duplicates are ignored.
  for (const auto& [r, a] : accounts)
    if (!account_name.count(a.ACTNO)) account_name[a.ACTNO] = JournalAccountPart(a.ACCTNAME.view());
  for (const auto& [r, p] : postings)  // postings of an account that is gone
    if (!account_name.count(p.ACTNO)) account_name[p.ACTNO] = JournalAccountPart(p.ACTNAME.view());
  std::map<std::string, int> uses;
  for (auto& [n, name] : account_name) {
    // Filled in before counting, so a made-up name takes part in the duplicate check below.
    if (name.empty()) name = "Account " + std::to_string(n);
    ++uses[name];
  }
  // Two accounts 1 and 2 both called "Checking" become "Checking 1" and "Checking 2"; a name used
  // once stays as it is.
  for (auto& [n, name] : account_name)
    if (uses[name] > 1) name += " " + std::to_string(n);
  // Added last, because JournalAccountPart would have turned these level colons into "-".
  for (auto& [n, name] : account_name) name = "Assets:Bank:" + name;

  // Stable, so postings of one date keep their record order. It must come before the loop below,
  // which stores positions in the sorted list.
  std::stable_sort(postings.begin(), postings.end(), [](const auto& a, const auto& b) {
    return a.second.POSTDATE < b.second.POSTDATE;
  });
  // Balance assertions where the balance record agrees with the postings.
  std::map<int16_t, int64_t> sum;
  std::map<int16_t, size_t> last;
  for (size_t i = 0; i < postings.size(); ++i) {
    sum[postings[i].second.ACTNO] += accounts::SignedCents(postings[i].second);
    // Overwritten at each posting, leaving the position of the account's last one.
    last[postings[i].second.ACTNO] = i;
  }
  std::map<size_t, int64_t> assert_at;
  for (const auto& [r, b] : balances) {
    auto it = last.find(b.ACTNO);
    // An account without postings has no transaction to carry an assertion, so its balance record
    // is not compared.
    if (it == last.end()) continue;
    if (sum[b.ACTNO] == data::ToCents(b.BALANCE))
      assert_at[it->second] = sum[b.ACTNO];
    else
      std::fprintf(ctx.err,
                   "di2000 export: the balance record of account %d (%s) differs from its "
                   "postings (%s); the journal follows the postings (see di2000 check).\n",
                   b.ACTNO, data::FormatCents(data::ToCents(b.BALANCE)).c_str(),
                   data::FormatCents(sum[b.ACTNO]).c_str());
  }

  OutputFile out(ctx.env, path);
  data::Status s = out.Open();
  // Refers to the output's own text, so everything appended here is what Flush and Finish handle.
  std::string& t = out.text();
  t += "; Quillpurse 2000 postings";
  if (!names.empty() && !names.front().second.FNAME.blank())
    t += " of " + JournalText(names.front().second.FNAME.trimmed());
  t += ", exported " + IsoDate(ctx.clock.Today()) + "\n";
  t += "; Read with:  ledger -f FILE balance   or   hledger -f FILE balance\n";
  for (size_t i = 0; s.ok() && i < postings.size(); ++i) {
    const data::PostitRecord& po = postings[i].second;
    const bool out_money = accounts::IsWithdrawal(po);
    const int64_t cents = accounts::SignedCents(po);
    std::string date = IsoDate(po.POSTDATE);
    if (date.empty()) {
      std::fprintf(ctx.err, "di2000 export: posting %u has no valid date; it is dated "
                   "1801-01-01 in the journal.\n", postings[i].first);
      // A transaction needs a date to be readable; this substitution is reported but does not make
      // the result false.
      date = "1801-01-01";
    }
    t += "\n" + date;
    if (po.CLEAR == "X" || po.CLEAR == "x") t += " *";
    if (out_money && po.CHECKNO != 0) t += " (" + std::to_string(po.CHECKNO) + ")";
    std::string payee = JournalText(out_money ? po.PAYTO.trimmed() : po.FROM.trimmed());
    t += " " + (payee.empty() ? std::string("no payee") : payee);
    if (!po.ACTMEM.blank()) t += "  ; " + JournalText(po.ACTMEM.trimmed());
    t += "\n";
    std::string other;
    // Both the payee and the category must match; otherwise the deposit counts as income.
    if (!out_money && po.FROM == "Opening Balance" && po.ICAT == "OPEN") {
      other = "Equity:Opening Balances";
    } else {
      const std::string cat = JournalAccountPart(out_money ? po.ECAT.view() : po.ICAT.view());
      other = std::string(out_money ? "Expenses:" : "Income:") + (cat.empty() ? "Uncategorized" : cat);
    }
    // The two blanks separate the account name from the amount.
    t += "    " + account_name[po.ACTNO] + "  ";
    data::AppendPlainDecimal(cents, &t);
    if (auto a = assert_at.find(i); a != assert_at.end()) {
      t += " = ";
      data::AppendPlainDecimal(a->second, &t);
    }
    t += "\n    " + other + "  ";
    // The negated amount makes the transaction sum to zero: cents of -1250 give -12.50 on the bank
    // line and 12.50 here.
    data::AppendPlainDecimal(-cents, &t);
    t += "\n";
    s = out.Flush();
  }
  if (s.ok()) s = out.Finish();
  if (!s.ok()) {
    std::fprintf(ctx.err, "di2000 export: cannot write %s: %s.\n", path.c_str(), s.text());
    return false;
  }
  *written = true;
  return ok;
}

}  // namespace qp::cli
