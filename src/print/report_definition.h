#pragma once
// Reports as declarations: which file and key a report reads, where it starts and
// stops, which records it prints, and its parts, each a list of lines with texts and
// fields at columns. DefinedReport runs a declaration as a ReportSource.
//
// Bytes of a part: a line that holds texts or fields is its characters up to the end
// of its last item (blanks between items, every field at its full width), then a line
// feed and a carriage return; a line that holds nothing is a bare line feed. After the
// lines come the part's `end` bytes: "\f" for a page footer, "\r" alone for a part that
// is a carriage return only (it takes no line of the page).

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/dates.h"
#include "data/ledger.h"
#include "print/masks.h"
#include "print/report_run.h"

namespace qp::print {

// The inputs of a report run besides the ledger: the answers of the question asked
// before it (the account, expense item or category) and the program's own values.
struct ReportInputs {
  std::string family_name;  // FamilyName, printed in the headers
  int32_t report_date = 0;  // the program's date (day number): printed, and the 60-day window
  int16_t account = 0;      // ActiveAccount, the account chosen
  std::string payee;        // PayTo, the expense item chosen
  std::string category;     // ExpenseCategory, the expense category chosen
};

// What the parts show of other files, read for the current record.
struct Lookups {
  data::AcctsRecord account;    // the account of the current record; blank when missing
  int64_t balance = 0;          // that account's BA:BALANCE in cents; 0 without a balance record
  data::ExitemsRecord payee;    // checks: the expense item named like the payee; blank when missing
  std::string amount_in_words;  // checks: the amount line
};

// What a field can show besides the current record.
struct FieldContext {
  const Lookups& lookups;
  const ReportInputs& inputs;
  const PageState& page;
};

using ContextValue = std::function<std::string(const FieldContext&)>;
template <class Rec>
using RecordValue = std::function<std::string(const Rec&)>;

// One text or field of a line, at its column.
template <class Rec>
struct Cell {
  Cell(int col, std::string_view t) : column(col), text(t) {}
  Cell(int col, std::string t) : column(col), text(std::move(t)) {}
  Cell(int col, const char* t) : column(col), text(t) {}
  Cell(int col, RecordValue<Rec> v) : column(col), of_record(std::move(v)) {}
  Cell(int col, ContextValue v) : column(col), of_context(std::move(v)) {}

  std::string Value(const Rec& rec, const FieldContext& ctx) const {
    if (of_record) return of_record(rec);
    if (of_context) return of_context(ctx);
    return text;
  }

