/*
 * Applies one key at a time to a blank-padded character buffer and a cursor, and reports through
 * an EditOutcome what came of it. Key() sorts the keys: terminators end the input, printable
 * characters go to Type(), the others move the cursor, toggle the mode or delete. Each edit keeps
 * the buffer at exactly width_ * rows_ cells, which the row and column arithmetic relies on.
 * Start() resets the state that lasts from key to key.
 */
#include "ui/field_editor.h"

#include <algorithm>

namespace qp::ui {

FieldEditor::FieldEditor(int width, int rows, bool masked)
    : width_(std::max(width, 1)), rows_(std::max(rows, 1)), masked_(masked) {
  buf_.assign(static_cast<size_t>(width_ * rows_), ' ');
}

void FieldEditor::Start(const std::string& text) {
  buf_ = text;
  buf_.resize(static_cast<size_t>(width_ * rows_), ' ');
  cursor_ = 0;
  insert_ = true;
  modified_ = false;
  first_key_ = true;
  selected_ = false;
  terminator_ = key::kNone;
}

void FieldEditor::Select() {
  first_key_ = true;
  selected_ = true;
}

std::string FieldEditor::text() const {
  const size_t end = buf_.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : buf_.substr(0, end + 1);
}

std::string FieldEditor::Display() const {
  if (!masked_) return buf_;
  std::string shown(buf_.size(), ' ');
  // Blanks inside the text get an asterisk too; only the trailing ones stay blank.
  std::fill_n(shown.begin(), text().size(), '*');
  return shown;
}

bool FieldEditor::IsTerminator(KeyCode key) const {
  return key == key::kEnter ||
         std::find(terminators_.begin(), terminators_.end(), key) != terminators_.end();
}

// The position after the last cell counts as the last cell: with width 5 and 2 rows, cursor 10 is
// shown at row 1, column 4.
int FieldEditor::cursor_row() const {
  return std::min(cursor_, width_ * rows_ - 1) / width_;
}

int FieldEditor::cursor_col() const {
  return cursor_ >= width_ * rows_ ? width_ - 1 : cursor_ % width_;
}

// With width 10, a full first row of two gives 9 and not 10, because 10 is already the first cell
// of the second row.
int FieldEditor::RowEnd(int row) const {
  const int start = row * width_;
  int end = start + width_;
  while (end > start && buf_[static_cast<size_t>(end - 1)] == ' ') --end;
  // Only the last row may put the cursor after its last cell.
  return row + 1 < rows_ ? std::min(end, start + width_ - 1) : end;
}

EditOutcome FieldEditor::Type(char c) {
  const int cells = width_ * rows_;
  if (first_key_) {
    std::fill(buf_.begin(), buf_.end(), ' ');
    cursor_ = 0;
  }
  if (cells == 1) {  // a one-character answer: each key replaces it
    buf_[0] = c;
    cursor_ = 1;
    modified_ = true;
    return EditOutcome::kChanged;
  }
  if (cursor_ >= cells) return EditOutcome::kRefused;
  if (insert_) {
    // Inserting drops the last cell, so that cell must be blank. With width 3, "ab" and the cursor
    // at 1, typing x gives "axb"; one more character is refused.
    if (buf_.back() != ' ') return EditOutcome::kRefused;
    buf_.pop_back();
    buf_.insert(buf_.begin() + cursor_, c);
  } else {
    buf_[static_cast<size_t>(cursor_)] = c;
  }
  ++cursor_;
  modified_ = true;
  return EditOutcome::kChanged;
}

EditOutcome FieldEditor::Key(KeyCode key) {
  selected_ = false;
  if (IsTerminator(key)) {
    terminator_ = key;
    return EditOutcome::kEnded;
  }
  const int cells = width_ * rows_;
  if (key::IsPrintable(key)) {
    // Type() reads first_key_ to decide whether to wipe the old value, so the flag is cleared only
    // afterwards.
    EditOutcome out = Type(static_cast<char>(key));
    first_key_ = false;
    return out;
  }
  const int row = std::min(cursor_, cells - 1) / width_;
  int to = cursor_;
  switch (key) {
    case key::kLeft:
      to = cursor_ - 1;
      break;
    case key::kRight:
      to = cursor_ + 1;
      break;
    case key::kHome:
      to = row * width_;
      break;
    case key::kEnd:
      to = RowEnd(row);
      break;
    case key::kUp:
      if (rows_ == 1 || row == 0) return EditOutcome::kIgnored;
      to = cursor_ - width_;
      break;
    case key::kDown:
      if (rows_ == 1 || row + 1 == rows_) return EditOutcome::kIgnored;
      to = std::min(cursor_ + width_, cells - 1);
      break;
    case key::kIns:
      insert_ = !insert_;
      first_key_ = false;
      return EditOutcome::kMoved;
    case key::kBackspace:
    case key::kDel: {
      const int at = key == key::kDel ? cursor_ : cursor_ - 1;
      // Removing nothing is no choice to edit the old value: the next character still
      // replaces it (a number shown right-aligned has a blank before the cursor's start).
      if (at < 0 || at >= cells) return EditOutcome::kIgnored;
      first_key_ = false;
      buf_.erase(buf_.begin() + at);
      buf_.push_back(' ');
      cursor_ = at;
      modified_ = true;
      return EditOutcome::kChanged;
    }
    default:
      return EditOutcome::kIgnored;
  }
  first_key_ = false;  // the user chose to edit the old value in place
  // Left at cell 0 is ignored here, yet first_key_ is already cleared, so the old value is kept
  // for editing.
  if (to < 0 || to > cells) return EditOutcome::kIgnored;
  cursor_ = to;
  return EditOutcome::kMoved;
}

}  // namespace qp::ui
