/*
 * Pads and overwrites row text by column, and supplies the due-day picture and name check.
 */
#include "budget/list_parts.h"

namespace qp::budget {

RowText& RowText::At(int col, std::string_view text) {
  const size_t at = static_cast<size_t>(col - first_);
  // `col` must not be below `first_`; RowText(3).At(5, "ab") pads two blanks first.
  if (row_.size() < at) row_.resize(at, ' ');
  row_.replace(at, std::min(text.size(), row_.size() - at), text);
  return *this;
}

ui::Picture DueDayPicture() {
  return ui::Picture::ZeroFilled(2);
}

ui::Verdict NameRequired(std::string_view name) {
  return name.find_first_not_of(' ') == std::string_view::npos
             ? ui::Verdict::Stay("Name cannot be blank")
             : ui::Verdict::Next();
}

}  // namespace qp::budget
