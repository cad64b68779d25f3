#include "print/checks.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/layouts.h"
#include "print/amount_in_words.h"
#include "print/report_definition.h"

namespace qp::print {

namespace {

using PO = data::PostitRecord;
using EX = data::ExitemsRecord;

constexpr int kFormLines = 17;
constexpr size_t kStubWidth = 22;

// One field or text of a check form, and what the test form prints in its place.
struct FormField {
  int row;
  Cell<PO> cell;
  std::string test;
};

std::string Xs(size_t width) {
  return std::string(width, 'X');
}

template <size_t N>
FormField TextField(int row, int column, data::FixedString<N> PO::*field) {
  return {row, {column, Text(field)}, Xs(N)};
}
// The first `width` characters of a text field.
template <size_t N>
FormField TextField(int row, int column, data::FixedString<N> PO::*field, size_t width) {
  return {row, {column, Text(field, width)}, Xs(width)};
}
// A field of the payee's expense item, at its full width.
template <size_t N>
FormField PayeeField(int row, int column, data::FixedString<N> EX::*field) {
  ContextValue value = [field](const FieldContext& c) {
    return std::string((c.lookups.payee.*field).view());
  };
  return {row, {column, std::move(value)}, Xs(N)};
}
FormField AmountLineField(int row, int column) {
  ContextValue value = [](const FieldContext& c) { return c.lookups.amount_in_words; };
  return {row, {column, std::move(value)}, Xs(kAmountInWordsWidth)};
}
FormField DateField(int row, int column) {
  return {row, {column, Date(&PO::POSTDATE)}, "99/99/99"};
}
// The amount, and for the test form the largest amount its mask holds.
FormField AmountField(int row, int column) {
  return {row, {column, Amount(&PO::AMTPOST, kA12)}, FormatAmount(int64_t{99'999'999}, kA12)};
}
FormField CheckNumberField(int row, int column) {
  return {row, {column, Whole(&PO::CHECKNO, kN4)}, FormatWhole(9999, kN4)};
}
FormField FixedText(int row, int column, const char* text) {
  return {row, {column, text}, text};
}

// The fields of a style's form, row by row and left to right.
std::vector<FormField> FormFields(CheckStyle style) {
  if (style == CheckStyle::kStyle2) {
    return {
        DateField(0, 1),
        CheckNumberField(0, 16),
        DateField(0, 67),
        FixedText(2, 7, "$"),
        AmountField(2, 8),
        TextField(2, 28, &PO::PAYTO),
        AmountField(2, 65),
        AmountLineField(3, 26),
        TextField(5, 0, &PO::PAYTO, kStubWidth),
        PayeeField(5, 30, &EX::ENAME),
        PayeeField(6, 30, &EX::ADDRS1),
        PayeeField(7, 30, &EX::ADDRS2),
        TextField(8, 0, &PO::ACTMEM, kStubWidth),
        PayeeField(8, 30, &EX::CITYSTATEZIP),
        TextField(9, 6, &PO::ECAT),
        TextField(9, 30, &PO::ACTMEM),
        TextField(11, 2, &PO::ACTNAME),
    };
  }
  return {
      DateField(0, 5),
      DateField(0, 70),
      TextField(1, 28, &PO::PAYTO),
      AmountField(1, 65),
      TextField(2, 0, &PO::PAYTO, kStubWidth),
      AmountLineField(2, 25),
      PayeeField(4, 25, &EX::ENAME),
      FixedText(5, 4, "$"),
      AmountField(5, 5),
      PayeeField(5, 25, &EX::ADDRS1),
      PayeeField(6, 25, &EX::ADDRS2),
      TextField(7, 0, &PO::ACTMEM, kStubWidth),
      PayeeField(7, 25, &EX::CITYSTATEZIP),
      TextField(9, 27, &PO::ACTMEM),
      TextField(10, 6, &PO::ECAT),
      TextField(11, 0, &PO::ACTNAME),
  };
}

enum class Filling { kRecord, kTest };

// A style's form of 17 lines, filled from the record or as the test form, moved by
// `shift` (see FormShift).
Part<PO> Form(CheckStyle style, FormShift shift, Filling filling) {
  const int rows = std::clamp(shift.rows, 0, MaxRowShift(style));
  const int columns = std::clamp(shift.columns, 0, kMaxShift);
  Part<PO> form{std::vector<Line<PO>>(kFormLines), ""};
  for (const FormField& f : FormFields(style)) {
    Cell<PO> cell = filling == Filling::kTest ? Cell<PO>(f.cell.column, f.test) : f.cell;
    cell.column += columns;
    form.lines.at(static_cast<size_t>(f.row + rows)).push_back(std::move(cell));
  }
  return form;
}

// Prepares a posting for its form: the amount in words, then the expense item named
// like the payee (by the whole 25-character name); without one the item's fields
// print blank.
data::Status Prepare(data::Ledger& L, const PO& r, Lookups* out) {
  out->amount_in_words = AmountInWords(r.AMTPOST);
  L.EXITEMS.Clear();
  L.EX.ENAME = r.PAYTO.view();
  data::Status s = LookUp(L.EXITEMS, data::EX_BY_ENAME);
  if (s.ok()) out->payee = L.EX;
  return s;
}

ReportDefinition<PO> CheckRun(const CheckSelection& sel) {
  // Check numbers ascend along the key, so reading starts at the lowest number
  // printed and stops past the highest: the postings outside that range would all
  // be skipped.
  return {
      .name = CheckRunName(sel.style),
      .file = &data::Ledger::POSTIT,
      .key = data::PO_BY_CHECKNO,
      .start = [sel](PO* r, const ReportInputs&) { r->CHECKNO = sel.first_check; },
      .stop = [sel](const PO& r, const ReportInputs&) { return r.CHECKNO > sel.last_check; },
      .select =
          [sel](const PO& r, const ReportInputs&) {
            return r.POSTDATE == sel.date && r.ACTNO == sel.account &&
                   sel.first_check <= r.CHECKNO && r.CHECKNO <= sel.last_check;
          },
      .lookup = Prepare,
      .lookup_every_record = true,
      .body_length = kFormLines,
      .feed_empty_page = false,
      .header = CarriageReturnOnly<PO>(),
      .detail = Form(sel.style, sel.shift, Filling::kRecord),
      .footer = CarriageReturnOnly<PO>(),
  };
}

// The test form: one form that is selected without reading anything.
class TestFormSource : public ReportSource {
 public:
  explicit TestFormSource(Part<PO> form) : form_(std::move(form)) {}

