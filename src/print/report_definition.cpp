/*
 * Lays out the bytes of one report line and builds the field functions for run inputs, page state
 * and looked-up account data. Making such a function reads nothing: it takes its value from the
 * FieldContext passed in when a part is rendered.
 */
#include "print/report_definition.h"

namespace qp::print {

void AppendLine(std::string* out, const std::vector<std::pair<int, std::string>>& items) {
  if (items.empty()) {
    out->push_back('\n');
    return;
  }
  std::string line;
  for (const auto& [column, text] : items) {
    const size_t at = static_cast<size_t>(column);
    // The line only grows, so an item left of earlier text overwrites it in place. "AB" at column
    // 5 of an empty line gives five blanks and a length of 7.
    if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
    line.replace(at, text.size(), text);
  }
  out->append(line);
  out->append("\n\r");
}

ContextValue FamilyName() {
  return [](const FieldContext& c) { return FitText(c.inputs.family_name, 20); };
}

ContextValue ReportDate() {
  return [](const FieldContext& c) { return data::FormatDate(c.inputs.report_date); };
}

ContextValue PageNumber() {
  return [](const FieldContext& c) { return FormatWhole(c.page.page, kN3); };
}

ContextValue Total(Mask mask) {
  return [mask](const FieldContext& c) { return FormatAmount(c.page.total, mask); };
}

ContextValue AccountName() {
  return [](const FieldContext& c) { return std::string(c.lookups.account.ACCTNAME.view()); };
}

ContextValue AccountNumber() {
  return [](const FieldContext& c) { return std::string(c.lookups.account.REALNO.view()); };
}

ContextValue AccountBalance(Mask mask) {
  return [mask](const FieldContext& c) { return FormatAmount(c.lookups.balance, mask); };
}

}  // namespace qp::print
