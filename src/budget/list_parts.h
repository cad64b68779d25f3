#pragma once
// Small pieces the budget screens share: row texts laid out by column, the due day's
// picture, and the check that a record's name is not blank.

#include <string>
#include <string_view>

#include "ui/form.h"

namespace qp::budget {

// A list row built from texts at columns of the window (1-based), the row itself
// starting at `first_col`.
class RowText {
 public:
  explicit RowText(int first_col) : first_(first_col) {}
  RowText& At(int col, std::string_view text);
  const std::string& str() const { return row_; }

 private:
  int first_;
  std::string row_;
};

// The due day of an expense item, in its two digits ("05") wherever it shows.
ui::Picture DueDayPicture();

// A record whose name is blank would be in no list (blank key values are not in a
// key): the name field refuses it.
ui::Verdict NameRequired(std::string_view name);

}  // namespace qp::budget
