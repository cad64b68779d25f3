/*
 * Fits texts to the fixed width of the form message, by centring or cutting, and picks the text
 * that belongs to a record action.
 */
#include "ui/globals.h"

namespace qp::ui {

std::string CentreIn(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text.substr(0, width));
  // A text of 19 in 30 gets 11 / 2 = 5 blanks on the left and 6 on the right.
  const std::size_t left = (width - text.size()) / 2;
  std::string out(left, ' ');
  out += text;
  out.resize(width, ' ');
  return out;
}

void ModeTexts::CentreForStartUp() {
  for (std::string* t : {&adding, &editing, &deleting, &duplicate}) *t = CentreIn(*t, kStatusWidth);
}

const std::string& ModeTexts::ForAction(RecordAction action) const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string kNone;
  switch (action) {
    case RecordAction::kAdd:
      return adding;
    case RecordAction::kChange:
      return editing;
    case RecordAction::kDelete:
      return deleting;
    case RecordAction::kSelect:
      return selecting;
    case RecordAction::kNone:
      break;
  }
  return kNone;
}

void Globals::SetStatus(std::string_view text) {
  StatusMessage.assign(text.substr(0, kStatusWidth));
}

}  // namespace qp::ui
