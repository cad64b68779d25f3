// The fields of a form: where they stand, how they are drawn, and the input of one
// field through the field editor.

#include <algorithm>

#include "ui/form.h"

namespace qp::ui {

namespace {

// Linear search is enough here: ReadField builds a short list of ending keys on each call.
bool Contains(const std::vector<KeyCode>& keys, KeyCode k) {
  return std::find(keys.begin(), keys.end(), k) != keys.end();
}

}  // namespace

// Data fields are numbered from 2, so field 2 is fields[0] and field 5 is fields[3]. Any other
// number gives null, which callers use to tell field 1 and the fields after the data from real
// data fields.
const FormField* Form::Data(int n) const {
  const int i = n - 2;
  if (i < 0 || i >= static_cast<int>(screen_.fields.size())) return nullptr;
  return &screen_.fields[static_cast<size_t>(i)];
}

// Both corners are inclusive and rows and columns count from 1 within the window: window top 5 and
// field row 3 give screen row 5 + 3 - 1 = 7. A number without data gives an area whose bottom lies
// above its top.
Area Form::FieldRect(int n) const {
  const FormField* f = Data(n);
  if (f == nullptr) return Area{0, 0, -1, -1};
  if (f->options) {  // the chosen mark
    const auto& marks = f->options.marks;
    // A stored number beyond the marks is moved to the nearest one, so the index stays within the
    // vector.
    const FormOptions::Mark& m =
        marks[static_cast<size_t>(std::clamp(ChosenOption(*f), 0, static_cast<int>(marks.size()) - 1))];
    const int top = ScreenRow(screen_.window, m.row), left = ScreenCol(screen_.window, m.col);
    return Area{top, left, top, left + f->picture.width() - 1};
  }
  const int top = screen_.window.top + f->row - 1, left = screen_.window.left + f->col - 1;
  return Area{top, left, top + f->rows - 1, left + f->row_width() - 1};
}

bool Form::IsMarkField(int n) const {
  const FormField* f = Data(n);
  return f != nullptr && f->picture.has_mark();
}

// A value that is not an integer counts as 0, the first mark.
int Form::ChosenOption(const FormField& f) const {
  const Value v = f.bind.Get();
  const auto* n = std::get_if<int64_t>(&v);
  return n != nullptr ? static_cast<int>(*n) : 0;
}

bool Form::ChooseClickedOption(const Click& click) {
  const int row = click.row, col = click.col;
  for (int n = 2; n < save_field(); ++n) {
    const FormField* f = Data(n);
    if (!f->options || deleting()) continue;
    for (size_t i = 0; i < f->options.marks.size(); ++i) {
      const FormOptions::Mark& m = f->options.marks[i];
      const int r = ScreenRow(screen_.window, m.row), c = ScreenCol(screen_.window, m.col);
      // A mark answers on its own column and the next: one at column 10 takes clicks on 10 and 11.
      if (row != r || (col != c && col != c + 1)) continue;
      // Must come before Select, which closes the editor and would leave Commit nothing to store.
      Commit();
      f->bind.Set(static_cast<int64_t>(i));
      Select(n);
      completed_[static_cast<size_t>(n)] = false;
      DrawField(n);
      return true;
    }
  }
  return false;
}

// True means the click is used up, even when the typing in the current field was refused and
// nothing was chosen.
bool Form::ChooseClickedChoice(const Click& click) {
  for (const FormChoice& c : screen_.choices) {
    const int row = ScreenRow(screen_.window, c.row), left = ScreenCol(screen_.window, c.col);
    const int n = FieldNumber(c.field);
    const FormField* f = Data(n);
    if (f == nullptr || deleting() || click.row != row || click.col < left ||
        click.col >= left + static_cast<int>(c.text.size()))
      continue;
    if (!Commit()) {  // the current field keeps what does not fit: refused there
      RefuseTyping();
      return true;
    }
    // Closes the editor even when the choice belongs to the current field, so DrawField below
    // shows the new value and not the old typing.
    Select(n);
    // Choice text the picture cannot parse stores the picture's empty value.
    f->bind.Set(f->picture.Parse(c.text).value_or(f->picture.Empty()));
    completed_[static_cast<size_t>(n)] = false;
    DrawField(n);
    terminator_ = key::kEnter;
    Dispatch(key::kEnter);  // chosen as if typed there and completed with Enter
    return true;
  }
  return false;
}

bool Form::IsButton(int n) const {
  const FormField* f = Data(n);
  return f != nullptr && f->picture.kind() == PictureKind::kButton;
}

void Form::SelectField(int n) {
  if (deleting()) return;  // delete mode only confirms: a click leaves the record alone
  if (!Commit()) {  // typing that does not fit is refused as on a key, not dropped
    RefuseTyping();
    return;
  }
  Select(n);
}

// Drops unstored typing as well: with editor_field_ at 0, DrawField shows the emptied value
// instead of the editor's text.
void Form::ClearCurrentField() {
  if (const FormField* f = Data(current_)) {
    f->bind.Set(f->picture.Empty());
    completed_[static_cast<size_t>(current_)] = false;
    editor_field_ = 0;
    DrawField(current_);
  }
}

// Stores the text without drawing it; DrawMessage puts it on the screen.
void Form::SetMessage(std::string_view text) {
  globals().SetStatus(text);
  override_message_ = true;
}

// Shows the stored values, so typing not yet committed is lost.
void Form::Redisplay() {
  editor_field_ = 0;
  for (int n = 2; n < save_field(); ++n) DrawField(n);
}

// The windows go first because the fields and the message are drawn over them.
void Form::Repaint() {
  if (windows_ != nullptr) windows_->Repaint();
  Redisplay();
  DrawMessage();
}

void Form::DrawField(int n) {
  const FormField* f = Data(n);
  if (f == nullptr) return;
  const Area r = FieldRect(n);
  // A field attribute of 0 means the window's own attribute.
  const uint8_t attr = screen_.field_attr ? screen_.field_attr : screen_.attr;
  if (f->options) {
    // Unlike FieldRect this number is not clamped: if it matches no mark, all are drawn as off.
    const int chosen = ChosenOption(*f);
    for (size_t i = 0; i < f->options.marks.size(); ++i)
      console_.screen().Write(ScreenRow(screen_.window, f->options.marks[i].row),
                              ScreenCol(screen_.window, f->options.marks[i].col),
                              f->picture.Format(MarkValue(static_cast<int>(i) == chosen)), attr);
    return;
  }
  // While a field is edited the editor's text is drawn, since the bound value changes only on
  // Commit. Reversing swaps the attribute's two halves: 0x1E becomes 0xE1.
  const bool editing = editor_field_ == n;
  const std::string shown = editing ? editor_.Display() : f->picture.Format(f->bind.Get());
  // A selected text shows in the window colours reversed.
  const uint8_t shown_attr =
      editing && editor_.selected() ? static_cast<uint8_t>((attr << 4) | (attr >> 4)) : attr;
  // The text is one string cut into rows: at width 20, row 1 takes characters 20 to 39. It must
  // reach at least to the start of the last row, or substr throws.
  const int w = f->row_width();
  for (int row = 0; row < f->rows; ++row)
    console_.screen().Write(
        r.top + row, r.left,
        std::string_view(shown).substr(static_cast<size_t>(row * w), static_cast<size_t>(w)),
        shown_attr);
}

void Form::DrawMessage() {
  if (screen_.message_row <= 0) return;
  std::string text = globals().StatusMessage;
  // Padding to the full width wipes what is left of a longer earlier message.
  text.resize(kStatusWidth, ' ');
  console_.screen().Write(screen_.window.top + screen_.message_row - 1,
                          screen_.window.left + screen_.message_column() - 1, text, screen_.attr);
}

// Closes the editor without storing its text, so callers that want to keep the typing call Commit
// first. The direction is worked out before current_ is overwritten; selecting the same field
// again counts as not forward.
void Form::Select(int n) {
  n = std::clamp(n, 1, last_field());
  arrived_forward_ = n > current_;
  current_ = n;
  editor_field_ = 0;
  select_on_edit_ = false;
}

void Form::Back() {
  // From the confirmation field this goes straight to the last data field. Display-only fields are
  // then skipped, and from field 1 Select clamps the 0 back to 1.
  int n = current_ == confirm_field() ? save_field() - 1 : current_ - 1;
  while (n > 1 && Data(n) != nullptr && Data(n)->display_only()) --n;
  Select(n);
}

// True means nothing is left to store, also when nothing was typed. On false the editor stays open
// with its text, so the user can correct it.
bool Form::Commit() {
  const FormField* f = Data(current_);
  if (f == nullptr || editor_field_ != current_ || !editor_.modified()) return true;
  auto value = f->picture.Parse(editor_.text());
  if (!value) return false;
  f->bind.Set(*value);
  completed_[static_cast<size_t>(current_)] = false;  // to be checked again
  editor_field_ = 0;
  DrawField(current_);
  return true;
}

// Returns the click or key that ends the input, or kNone when the field's own key handler moved to
// another field or asked to leave. Typed text is not stored here; it waits in the editor for
// Commit.
Event Form::ReadField() {
  Globals& g = globals();
  Screen& s = console_.screen();
  const FormField* f = Data(current_);
  const bool edits = f != nullptr && f->picture.typed();
  std::vector<KeyCode> ends = {key::kEsc,  key::kCtrlEnter, key::kCtrlEsc,
                               key::kHelp, key::kDown,      key::kTab,
                               key::kShiftTab};
  // In a field of several rows Up is left to the editor.
  if (f == nullptr || f->rows == 1) ends.push_back(key::kUp);
  if (f != nullptr)
    ends.insert(ends.end(), f->extra_terminators.begin(), f->extra_terminators.end());
  for (const FormKey& sk : screen_.keys) ends.push_back(sk.key);
  // An editor already open on this field is kept, so typing survives a second call, for instance
  // after a refused Commit.
  if (edits && editor_field_ != current_) {
    editor_ = FieldEditor(f->row_width(), f->rows, f->picture.kind() == PictureKind::kPassword);
    editor_.Start(f->picture.EditText(f->bind.Get()));
    if (select_on_edit_) editor_.Select();
    editor_field_ = current_;
  }
  select_on_edit_ = false;
  editor_.SetTerminators(ends);
  for (;;) {
    const Area r = FieldRect(current_);
    int row = r.top, col = r.left;
    if (edits) {
      DrawField(current_);
      row += editor_.cursor_row();
      col += editor_.cursor_col();
    }
    if (f != nullptr)
      s.PlaceCursor(row, col);
    else
      s.HideCursor();
    if (g.MousePresent) console_.PlaceMouseCursor(row, col);
    // A key kept by field 1 is served before the console is read, and cleared so that it counts
    // once.
    KeyCode k = pending_;
    pending_ = 0;
    if (k == 0) {
      const Event e = console_.ReadEvent();
      if (e.is_click()) {
        ClearRefusal();  // a refusal is said until the next key or click
        return e;
      }
      k = e.key();
    }
    ClearRefusal();  // a refusal is said until the next key
    // The number is saved first because the handler may change current_, while the flag belongs to
    // the field where the key was pressed.
    if (const int n = current_; f != nullptr && f->on_key && f->on_key(*this, k)) {
      completed_[static_cast<size_t>(n)] = false;  // the field's own key may change it
      if (leave_ || current_ != (f - screen_.fields.data()) + 2) return Event::Key(key::kNone);
      continue;
    }
    if (f != nullptr && f->options) {
      const int from = ChosenOption(*f);
      // A negative result means the key is not a move; a valid index uses the key up even if the
      // choice stays the same.
      const int to = f->options.move ? f->options.move(from, k) : -1;
      if (to >= 0 && to < static_cast<int>(f->options.marks.size())) {
        if (to != from) {
          f->bind.Set(static_cast<int64_t>(to));
          completed_[static_cast<size_t>(current_)] = false;
          DrawField(current_);
        }
        continue;
      }
      // An index past the last mark swallows an ending key other than Enter, which still ends the
      // field.
      if (k == key::kEnter || (to < 0 && Contains(ends, k))) return Event::Key(k);
      continue;  // every other key is ignored
    }
    if (!edits) {
      // The confirmation field answers every key itself (what it does not take, it refuses).
      if (k == key::kEnter || Contains(ends, k) || current_ == confirm_field())
        return Event::Key(k);
      // Space always turns a radio mark on, but toggles other marks.
      if (f != nullptr && f->picture.has_mark() && k == ' ') {
        f->bind.Set(
            MarkValue(f->picture.kind() == PictureKind::kRadio || !MarkIsOn(f->bind.Get())));
        completed_[static_cast<size_t>(current_)] = false;
        DrawField(current_);
      } else if (current_ == 1 && key::IsPrintable(k)) {
        pending_ = k;  // field 1: the character is typed into the first data field
        return Event::Key(key::kEnter);
      }
      continue;
    }
    const EditOutcome out = editor_.Key(k);
    if (out == EditOutcome::kRefused)  // no room for the character
      Refuse(f->picture.WhyFull());
    if (out == EditOutcome::kEnded) return Event::Key(editor_.terminator());
  }
}

}  // namespace qp::ui