  int column;
  std::string text;
  RecordValue<Rec> of_record;
  ContextValue of_context;
};

template <class Rec>
using Line = std::vector<Cell<Rec>>;  // empty: an empty line

template <class Rec>
struct Part {
  std::vector<Line<Rec>> lines;
  std::string_view end;  // bytes after the last line
  bool present() const { return !lines.empty() || !end.empty(); }
};

// A part of `lines` lines with the listed rows filled (rows counted from 0); the
// rows not listed are empty.
template <class Rec>
Part<Rec> Rows(int lines, std::initializer_list<std::pair<int, Line<Rec>>> rows,
               std::string_view end = "") {
  Part<Rec> p{std::vector<Line<Rec>>(static_cast<size_t>(lines)), end};
  for (const auto& [row, line] : rows) p.lines.at(static_cast<size_t>(row)) = line;
  return p;
}

// A part that is a carriage return only.
template <class Rec>
Part<Rec> CarriageReturnOnly() {
  return Part<Rec>{{}, "\r"};
}

// --- fields ----------------------------------------------------------------------

// `count` box characters of the PC character set, or any other byte.
inline constexpr char kDoubleRule = '\xCD';  // 205
inline constexpr char kSingleRule = '\xC4';  // 196
inline std::string Rule(char c, size_t count) {
  return std::string(count, c);
}

template <class Rec, size_t N>
RecordValue<Rec> Text(data::FixedString<N> Rec::*field) {
  return [field](const Rec& r) { return std::string((r.*field).view()); };
}
// The first `width` characters of a text field.
template <class Rec, size_t N>
RecordValue<Rec> Text(data::FixedString<N> Rec::*field, size_t width) {
  return [field, width](const Rec& r) { return FitText((r.*field).view(), width); };
}
template <class Rec>
RecordValue<Rec> Amount(double Rec::*field, Mask mask) {
  return [field, mask](const Rec& r) { return FormatAmount(r.*field, mask); };
}
template <class Rec, class Int>
RecordValue<Rec> Whole(Int Rec::*field, Mask mask) {
  return [field, mask](const Rec& r) { return FormatWhole(r.*field, mask); };
}
template <class Rec>
RecordValue<Rec> Date(int32_t Rec::*field) {
  return [field](const Rec& r) { return data::FormatDate(r.*field); };
}
template <class Rec>
RecordValue<Rec> Time(int32_t Rec::*field) {
  return [field](const Rec& r) { return data::FormatTime(r.*field); };
}
template <class Rec>
RecordValue<Rec> DueDay(int16_t Rec::*field) {
  return [field](const Rec& r) { return FormatDueDay(r.*field); };
}

ContextValue FamilyName();          // 20 positions
ContextValue ReportDate();          // D
ContextValue PageNumber();          // N3
ContextValue Total(Mask mask);      // the report's total so far
ContextValue AccountName();         // AC:ACCTNAME of the current record's account, 20 positions
ContextValue AccountNumber();       // AC:REALNO of that account, 15 positions
ContextValue AccountBalance(Mask);  // BA:BALANCE of that account

// --- declarations ----------------------------------------------------------------

template <class Rec>
struct ReportDefinition {
  std::string_view name = {};                      // "PR_DDATE"
  data::Table<Rec> data::Ledger::*file = nullptr;  // &Ledger::POSTIT
  data::Key<Rec> key = {};                         // the order it is read in
  // Puts the key value to start at into a cleared record; empty: from the start.
  std::function<void(Rec*, const ReportInputs&)> start = {};
  // True for the record at which reading ends; empty: reading ends at the end of the file.
  std::function<bool(const Rec&, const ReportInputs&)> stop = {};
  // True for a record that is printed; empty: every record read.
  std::function<bool(const Rec&, const ReportInputs&)> select = {};
  // For a selection that requires one component of the key (`match_part`, 0: the
  // first) to equal an answer: puts the answer into that field of the record buffer.
  // Only records whose key entry holds that value are then read (RecordFile::NextEqual),
  // so the records of other names are passed over in the key without being read; the
  // selection still decides. Empty: every record in key order is read.
  std::function<void(Rec*, const ReportInputs&)> match = {};
  int match_part = 0;
  // Puts the answers into the cleared record that the header shows while no record
  // has been selected (the account chosen, say); empty: a blank record.
  std::function<void(Rec*, const ReportInputs&)> answers = {};
  // Reads the other files for the current record. A record that is not there leaves
  // its part of *out blank (return kOk); any other failure stops the run.
  std::function<data::Status(data::Ledger&, const Rec&, Lookups*)> lookup = {};
  // Look up every record read, before the selection (the checks prepare each record
  // read); otherwise only the records that become current.
  bool lookup_every_record = false;
  // The group of a record; empty: no groups.
  std::function<int64_t(const Rec&)> group = {};
  // The amount a printed record adds to the total, in cents; empty: no total.
  std::function<int64_t(const Rec&)> amount = {};
  int body_length = 0;
  bool feed_empty_page = true;  // see ReportSource::feeds_empty_page
  Part<Rec> header = {}, group_header = {}, detail = {}, group_footer = {}, totals = {},
            footer = {};
};

// Reads the record of `table` whose `key` value is in its buffer. When there is none
// the buffer is cleared (so its fields print blank) and the result is kOk; any other
// failure is returned.
template <class Rec>
data::Status LookUp(data::Table<Rec>& table, data::Key<Rec> key) {
  data::Status s = table.GetKey(key);
  if (s.code() != data::Code::kRecordNotFound) return s;
  table.Clear();
  return data::Status::Ok();
}

// The bytes of one line of a part.
void AppendLine(std::string* out, const std::vector<std::pair<int, std::string>>& items);

// Appends the bytes of `part`, its fields filled from `rec` and `ctx`; `items` is
// work space.
template <class Rec>
void RenderPart(const Part<Rec>& part, const Rec& rec, const FieldContext& ctx,
                std::vector<std::pair<int, std::string>>* items, std::string* out) {
  for (const Line<Rec>& line : part.lines) {
    items->clear();
    for (const Cell<Rec>& cell : line) items->emplace_back(cell.column, cell.Value(rec, ctx));
    AppendLine(out, *items);
  }
  out->append(part.end);
}

template <class Rec>
class DefinedReport : public ReportSource {
 public:
  // `def`, `ledger` and `inputs` must outlive the report.
  DefinedReport(const ReportDefinition<Rec>& def, data::Ledger& ledger, const ReportInputs& inputs)
      : def_(def), ledger_(ledger), table_(ledger.*(def.file)), inputs_(inputs) {}

