#include "ui/globals.h"

namespace qp::ui {

std::string CentreIn(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text.substr(0, width));
  const std::size_t left = (width - text.size()) / 2;
  std::string out(left, ' ');
  out += text;
  out.resize(width, ' ');
  return out;
}

void ModeTexts::CentreForStartUp() {
  for (std::string* t : {&adding, &editing, &deleting, &duplicate}) *t = CentreIn(*t, kStatusWidth);
}

const std::string& ModeTexts::ForAction(int record_action) const {
  static const std::string kNone;
  switch (record_action) {
    case 1:
      return adding;
    case 2:
      return editing;
    case 3:
      return deleting;
    case 4:
      return selecting;
    default:
      return kNone;
  }
}

void Globals::SetStatus(std::string_view text) {
  StatusMessage.assign(text.substr(0, kStatusWidth));
}

}  // namespace qp::ui
