#pragma once
// Editing inside one field while the user types. Pure: it takes key codes and keeps
// the field's text and cursor; the form engine draws it and decides what the text means.
//
// The field is a fixed buffer of width x rows cells, blank-padded; a field of several
// rows is one text wrapped at the width (Up and Down move a row within it).
//
// Rules the user sees:
// - Entering a field puts the cursor on its first cell in insert mode; Ins toggles
//   insert and overwrite (the mode lasts for this field only).
// - When the first key after entering the field is a character, the whole old value
//   is replaced by it (the usual data-entry habit: type over a proposed value). Any
//   editing key first (Left, Right, Home, End, Backspace, Del, Ins) keeps the value
//   and edits it in place instead.
// - Left/Right move one cell, Home/End go to the start / after the last non-blank
//   character (of the row, in a field of several rows), Backspace deletes before
//   the cursor, Del at the cursor; Ctrl-Home/Ctrl-End are left to the form.
// - A character that does not fit is refused, never pushing text out of the field:
//   inserting into a full field, or typing with the cursor after the last cell.
// - Enter ends the input; so does every key the form names as terminating.

#include <string>
#include <vector>

#include "ui/keys.h"

namespace qp::ui {

enum class EditOutcome {
  kChanged,  // the text changed
  kMoved,    // only the cursor or the insert mode changed
  kRefused,  // the key was not possible here: the form beeps
  kIgnored,  // not an editing key and not terminating: nothing happened
  kEnded,    // the key ends the input; terminator() tells which
};

class FieldEditor {
 public:
  // width >= 1, rows >= 1. `masked`: Display() shows an asterisk per character.
  FieldEditor(int width, int rows = 1, bool masked = false);

  // Keys besides Enter that end the input (the form sets them before each input).
  void SetTerminators(std::vector<KeyCode> keys) { terminators_ = std::move(keys); }

  // Enters the field with `text` (cut to the field's size).
  void Start(const std::string& text);
  // Selects the whole text (a text the form refused): the next character replaces it,
  // an editing key edits it in place. Any key ends the selection.
  void Select();
  bool selected() const { return selected_; }
  EditOutcome Key(KeyCode key);

  // The text without trailing blanks.
  std::string text() const;
  // The whole buffer as shown: width * rows cells, asterisks when masked.
  std::string Display() const;
  // Cursor position within the buffer, 0 .. cells; `cells` stands after the last cell
  // of a full field. Row and column (from 0) of the cell where the cursor is shown.
  int cursor() const { return cursor_; }
  int cursor_row() const;
  int cursor_col() const;
  bool insert_mode() const { return insert_; }
  // Whether anything was typed since Start (Esc then undoes by restarting).
  bool modified() const { return modified_; }
  KeyCode terminator() const { return terminator_; }
  int rows() const { return rows_; }

 private:
  bool IsTerminator(KeyCode key) const;
  EditOutcome Type(char c);
  int RowEnd(int row) const;  // after the last non-blank cell of the row

  int width_, rows_;
  bool masked_;
  std::string buf_;
  int cursor_ = 0;
  bool insert_ = true;
  bool modified_ = false;
  bool first_key_ = true;
  bool selected_ = false;
  KeyCode terminator_ = key::kNone;
  std::vector<KeyCode> terminators_;
};

}  // namespace qp::ui