  data::Status Position() override {
    current_ = Rec{};
    if (def_.answers) def_.answers(&current_, inputs_);
    if (def_.lookup) {
      data::Status s = def_.lookup(ledger_, current_, &current_lookups_);
      if (!s.ok()) return s;
    }
    table_.Clear();
    if (def_.start) def_.start(&table_.rec, inputs_);
    return table_.Set(def_.key);
  }

  data::Status ReadNext(Read* result) override {
    *result = Read::kEnd;
    if (def_.match) def_.match(&table_.rec, inputs_);
    data::Status s = def_.match ? table_.NextEqual(def_.match_part) : table_.Next();
    if (s.code() == data::Code::kRecordNotAvailable) return data::Status::Ok();
    if (!s.ok()) return s;
    const Rec& rec = table_.rec;
    if (def_.stop && def_.stop(rec, inputs_)) return s;
    if (def_.lookup && def_.lookup_every_record) {
      s = def_.lookup(ledger_, rec, &selected_lookups_);
      if (!s.ok()) return s;
    }
    *result = !def_.select || def_.select(rec, inputs_) ? Read::kSelected : Read::kSkipped;
    if (*result == Read::kSelected) selected_ = rec;
    return s;
  }

  bool NewGroup() const override {
    return def_.group && def_.group(selected_) != def_.group(current_);
  }

  data::Status Advance() override {
    current_ = selected_;
    if (!def_.lookup) return data::Status::Ok();
    if (def_.lookup_every_record) {
      current_lookups_ = selected_lookups_;
      return data::Status::Ok();
    }
    return def_.lookup(ledger_, current_, &current_lookups_);
  }

  bool grouped() const override { return static_cast<bool>(def_.group); }
  int64_t Amount() const override { return def_.amount ? def_.amount(current_) : 0; }
  int body_length() const override { return def_.body_length; }
  bool feeds_empty_page() const override { return def_.feed_empty_page; }

  int Lines(PartKind kind) const override {
    const Part<Rec>& p = PartOf(kind);
    return p.present() ? static_cast<int>(p.lines.size()) : -1;
  }

  void Render(PartKind kind, const PageState& page, std::string* out) override {
    const FieldContext ctx{current_lookups_, inputs_, page};
    RenderPart(PartOf(kind), current_, ctx, &items_, out);
  }

 private:
  const Part<Rec>& PartOf(PartKind kind) const {
    switch (kind) {
      case PartKind::kPageHeader:
        return def_.header;
      case PartKind::kGroupHeader:
        return def_.group_header;
      case PartKind::kDetail:
        return def_.detail;
      case PartKind::kGroupFooter:
        return def_.group_footer;
      case PartKind::kTotals:
        return def_.totals;
      case PartKind::kPageFooter:
        break;
    }
    return def_.footer;
  }

  const ReportDefinition<Rec>& def_;
  data::Ledger& ledger_;
  data::Table<Rec>& table_;
  const ReportInputs& inputs_;
  Rec current_{};   // the record the parts show
  Rec selected_{};  // the record selected last, before it becomes current
  Lookups current_lookups_, selected_lookups_;
  std::vector<std::pair<int, std::string>> items_;
};

// Runs a declaration: RunReport over a DefinedReport.
template <class Rec>
RunOutcome RunDefinition(const ReportDefinition<Rec>& def, data::Ledger& ledger,
                         const ReportInputs& inputs, const RunTarget& target) {
  DefinedReport<Rec> source(def, ledger, inputs);
  return RunReport(source, target);
}

}  // namespace qp::print
