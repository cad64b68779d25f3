/*
 * Checks the data files in two layers and can rebuild their keys. A Checker first goes file by
 * file through state, record slots and keys, stopping at the first of these that fails. It then
 * adds up the postings and compares them with the balance records. Findings collect in one list
 * whose entries also say whether a repair applies. RunCheck prints them, on request lets Repair
 * work through a Ledger, and then checks everything again, so the exit code describes the files as
 * they are at the end.
 */
#include "cli/check.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "accounts/posting_step.h"
#include "cli/data_view.h"
#include "cli/imported_ids.h"
#include "cli/ledger_access.h"
#include "cli/progress.h"
#include "data/field_codec.h"
#include "data/key_codec.h"
#include "data/key_file.h"
#include "data/layouts.h"
#include "data/money.h"
#include "platform/pc_charset.h"

namespace qp::cli {

namespace {

using File = DataView::File;

// Besides the sentence to print, a finding carries what Repair needs. With `rebuild` empty and
// `journal` false it is report only, and by itself does not start a repair.
struct Finding {
  std::string sentence;
  std::string rebuild;  // a file whose keys --repair rebuilds ("" : not repaired that way)
  bool journal = false;  // --repair applies the journal
};

std::string Plural(uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Names at most five records: 2, 3, 5, 7, 8, 9, 12 becomes "2, 3, 5, 7, 8 and 2 more".
std::string RecordList(const std::vector<uint32_t>& recnos) {
  std::string out;
  for (size_t i = 0; i < recnos.size() && i < 5; ++i) out += (i ? ", " : "") + std::to_string(recnos[i]);
  if (recnos.size() > 5) out += " and " + std::to_string(recnos.size() - 5) + " more";
  return out;
}

// Good for one Run: findings, duplicates and counts build up in members and are not reset. The
// view is held by reference and must outlive the checker.
class Checker {
 public:
  Checker(VerbContext& ctx, DataView& view) : ctx_(ctx), view_(view) {}

  std::vector<Finding> Run() {
    for (const std::string& note : view_.journal_notes()) findings_.push_back({note, "", true});
    int missing = 0;
    for (const data::FileDef* def : KnownFiles()) {
      const File& f = view_.Read(*def);
      missing += f.state == File::State::kMissing;
      CheckFile(f);
    }
    if (missing >= data::Ledger::kFileCount) {
      findings_.clear();
      findings_.push_back({"There are no data files in " + view_.dir() +
                               "; give the folder of the books with --data-dir.",
                           ""});
      return findings_;
    }
    // Has to follow the loop: CompareKey fills `duplicates_` while the files are checked, and
    // CheckBooks reports from it.
    CheckBooks();
    return findings_;
  }

  uint64_t postings() const { return postings_; }
  uint64_t accounts() const { return accounts_; }

 private:
  void Add(std::string sentence, std::string rebuild = "") {
    findings_.push_back({std::move(sentence), std::move(rebuild)});
  }

  void CheckFile(const File& f) {
    const std::string name = f.def->name + ".dat";
    switch (f.state) {
      case File::State::kMissing:
        if (f.def->name != "IMPORTS")  // only there once a statement was imported
          Add(name + " is missing; the next start of di2000 creates it empty.");
        return;
      case File::State::kUnreadable:
        Add(name + " cannot be read: " + f.problem + ".");
        return;
      case File::State::kDamagedHeader:
        Add("The header of " + name + " is damaged (neither of its two copies is valid), so "
            "the file cannot be used; restore it from a backup.");
        return;
      case File::State::kOtherLayout:
        Add(name + " was written for another record layout (DATA FILE DOES NOT MATCH PROGRAM).");
        return;
      case File::State::kTruncated:
        Add(name + " is shorter than its header says: it was cut off and its last records are "
            "lost; restore it from a backup.");
        return;
      case File::State::kOk:
        break;
    }
    std::vector<uint32_t> damaged;
    {
      Progress bar(ctx_.err, ctx_.progress, "Checking " + f.def->name, f.slots());
      for (uint32_t r = 1; r <= f.slots(); ++r) {
        const uint8_t* slot = f.Slot(r);
        const uint8_t status = data::SlotStatus(slot);
        // Free slots are tested too, so damage is found even where no record is stored. Slot
        // numbers start at 1, and SlotValid takes the number along with the bytes.
        if ((status != data::kSlotFree && status != data::kSlotUsed) ||
            !data::SlotValid(slot, f.slot_size(), r))
          damaged.push_back(r);
        if ((r & 0xFFF) == 0) bar.Update(r);
      }
    }
    if (!damaged.empty()) {
      Add(damaged.size() == 1
              ? "Record " + std::to_string(damaged[0]) + " of " + name + " is damaged; restore "
                "the file from a backup."
              : "Records " + RecordList(damaged) + " of " + name + " are damaged; restore the "
                "file from a backup.");
      return;  // keys cannot be judged against records that cannot be read
    }
    if (!f.def->keys.empty()) CheckKeys(f);
  }

  void CheckKeys(const File& f) {
    const std::string name = f.def->name + ".dat";
    const std::string repair = "; they are rebuilt at the next start of di2000, or now by "
                               "di2000 check --repair.";
    // One finding covers the file here; the key file is not even read, since comparing it would
    // only add sentences about the same cause.
    if (f.header.dirty || f.journal_steps > 0) {
      Add(name + " was not closed cleanly, so its keys cannot be trusted" + repair, f.def->name);
      return;
    }
    data::ByteBuffer bytes;
    // Only a key file that is not found is told as missing. Another read failure stays in `s`,
    // skips the decoding and is reported as damage below.
    data::Status s = view_.ReadOther(f.def->name + ".key", &bytes);
    if (s.code() == data::Code::kFileNotFound) {
      Add("The keys of " + name + " (" + f.def->name + ".key) are missing" + repair, f.def->name);
      return;
    }
    std::vector<data::KeyCodec> codecs;
    std::vector<uint32_t> widths;
    for (size_t k = 0; k < f.def->keys.size(); ++k) {
      codecs.emplace_back(*f.def, static_cast<int>(k));
      widths.push_back(codecs.back().entry_width());
    }
    std::vector<data::KeyFileList> lists;
    if (s.ok())
      s = data::DecodeKeyFile(bytes.data(), bytes.size(), f.header, f.def->KeySignature(), widths,
                              &lists);
    if (!s.ok()) {
      Add("The keys of " + name +
              (s.code() == data::Code::kKeyFileMustBeRebuilt
                   ? " belong to another state of the file (" + s.detail() + ")"
                   : std::string(" are damaged")) +
              repair,
          f.def->name);
      return;
    }
    std::string disagree;
    for (size_t k = 0; k < codecs.size(); ++k) {
      const std::string problem = CompareKey(f, codecs[k], lists[k], f.def->keys[k].name);
      if (!problem.empty()) disagree += (disagree.empty() ? "" : "; ") + problem;
    }
    if (!disagree.empty())
      Add("The keys of " + name + " disagree with its records (" + disagree + ")" + repair,
          f.def->name);
  }

  // What is wrong with one key's entries against the records ("" : nothing).
  std::string CompareKey(const File& f, const data::KeyCodec& c, const data::KeyFileList& l,
                         const std::string& key_name) {
    // Three lengths of one entry: `cw` bytes decide the order, `kw` bytes hold the key value
    // alone, and `ew` is the whole entry and thus the step from one to the next.
    const uint32_t cw = c.compare_width(), ew = c.entry_width(), kw = c.key_width();
    std::vector<bool> in_key(size_t{f.slots()} + 1, false);
    std::vector<uint8_t> expected(ew);
    uint64_t wrong = 0, missing = 0;
    for (uint32_t i = 0; i < l.count; ++i) {
      const uint8_t* e = l.entries + size_t{i} * ew;
      const uint32_t r = c.EntryRecno(e);
      // Equal neighbours count as wrong too, because the order is strict. An entry can be counted
      // here and again below, so `wrong` may exceed the number of distinct entries.
      if (i > 0 && std::memcmp(e - ew, e, cw) >= 0) ++wrong;  // out of order
      // The range is tested first, since the other tests look things up by `r`. A second entry for
      // the same record is wrong as well.
      if (r == 0 || r > f.slots() || !f.Used(r) || in_key[r]) {
        ++wrong;
        continue;
      }
      in_key[r] = true;
      const uint8_t* slot = f.Slot(r);
      // The entry is built anew from the record and compared in full; a record with a blank key
      // value should have no entry at all.
      c.EncodeEntry(data::SlotRecord(slot), data::SlotSeq(slot), r, expected.data());
      if (c.IsBlank(data::SlotRecord(slot)) || std::memcmp(expected.data(), e, ew) != 0) ++wrong;
    }
    for (uint32_t r = 1; r <= f.slots(); ++r) {
      if (!f.Used(r) || in_key[r] || c.IsBlank(data::SlotRecord(f.Slot(r)))) continue;
      c.EncodeKey(data::SlotRecord(f.Slot(r)), expected.data());
      // For a unique key the value may be held by another record. If record 3 has the entry and
      // record 8 the same value, FindKey returns 3 and both go to `duplicates_`; 8 is not counted
      // as missing, since the key has room for only one of them.
      uint32_t holder = 0;
      if (c.unique()) holder = FindKey(c, l, expected.data(), kw);
      if (holder != 0 && holder != r) {
        duplicates_[f.def->name + ".dat"][key_name].insert(holder);
        duplicates_[f.def->name + ".dat"][key_name].insert(r);
      } else {
        ++missing;
      }
    }
    if (wrong == 0 && missing == 0) return "";
    std::string out = key_name + ":";
    if (missing > 0) out += " " + Plural(missing, "record", "records") + " not in it";
    if (wrong > 0) out += std::string(missing > 0 ? "," : "") + " " + Plural(wrong, "entry", "entries") + " wrong";
    return out;
  }

  // The record number whose entry in unique key `c` has key bytes `key` (0: none).
  static uint32_t FindKey(const data::KeyCodec& c, const data::KeyFileList& l, const uint8_t* key,
                          uint32_t kw) {
    // Binary search for the first entry not below `key`, which relies on sorted entries. Only the
    // leading `kw` bytes are compared, so the rest of the entry does not matter.
    uint32_t lo = 0, hi = l.count;
    while (lo < hi) {
      const uint32_t mid = lo + (hi - lo) / 2;
      if (std::memcmp(l.entries + size_t{mid} * l.width, key, kw) < 0) lo = mid + 1;
      else hi = mid;
    }
    if (lo < l.count && std::memcmp(l.entries + size_t{lo} * l.width, key, kw) == 0)
      return c.EntryRecno(l.entries + size_t{lo} * l.width);
    return 0;
  }

  template <class Rec>
  std::vector<std::pair<uint32_t, Rec>> Records() {
    std::vector<std::pair<uint32_t, Rec>> out;
    const File& f = view_.Read(Rec::Def());
    for (uint32_t r = 1; r <= f.slots(); ++r) {
      // Damaged slots are left out, so a sum taken from these records can differ from the balance
      // merely because a posting could not be read.
      if (!f.Used(r) || !data::SlotValid(f.Slot(r), f.slot_size(), r)) continue;
      Rec rec;
      data::Decode(data::SlotRecord(f.Slot(r)), &rec);
      out.emplace_back(r, rec);
    }
    return out;
  }

  void CheckBooks() {
    for (const auto& [file, keys] : duplicates_)
      for (const auto& [key, recnos] : keys)
        Add(file + ": records " + RecordList({recnos.begin(), recnos.end()}) + " have the same " +
            key + ", which admits one record per value; only record " +
            std::to_string(*recnos.begin()) + " is found by it.");

    struct Sums {
      int64_t opening = 0, deposits = 0, withdrawals = 0;
      std::vector<uint32_t> recnos;
    };
    std::map<int16_t, std::string> names;
    for (const auto& [r, a] : Records<data::AcctsRecord>())
      names.emplace(a.ACTNO, platform::PcToUtf8(a.ACCTNAME.trimmed()));
    accounts_ = names.size();
    std::map<int16_t, Sums> sums;
    for (const auto& [r, po] : Records<data::PostitRecord>()) {
      ++postings_;
      Sums& s = sums[po.ACTNO];
      s.recnos.push_back(r);
      const int64_t cents = accounts::SignedCents(po);
      // Subtracting turns the sign: a signed amount of -2500 raises the withdrawals by 2500. The
      // split into three sums only serves the message, since their combination below equals the
      // plain sum of SignedCents.
      if (accounts::IsWithdrawal(po))
        s.withdrawals -= cents;
      else if (po.FROM == "Opening Balance" && po.ICAT == "OPEN")
        s.opening += cents;
      else
        s.deposits += cents;
    }
    auto label = [&names](int16_t n) {
      auto it = names.find(n);
      return "Account " + std::to_string(n) + (it != names.end() ? " (" + it->second + ")" : "");
    };
    for (const auto& [n, s] : sums)
      if (!names.count(n))
        Add(Plural(s.recnos.size(), "posting is", "postings are") + " filed under account " +
            std::to_string(n) + ", which does not exist (record" + (s.recnos.size() == 1 ? " " : "s ") +
            RecordList(s.recnos) + " of POSTIT.dat).");
    std::set<int16_t> with_balance;
    for (const auto& [r, b] : Records<data::BalRecord>()) {
      if (!with_balance.insert(b.ACTNO).second) continue;  // told with the unique key
      if (!names.count(b.ACTNO))
        Add("BAL.dat holds a balance for account " + std::to_string(b.ACTNO) +
            ", which does not exist.");
      // operator[] makes zero sums for an account without postings, so a balance other than zero
      // is still reported. The added entry does not matter to the last loop, which passes over
      // accounts in `with_balance`.
      const Sums& s = sums[b.ACTNO];
      // Whole cents allow an exact comparison. Opening 10000, deposits 5000 and withdrawals 2000
      // make 13000; with 13500 on file the balance is told as 500 cents too high.
      const int64_t total = s.opening + s.deposits - s.withdrawals;
      const int64_t on_file = data::ToCents(b.BALANCE);
      if (total == on_file) continue;
      Add(label(b.ACTNO) + ": the balance on file is " + data::FormatCents(on_file) +
          ", but the opening balance " + data::FormatCents(s.opening) + " plus deposits " +
          data::FormatCents(s.deposits) + " minus withdrawals " + data::FormatCents(s.withdrawals) +
          " make " + data::FormatCents(total) + "; the balance on file is " +
          data::FormatCents(std::abs(on_file - total)) + (on_file > total ? " too high." : " too low."));
    }
    for (const auto& [n, s] : sums)
      if (names.count(n) && !with_balance.count(n))
        Add(label(n) + " has " + Plural(s.recnos.size(), "posting", "postings") +
            " but no balance record.");
  }

  VerbContext& ctx_;
  DataView& view_;
  std::vector<Finding> findings_;
  // File, then key, then record numbers; the set keeps a holder once even when several records
  // share its value.
  std::map<std::string, std::map<std::string, std::set<uint32_t>>> duplicates_;
  uint64_t postings_ = 0, accounts_ = 0;
};

// Checks once; prints the findings. False when the directory cannot be read.
bool CheckOnce(VerbContext& ctx, std::vector<Finding>* findings, uint64_t* postings,
               uint64_t* accounts) {
  // The view lives only inside this function, so it is gone before Repair opens the same files
  // through a Ledger.
  std::unique_ptr<DataView> view;
  if (data::Status s = DataView::Open(&ctx.env, ctx.data_dir, &view); !s.ok()) {
    ReportDirectoryProblem(ctx, "check", s);
    return false;
  }
  Checker checker(ctx, *view);
  *findings = checker.Run();
  *postings = checker.postings();
  *accounts = checker.accounts();
  for (const Finding& f : *findings) std::fprintf(ctx.out, "%s\n", f.sentence.c_str());
  return true;
}

// Applies the journal and rebuilds the keys named by `findings`.
bool Repair(VerbContext& ctx, const std::vector<Finding>& findings) {
  std::unique_ptr<data::Ledger> ledger;
  if (!OpenLedger(ctx, "check", &ledger)) return false;  // the journal is applied here
  std::set<std::string> rebuild;
  for (const Finding& f : findings)
    if (!f.rebuild.empty()) rebuild.insert(f.rebuild);
  bool ok = true;
  data::Table<ImportsRecord> imports(&ledger->dir());
  // The last turn, one past the ledger's own files, takes the imports table, which is opened apart
  // on the same directory.
  for (int n = 1; n <= data::Ledger::kFileCount + 1; ++n) {
    data::RecordFile& file = n <= data::Ledger::kFileCount ? ledger->File(n) : imports.file();
    // The status of Open decides. A file that opens, or is open already, is rebuilt only when a
    // finding named it; one whose keys were refused is rebuilt in any case.
    data::Status s = file.Open();
    if (s.code() == data::Code::kFileNotFound) continue;
    if (s.ok() || s.code() == data::Code::kFileAlreadyOpen) {
      if (!rebuild.count(file.def().name)) continue;
    } else if (s.code() != data::Code::kKeyFileMustBeRebuilt) {
      continue;  // damaged: told by the check, not mended by a rebuild
    }
    s = file.Rebuild();
    // Success is told only after the close has worked too. A failure is remembered in `ok` while
    // the loop goes on with the other files.
    if (s.ok()) s = file.Close();
    if (s.ok()) {
      std::fprintf(ctx.out, "Rebuilt the keys of %s.dat.\n", file.def().name.c_str());
    } else {
      std::fprintf(ctx.err, "di2000 check: the keys of %s.dat could not be rebuilt: %s.\n",
                   file.def().name.c_str(), s.text());
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int RunCheck(VerbContext& ctx, const CheckOptions& options) {
  std::vector<Finding> findings;
  uint64_t postings = 0, accounts = 0;
  if (!CheckOnce(ctx, &findings, &postings, &accounts)) return kExitFailed;
  // Other findings alone, such as a wrong balance, leave nothing to repair, and the first result
  // then stands.
  const bool repairable = std::any_of(findings.begin(), findings.end(), [](const Finding& f) {
    return !f.rebuild.empty() || f.journal;
  });
  if (options.repair && repairable) {
    if (!Repair(ctx, findings)) return kExitFailed;
    std::fprintf(ctx.out, "After the repair:\n");
    // The second check replaces the findings of the first, so what could not be repaired still
    // leads to kExitFailed and a full repair to kExitOk.
    if (!CheckOnce(ctx, &findings, &postings, &accounts)) return kExitFailed;
  }
  if (findings.empty()) {
    std::fprintf(ctx.out, "All is well: %s of %s checked.\n",
                 Plural(postings, "posting", "postings").c_str(),
                 Plural(accounts, "account", "accounts").c_str());
    return kExitOk;
  }
  std::fprintf(ctx.out, "%s found.\n", Plural(findings.size(), "problem", "problems").c_str());
  return kExitFailed;
}

}  // namespace qp::cli