  data::Status Position() override { return data::Status::Ok(); }
  data::Status ReadNext(Read* result) override {
    *result = given_ ? Read::kEnd : Read::kSelected;
    given_ = true;
    return data::Status::Ok();
  }
  bool NewGroup() const override { return false; }
  data::Status Advance() override { return data::Status::Ok(); }
  bool grouped() const override { return false; }
  int64_t Amount() const override { return 0; }
  int Lines(PartKind kind) const override {
    const Part<PO>& p = PartOf(kind);
    return p.present() ? static_cast<int>(p.lines.size()) : -1;
  }
  void Render(PartKind kind, const PageState& page, std::string* out) override {
    const FieldContext ctx{lookups_, inputs_, page};
    RenderPart(PartOf(kind), record_, ctx, &items_, out);
  }
  int body_length() const override { return kFormLines; }
  bool feeds_empty_page() const override { return false; }

 private:
  const Part<PO>& PartOf(PartKind kind) const {
    switch (kind) {
      case PartKind::kPageHeader:
      case PartKind::kPageFooter:
        return carriage_return_;
      case PartKind::kDetail:
        return form_;
      case PartKind::kGroupHeader:
      case PartKind::kGroupFooter:
      case PartKind::kTotals:
        break;
    }
    return none_;
  }

  const Part<PO> form_;
  const Part<PO> carriage_return_ = CarriageReturnOnly<PO>();
  const Part<PO> none_;
  const PO record_{};
  const Lookups lookups_;
  const ReportInputs inputs_;
  bool given_ = false;
  std::vector<std::pair<int, std::string>> items_;
};

}  // namespace

int MaxRowShift(CheckStyle style) {
  int last = 0;
  for (const FormField& f : FormFields(style)) last = std::max(last, f.row);
  return kFormLines - 1 - last;
}

std::string_view CheckRunName(CheckStyle style) {
  return style == CheckStyle::kStyle2 ? "WALLET2" : "WALLET1";
}

RunOutcome RunChecks(data::Ledger& ledger, const CheckSelection& selection,
                     const RunTarget& target) {
  const ReportDefinition<PO> def = CheckRun(selection);
  const ReportInputs no_inputs;
  return RunDefinition(def, ledger, no_inputs, target);
}

RunOutcome RunTestForm(CheckStyle style, FormShift shift, const RunTarget& target) {
  TestFormSource source(Form(style, shift, Filling::kTest));
  return RunReport(source, target);
}

}  // namespace qp::print
