// The fields of a form: where they stand, how they are drawn, and the input of one
// field through the field editor.

#include <algorithm>

#include "ui/form.h"

namespace qp::ui {

namespace {

bool Contains(const std::vector<KeyCode>& keys, KeyCode k) {
  return std::find(keys.begin(), keys.end(), k) != keys.end();
}

}  // namespace

const FormField* Form::Data(int n) const {
  const int i = n - 2;
  if (i < 0 || i >= static_cast<int>(screen_.fields.size())) return nullptr;
  return &screen_.fields[static_cast<size_t>(i)];
}

Area Form::FieldRect(int n) const {
  const FormField* f = Data(n);
  if (f == nullptr) return Area{0, 0, -1, -1};
  const int top = screen_.window.top + f->row - 1, left = screen_.window.left + f->col - 1;
  return Area{top, left, top + f->rows - 1, left + f->row_width() - 1};
}

bool Form::IsMarkField(int n) const {
  const FormField* f = Data(n);
  return f != nullptr && f->picture.has_mark();
}

void Form::SelectField(int n) {
  if (deleting()) return;  // delete mode only confirms: a click leaves the record alone
  Commit();                // what does not fit stays behind: the variable keeps its value
  Select(n);
}

void Form::ClearCurrentField() {
  if (const FormField* f = Data(current_)) {
    f->bind.Set(f->picture.Empty());
    completed_[static_cast<size_t>(current_)] = false;
    editor_field_ = 0;
    DrawField(current_);
  }
}

void Form::SetMessage(std::string_view text) {
  globals().SetStatus(text);
  override_message_ = true;
}

void Form::Redisplay() {
  editor_field_ = 0;
  for (int n = 2; n < save_field(); ++n) DrawField(n);
}

void Form::Repaint() {
  if (windows_ != nullptr) windows_->Repaint();
  Redisplay();
  DrawMessage();
}

void Form::DrawField(int n) {
  const FormField* f = Data(n);
  if (f == nullptr) return;
  const Area r = FieldRect(n);
  const uint8_t attr = screen_.field_attr ? screen_.field_attr : screen_.attr;
  const bool editing = editor_field_ == n;
  const std::string shown = editing ? editor_.Display() : f->picture.Format(f->bind.Get());
  // A selected text shows in the window colours reversed.
  const uint8_t shown_attr =
      editing && editor_.selected() ? static_cast<uint8_t>((attr << 4) | (attr >> 4)) : attr;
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
  text.resize(kStatusWidth, ' ');
  console_.screen().Write(screen_.window.top + screen_.message_row - 1,
                          screen_.window.left + screen_.message_column() - 1, text, screen_.attr);
}

void Form::Select(int n) {
  n = std::clamp(n, 1, last_field());
  arrived_forward_ = n > current_;
  current_ = n;
  editor_field_ = 0;
  select_on_edit_ = false;
}

void Form::Back() {
  int n = current_ == confirm_field() ? save_field() - 1 : current_ - 1;
  while (n > 1 && Data(n) != nullptr && Data(n)->display_only()) --n;
  Select(n);
}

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

KeyCode Form::ReadField() {
  Globals& g = globals();
  Screen& s = console_.screen();
  const FormField* f = Data(current_);
  const bool edits = f != nullptr && f->picture.typed();
  std::vector<KeyCode> ends = {key::kEsc,        key::kCtrlEnter, key::kCtrlEsc, key::kHelp,
                               key::kMouseClick, key::kDown,      key::kTab};
  if (f == nullptr || f->rows == 1) ends.push_back(key::kUp);
  if (f != nullptr)
    ends.insert(ends.end(), f->extra_terminators.begin(), f->extra_terminators.end());
  for (const FormKey& sk : screen_.keys) ends.push_back(sk.key);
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
    KeyCode k = pending_;
    pending_ = 0;
    if (k == 0) {
      g.WaitingForInput = true;
      k = console_.ReadKey();
      g.WaitingForInput = false;
    }
    ClearRefusal();  // a refusal is said until the next key
    if (const int n = current_; f != nullptr && f->on_key && f->on_key(*this, k)) {
      completed_[static_cast<size_t>(n)] = false;  // the field's own key may change it
      if (leave_ || current_ != (f - screen_.fields.data()) + 2) return key::kNone;
      continue;
    }
    if (!edits) {
      // The confirmation field answers every key itself (what it does not take, it refuses).
      if (k == key::kEnter || Contains(ends, k) || current_ == confirm_field()) return k;
      if (f != nullptr && f->picture.has_mark() && k == ' ') {
        f->bind.Set(
            MarkValue(f->picture.kind() == PictureKind::kRadio || !MarkIsOn(f->bind.Get())));
        completed_[static_cast<size_t>(current_)] = false;
        DrawField(current_);
      } else if (current_ == 1 && key::IsPrintable(k)) {
        pending_ = k;  // field 1: the character is typed into the first data field
        return key::kEnter;
      }
      continue;
    }
    const EditOutcome out = editor_.Key(k);
    if (out == EditOutcome::kRefused)  // no room for the character
      Refuse(f->picture.WhyFull());
    if (out == EditOutcome::kEnded) return editor_.terminator();
  }
}

}  // namespace qp::ui
