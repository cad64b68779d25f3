#include "print/checks.h"

#include "data/layouts.h"
#include "print/amount_in_words.h"
#include "print/report_definition.h"

namespace qp::print {

namespace {

using PO = data::PostitRecord;
using EX = data::ExitemsRecord;

constexpr int kFormLines = 17;
constexpr size_t kStubWidth = 22;

// A field of the payee's expense item, at its full width.
template <size_t N>
ContextValue PayeeField(data::FixedString<N> EX::*field) {
  return [field](const FieldContext& c) { return std::string((c.lookups.payee.*field).view()); };
}

ContextValue AmountLine() {
  return [](const FieldContext& c) { return c.lookups.amount_in_words; };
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

Part<PO> Style1Form() {
  return Rows<PO>(kFormLines,
                  {{0, {{5, Date(&PO::POSTDATE)}, {70, Date(&PO::POSTDATE)}}},
                   {1, {{28, Text(&PO::PAYTO)}, {65, Amount(&PO::AMTPOST, kA12)}}},
                   {2, {{0, Text(&PO::PAYTO, kStubWidth)}, {25, AmountLine()}}},
                   {4, {{25, PayeeField(&EX::ENAME)}}},
                   {5, {{4, "$"}, {5, Amount(&PO::AMTPOST, kA12)}, {25, PayeeField(&EX::ADDRS1)}}},
                   {6, {{25, PayeeField(&EX::ADDRS2)}}},
                   {7, {{0, Text(&PO::ACTMEM, kStubWidth)}, {25, PayeeField(&EX::CITYSTATEZIP)}}},
                   {9, {{27, Text(&PO::ACTMEM)}}},
                   {10, {{6, Text(&PO::ECAT)}}},
                   {11, {{0, Text(&PO::ACTNAME)}}}});
}

Part<PO> Style2Form() {
  return Rows<PO>(
      kFormLines,
      {{0, {{1, Date(&PO::POSTDATE)}, {16, Whole(&PO::CHECKNO, kN4)}, {67, Date(&PO::POSTDATE)}}},
       {2,
        {{7, "$"},
         {8, Amount(&PO::AMTPOST, kA12)},
         {28, Text(&PO::PAYTO)},
         {65, Amount(&PO::AMTPOST, kA12)}}},
       {3, {{26, AmountLine()}}},
       {5, {{0, Text(&PO::PAYTO, kStubWidth)}, {30, PayeeField(&EX::ENAME)}}},
       {6, {{30, PayeeField(&EX::ADDRS1)}}},
       {7, {{30, PayeeField(&EX::ADDRS2)}}},
       {8, {{0, Text(&PO::ACTMEM, kStubWidth)}, {30, PayeeField(&EX::CITYSTATEZIP)}}},
       {9, {{6, Text(&PO::ECAT)}, {30, Text(&PO::ACTMEM)}}},
       {11, {{2, Text(&PO::ACTNAME)}}}});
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
      .detail = sel.style == CheckStyle::kStyle2 ? Style2Form() : Style1Form(),
      .footer = CarriageReturnOnly<PO>(),
  };
}

}  // namespace

std::string_view CheckRunName(CheckStyle style) {
  return style == CheckStyle::kStyle2 ? "WALLET2" : "WALLET1";
}

RunOutcome RunChecks(data::Ledger& ledger, const CheckSelection& selection,
                     const RunTarget& target) {
  const ReportDefinition<PO> def = CheckRun(selection);
  const ReportInputs no_inputs;
  return RunDefinition(def, ledger, no_inputs, target);
}

}  // namespace qp::print
