/*
 * Runs a form as a loop of single steps over a current field number. Run() opens the windows and
 * calls Step() until leave_ is set; Step() either completes the current field by itself (save
 * pass, display field, pick field on arrival) or reads an event and hands it to Dispatch() or
 * HandleClick(). Complete() runs a field's tests, and ApplyVerdict() turns their answer into a
 * move of the cursor. completed_ remembers which fields have passed, and save_pass_ with
 * catch_up_to_ makes the steps go on without input, so a change to one of these paths affects the
 * others.
 */
#include "ui/form.h"

#include <algorithm>
#include <stdexcept>

#include "ui/stop_box.h"

namespace qp::ui {

namespace {

bool Contains(const std::vector<KeyCode>& keys, KeyCode k) {
  return std::find(keys.begin(), keys.end(), k) != keys.end();
}

// The window's constant texts with the choices among them.
std::vector<FormText> TextsOf(const FormScreen& s) {
  std::vector<FormText> texts = s.texts;
  for (const FormChoice& c : s.choices) texts.push_back({c.row, c.col, c.text});
  return texts;
}

}  // namespace

// The scan goes on after a match, so that a second field of the same name throws instead of being
// silently passed over.
FormField& FormScreen::Field(std::string_view field_name) {
  FormField* found = nullptr;
  for (FormField& f : fields) {
    if (f.name != field_name) continue;
    if (found != nullptr)
      throw std::logic_error("form " + name + " has two fields named " + std::string(field_name));
    found = &f;
  }
  if (found == nullptr)
    throw std::logic_error("form " + name + " has no field named " + std::string(field_name));
  return *found;
}

// Turns window-relative positions into screen rectangles. The optional message and refusal places
// are added only when the screen has them.
ScreenLayout LayoutOf(const FormScreen& s) {
  ScreenLayout out = WindowLayout(s.name, {s.window, s.attr, s.border}, TextsOf(s));
  for (const FormField& f : s.fields) {
    if (f.options) {
      for (size_t i = 0; i < f.options.marks.size(); ++i) {
        const FormOptions::Mark& m = f.options.marks[i];
        // An option group has no single rectangle here: each mark gets its own, so a group "Kind"
        // of three marks is listed as "Kind 1" to "Kind 3".
        out.fields.push_back({f.name + " " + std::to_string(i + 1),
                              Area::Sized(ScreenRow(s.window, m.row), ScreenCol(s.window, m.col),
                                          1, f.picture.width())});
      }
      continue;
    }
    out.fields.push_back(
        {f.name, Area::Sized(ScreenRow(s.window, f.row), ScreenCol(s.window, f.col), f.rows,
                             f.row_width())});
  }
  if (const FormScreen::TextArea& a = s.refusal_area; a.width > 0)
    out.fields.push_back(
        {"refusals", Area::Sized(ScreenRow(s.window, a.row), ScreenCol(s.window, a.col), a.rows,
                                 a.width)});
  if (s.message_row > 0)
    out.fields.push_back({"StatusMessage", Area::Sized(ScreenRow(s.window, s.message_row),
                                                       ScreenCol(s.window, s.message_column()), 1,
                                                       kFormMessageWidth)});
  return out;
}

std::vector<FormField> OkCancelButtons(int ok_row, int ok_col, int cancel_row, int cancel_col) {
  std::vector<FormField> buttons = {{"OK", ok_row, ok_col, Picture::Button("[ OK ]")},
                                    {"Cancel", cancel_row, cancel_col, Picture::Button("[ Cancel ]")}};
  // The save field is addressed by its reserved name, so the button works whatever the number of
  // fields in the form.
  buttons[0].check = [](Form& f) { return Verdict::GotoSave(); };
  buttons[1].check = [](Form&) { return Verdict::Leave(); };
  return buttons;
}

Form::Form(Console& console, const FormScreen& screen, RecordStore* store)
    : console_(console), screen_(screen), store_(store) {}

int Form::FieldNumber(std::string_view name) const {
  if (name == kSaveFieldName) return save_field();
  int found = 0;
  for (size_t i = 0; i < screen_.fields.size(); ++i) {
    if (screen_.fields[i].name != name) continue;
    if (found != 0)
      throw std::logic_error("form " + screen_.name + " has two fields named " + std::string(name));
    // Index 0 is field 2, since field 1 is the hidden one. No data field can therefore get number
    // 0, which leaves 0 free to mean "not found yet".
    found = static_cast<int>(i) + 2;
  }
  if (found == 0)
    throw std::logic_error("form " + screen_.name + " has no field named " + std::string(name));
  return found;
}

// Moves the form on according to a check's answer. It works on current_, so it has to be called
// while the field that was checked is still the current one.
void Form::ApplyVerdict(const Verdict& v) {
  switch (v.kind) {
    case Verdict::kNext:
      MarkCompleted(current_, current_ + 1);
      Select(current_ + 1);
      break;
    case Verdict::kStay:
      completed_[static_cast<size_t>(current_)] = false;
      save_pass_ = false;
      // The editor no longer counts as holding this field's text.
      editor_field_ = 0;
      if (v.beep || !v.message.empty()) Refuse(v.message, v.beep);
      // The cursor cannot wait on a display field, so a refusal there sends it back a field.
      if (const FormField* f = Data(current_); f != nullptr && f->display_only())
        Back();
      else
        select_on_edit_ = v.beep || !v.message.empty();  // the refused value is typed over
      break;
    case Verdict::kGoto: {
      const int to = FieldNumber(v.field);
      if (!v.message.empty()) Refuse(v.message, false);  // said until the next key
      // Forward, the check passed its field and chose to pass the ones in between.
      MarkCompleted(current_, to > current_ ? to : current_);
      // On field 3, a jump to 6 marks 3, 4 and 5 as passed; a jump to 2 leaves 3 unpassed, so it
      // is checked again before the form can save.
      if (to <= current_) completed_[static_cast<size_t>(current_)] = false;
      Select(to);
      break;
    }
    case Verdict::kLeave:
      leave_ = true;
      break;
  }
}

// Tests run from the general to the particular: duplicate key, lookup, then the field's own check.
// The first one that refuses ends the method, so a check can count on the earlier tests having let
// the value through.
bool Form::Complete() {
  Globals& g = globals();
  if (current_ == 1) {
    Select(2);
    return true;
  }
  const FormField* f = Data(current_);
  if (f == nullptr) return true;
  if (save_pass_) {
    // A check sent the pass back to this field or one before it: the pass has not
    // advanced and stops here (going on could run round the same fields for ever).
    if (current_ <= previous_completed_) {
      // Example: field 5 was completed last and its check went to field 3. As 3 is not above 5,
      // the pass ends and field 3 waits for the user.
      save_pass_ = false;
      previous_completed_ = 0;
      return true;
    }
    previous_completed_ = current_;
    if (f->picture.kind() == PictureKind::kButton) {  // the pass never presses a button
      MarkCompleted(current_, current_ + 1);
      Select(current_ + 1);
      return true;
    }
  }
  // own_record() is handed over so that a record being changed is not reported as a duplicate of
  // itself; it is 0 when adding.
  if (screen_.kind == FormKind::kRecord && f->key >= 0 && store_ != nullptr &&
      mode_ != RecordAction::kDelete && store_->IsDuplicate(f->key, own_record())) {
    ApplyVerdict(Verdict::Stay(g.mode_texts.duplicate));
    return true;
  }
  if (f->lookup && !f->lookup.find(*this)) {
    const bool picked = f->lookup.pick(*this);
    if (!picked) console_.keyboard().SetLastKey(0);  // the table left Esc there
    // Without a choice, a required lookup stops here and the field's check does not run; an
    // optional one falls through to the check with the value as it was.
    if (!picked && !f->lookup.optional) {
      ApplyVerdict(Verdict::Stay(f->lookup.missing ? f->lookup.missing(*this) : "", false));
      Redisplay();
      return true;
    }
    // The picked value has to be in the variable before the check below looks at it.
    if (picked && f->lookup.take) f->lookup.take(*this);
  }
  ApplyVerdict(f->check ? f->check(*this) : Verdict::Next());
  Redisplay();
  return !leave_;
}

int Form::FirstIncomplete() const {
  for (int n = 2; n < save_field(); ++n) {
    const FormField* f = Data(n);
    if (f->picture.kind() != PictureKind::kButton && !completed_[static_cast<size_t>(n)]) return n;
  }
  return 0;
}

// The range is half open and cut to the size of completed_, so equal bounds mark nothing.
void Form::MarkCompleted(int from, int to) {
  for (int n = std::max(from, 0); n < to && n < static_cast<int>(completed_.size()); ++n)
    completed_[static_cast<size_t>(n)] = true;
}

// Only sets up the pass; the following calls of Step() carry it out. Example: field 6 is completed
// while 3 was never checked. The pass starts at 3, skips 4 and 5 if they have passed, completes 6
// with `key`, and ends when the cursor reaches 7.
void Form::CatchUp(int from, int to, KeyCode key) {
  save_pass_ = true;
  // A value left from an earlier pass could be above `from` and would stop this one at its first
  // field.
  previous_completed_ = 0;
  catch_up_to_ = to;
  catch_up_key_ = key;
  Select(from);
}

// Writes each row of the area at its full width, so an empty text blanks it; ClearRefusal() relies
// on this.
void Form::DrawRefusalArea(std::string_view text) {
  const FormScreen::TextArea& a = screen_.refusal_area;
  for (int row = 0; row < a.rows; ++row) {
    // As much of the text as fits, broken at the last blank that lets it fit.
    std::string_view line = text.substr(0, std::min(text.size(), static_cast<size_t>(a.width)));
    if (line.size() < text.size() && row + 1 < a.rows) {
      const size_t blank = line.rfind(' ');
      // With width 10, "file not found" is first cut to "file not f" and then to "file not",
      // leaving "found" for the next row. A word longer than the row is split at the width, and a
      // blank at position 0 is not used, since the row would take up no text.
      if (blank != std::string_view::npos && blank > 0) line = line.substr(0, blank);
    }
    text.remove_prefix(line.size());
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    std::string shown(line);
    shown.resize(static_cast<size_t>(a.width), ' ');
    console_.screen().Write(ScreenRow(screen_.window, a.row + row),
                            ScreenCol(screen_.window, a.col), shown, screen_.attr);
  }
}

// Picks the first place the screen offers: its refusal area, its message field, or a window of one
// line. An empty `why` still removes the refusal shown before.
void Form::Refuse(std::string_view why, bool beep) {
  if (beep) console_.Beep();
  // This must come before refusal_restore_ is filled below; otherwise a second refusal in a row
  // would save the first one's text as the message to put back.
  ClearRefusal();
  if (why.empty()) return;
  refusal_shown_ = true;
  if (screen_.refusal_area.width > 0) {
    DrawRefusalArea(why);
    return;
  }
  if (screen_.message_row > 0) {
    refusal_restore_ = globals().StatusMessage;
    SetMessage(why);
    DrawMessage();
    return;
  }
  // No message field: a line just below the window (above it at the foot of the
  // screen, whose last row is the key legend).
  const Area& w = screen_.window;
  const int row = w.bottom + 1 < kRows ? w.bottom + 1 : w.top > 1 ? w.top - 1 : w.bottom;
  const int width = std::min(kCols, static_cast<int>(why.size()) + 2);
  // Moves the line left when it would run over the right edge. If kCols is 80, a line of width 20
  // starts at column 61 at the latest.
  const int left = std::clamp(w.left, 1, kCols - width + 1);
  WindowSpec spec;
  spec.rect = {row, left, row, left + width - 1};
  spec.attr = kRefusalAttr;
  spec.border = Border::kNone;
  refusal_window_.emplace(console_.screen(), spec);
  console_.screen().Write(row, left + 1, why, kRefusalAttr);
}

// Undoes Refuse() in whichever place it used. Without the test of refusal_shown_, a stale
// refusal_restore_ could overwrite the current message.
void Form::ClearRefusal() {
  if (!refusal_shown_) return;
  refusal_shown_ = false;
  if (refusal_window_) {
    refusal_window_.reset();
    return;
  }
  if (screen_.refusal_area.width > 0) {
    DrawRefusalArea({});
    return;
  }
  globals().SetStatus(refusal_restore_);
  DrawMessage();
}

void Form::RefuseTyping() {
  const FormField* f = Data(current_);
  Refuse(f != nullptr ? f->picture.WhyRefused(editor_.text()) : std::string());
  // The reason above is worked out from the typed text, which selecting leaves in the editor for
  // the user to correct.
  editor_.Select();
  DrawField(current_);
}

bool Form::SaveRecord() {
  Globals& g = globals();
  save_pass_ = false;
  // on_save comes before any write and can prevent it: an answer other than Next is applied and
  // the store is not touched.
  if (screen_.on_save) {
    const Verdict v = screen_.on_save(*this);
    if (v.kind != Verdict::kNext) {
      ApplyVerdict(v);
      return false;
    }
  }
  // Nothing is left to write for a memory form, for a record a check has filed itself, or without
  // a store; the form still counts as saved.
  if (screen_.kind == FormKind::kMemory || written_ || store_ == nullptr) return true;
  StoreStatus st;
  switch (mode_) {
    case RecordAction::kAdd:
      st = store_->Add();
      break;
    case RecordAction::kChange:
      // The record number was noted when Run() started, so a check that moves the store to another
      // record does not change which one is rewritten.
      st = store_->Put(entry_recno_);
      break;
    case RecordAction::kDelete:
      st = store_->Delete(entry_recno_);
      break;
    case RecordAction::kNone:
    case RecordAction::kSelect:
      break;
  }
  // The store may still report a duplicate that the test in Complete() did not meet, for example
  // on a key that no field names.
  if (st.duplicate()) {
    Refuse(g.mode_texts.duplicate);
    Select(2);
    return false;
  }
  if (!st.ok()) {
    StopBoxOrEnd(console_, st.text);
    Select(2);
    return false;
  }
  return true;
}

void Form::HandleClick(const Click& click) {
  if (click.button == MouseButton::kRight) {  // the right button leaves a form
    leave_ = true;
    return;
  }
  if (click.button == MouseButton::kLeft) {
    // Choices and option marks come before the plain field test, because a click on them sets a
    // value and does not just move the cursor.
    if (ChooseClickedChoice(click) || ChooseClickedOption(click)) return;
    // A button's label is read as a clicked word below ("OK", "Cancel"), not taken as
    // a field.
    if (const int n = ClickedFieldIn(*this, click, screen_.window); n != 0 && !IsButton(n)) {
      SelectField(n);
      return;
    }
  }
  const ClickAction a =
      FormClickAction(console_.screen(), click, this, mode_ == RecordAction::kDelete);
  switch (a.kind) {
    case ClickAction::Kind::kKey:
      // Set before Dispatch() so that checks asking for terminator() see the key the click stands
      // for.
      terminator_ = a.key;
      Dispatch(a.key);
      break;
    case ClickAction::Kind::kType:
      // A character goes to the keyboard, because Dispatch() takes only keys that end a field's
      // input and would not type it.
      console_.keyboard().Press(a.key);
      break;
    case ClickAction::Kind::kLeave:
      leave_ = true;
      break;
    case ClickAction::Kind::kHelp:
      ShowHelp(console_);
      break;
    case ClickAction::Kind::kSelectField:
      SelectField(a.field);
      break;
    case ClickAction::Kind::kClearField:
      // The emptied field is completed as with Enter, so its own checks decide whether it may be
      // blank.
      ClearCurrentField();
      terminator_ = key::kEnter;
      Dispatch(key::kEnter);
      break;
    case ClickAction::Kind::kNothing:
    case ClickAction::Kind::kSetButton:
      break;
  }
}

const FormKey* Form::ScreenKey(KeyCode k) const {
  for (const FormKey& sk : screen_.keys)
    if (sk.key == k && k != key::kNone) return &sk;
  return nullptr;
}

// The order of the tests matters. Help works whatever has been typed, the screen's own keys win
// over the form's meaning of the same key, and the leaving keys come before any Commit(), so text
// that does not fit cannot hold the user in the form.
void Form::Dispatch(KeyCode k) {
  const FormField* f = Data(current_);
  if (k == key::kHelp) {
    ShowHelp(console_);
    return;
  }
  if (const FormKey* sk = ScreenKey(k); sk != nullptr && !deleting()) {
    if (!Commit()) {
      RefuseTyping();
      return;
    }
    ApplyVerdict(sk->act(*this));
    Redisplay();
    return;
  }
  if (k == key::kCtrlEsc || (k == key::kEsc && mode_ == RecordAction::kDelete)) {
    leave_ = true;
    return;
  }
  if (current_ == confirm_field()) {
    if (k == key::kEnter || k == key::kCtrlEnter) {
      Select(save_field());
    } else if (k == key::kUp && deleting()) {
      // Delete mode only confirms: there is no way back into the record.
    } else if (k == key::kEsc || k == key::kUp) {
      Back();
    } else {
      Refuse(kConfirmHint);
    }
    return;
  }
  // editor_field_ is compared because modified() may still speak of another field's typing. Once
  // the typing is undone, the next Esc goes back a field.
  if (k == key::kEsc && f != nullptr && editor_field_ == current_ && editor_.modified()) {
    editor_field_ = 0;  // undo the typing
    DrawField(current_);
    return;
  }
  if (k == key::kEsc || k == key::kUp || k == key::kShiftTab) {
    if (current_ == 1) {
      // Only Esc leaves from the hidden field; Up and Shift-Tab do nothing there.
      leave_ = k == key::kEsc;
    } else if (k == key::kEsc && screen_.esc_leaves_at_start && current_ == start_field_) {
      leave_ = true;
    } else if (!Commit()) {
      RefuseTyping();
    } else {
      Back();
    }
    return;
  }
  const bool forward = k == key::kEnter || k == key::kDown || k == key::kTab || k == key::kNone ||
                       (f != nullptr && Contains(f->extra_terminators, k));
  if (k != key::kCtrlEnter && !forward) return;  // PgUp, PgDn, Alt-M: nothing here
  if (!Commit()) {
    RefuseTyping();
    return;
  }
  if (k == key::kCtrlEnter) {
    // Starts the pass at the first data field, and Step() carries it on. With catch_up_to_ at 0 it
    // has no end before the save field, and fields that passed earlier are checked again, unlike
    // in CatchUp().
    Select(2);
    save_pass_ = true;
    catch_up_to_ = 0;
    previous_completed_ = 0;
  } else if (f != nullptr && f->picture.kind() == PictureKind::kButton && k != key::kEnter) {
    // Tab or Down passes a button without choosing it; past the last field, round to
    // the first data field: only a button's own check goes on to the save field.
    Select(current_ + 1 < save_field() ? current_ + 1 : std::max(2, start_field_));
  } else if (const int first = deleting() ? 0 : FirstIncomplete(); first != 0 && first < current_) {
    CatchUp(first, current_, k);  // the fields a click went past are checked first
  } else {
    Complete();
  }
}

// One turn of the loop. The tests run from those that need no input to the read at the end, and a
// turn that moves the cursor returns, so that the new field goes through all of them.
void Form::Step() {
  Globals& g = globals();
  // A message set by a check replaces the mode text for one turn only. During a save pass the
  // status is left alone.
  if (!save_pass_) {
    if (override_message_)
      override_message_ = false;
    else
      g.SetStatus(screen_.mode_texts ? g.mode_texts.ForAction(mode_) : std::string());
  }
  DrawMessage();
  if (save_pass_ && catch_up_to_ != 0) {
    if (current_ > catch_up_to_) {  // the fields up to the one completed have passed
      save_pass_ = false;
      catch_up_to_ = 0;
    } else if (const FormField* f = Data(current_); f != nullptr &&
                                                    completed_[static_cast<size_t>(current_)] &&
                                                    current_ < catch_up_to_) {
      Select(current_ + 1);  // passed its checks already
      return;
    }
  }
  if (current_ == save_field() && !deleting()) {
    if (const int first = FirstIncomplete(); first != 0) {
      // The pass ends at the last data field. Arriving at the save field again, the form finds
      // nothing incomplete and goes on to save in that same turn.
      CatchUp(first, save_field() - 1);  // reached past fields never checked
      return;
    }
  }
  if (current_ == save_field()) {
    leave_ = SaveRecord();
    // end_ keeps kLeft unless the save went through.
    if (leave_) end_ = FormEnd::kSaved;
    return;
  }
  // Deleting passes over the data fields and goes straight to the confirmation.
  if (current_ == 1 && deleting()) {
    Select(confirm_field());
    Redisplay();
    return;
  }
  if (current_ == confirm_field() && save_pass_) {
    Select(save_field());
    return;
  }
  const FormField* f = Data(current_);
  const bool pick_on_arrival = f != nullptr && f->pick && arrived_forward_;
  // Cleared before Complete() runs. If the lookup or check keeps the cursor here, the next turn
  // waits for a key instead of opening the same list again.
  arrived_forward_ = false;
  if (f != nullptr && (save_pass_ || f->display_only() || pick_on_arrival)) {
    // Fields completed without a key report kNone; the last field of a catch-up reports the key
    // the user pressed on it.
    terminator_ = save_pass_ && catch_up_to_ == current_ ? catch_up_key_ : key::kNone;
    Complete();
    return;
  }
  const Event e = ReadField();
  if (leave_) return;
  if (e.is_click()) {
    // A click that stands for no key must not leave the previous field's key behind.
    terminator_ = key::kNone;
    HandleClick(e.click());
  } else {
    terminator_ = e.key();
    Dispatch(terminator_);
  }
}

FormEnd Form::Run(RecordAction mode) {
  Screen& s = console_.screen();
  const CallerState caller(console_, screen_.name);
  // The fields addressed by name, found before anything is shown: a name the screen
  // does not have fails here, not when the user first clicks a choice.
  start_field_ = screen_.start_field.empty() ? 1 : FieldNumber(screen_.start_field);
  for (const FormChoice& c : screen_.choices) (void)FieldNumber(c.field);
  mode_ = mode;
  written_ = false;
  entry_recno_ = store_ != nullptr ? store_->CurrentRecord() : 0;
  // Indexed by field number, with one spare entry after the last. A record form of 3 data fields
  // has its save field at 5 and confirmation at 6, which gives 8 entries.
  completed_.assign(static_cast<size_t>(last_field()) + 2, 0);
  refusal_shown_ = false;

  std::string legend = screen_.kind == FormKind::kRecord ? "F1=Help\xB3\x12=select\xB3"
                                                           "F2=save\xB3"
                                                           "F7=cancel"
                                                         : "F1=Help\xB3\x12=select\xB3"
                                                           "F2=done\xB3"
                                                           "F7=cancel";
  if (!screen_.legend_more.empty()) legend += "\xB3" + screen_.legend_more;
  const std::vector<FormText> texts = TextsOf(screen_);
  ProcedureWindows windows(s, legend, {screen_.window, screen_.attr, screen_.border}, texts);
  windows_ = &windows;
  // Runs on a normal return and on an exception alike. It is declared after `windows` and so
  // destroyed first: windows_ never points to a destroyed object, and the refusal line closes
  // before the window it was opened over.
  struct Forget {
    ProcedureWindows*& w;
    std::optional<ScopedWindow>& refusal;
    ~Forget() {
      refusal.reset();  // before the form's own windows
      w = nullptr;
    }
  } forget{windows_, refusal_window_};
  s.HideCursor();
  Redisplay();
  Select(start_field_);
  if (screen_.on_open) {
    const Verdict v = screen_.on_open(*this);
    // Of this verdict only Leave and the message count; the cursor stays on the start field. After
    // Leave the loop below does not run, and the form ends as kLeft.
    if (v.kind == Verdict::kLeave) leave_ = true;
    if (!v.message.empty()) SetMessage(v.message);
    Redisplay();
  }
  while (!leave_) Step();

  console_.HideMouseCursor();
  s.HideCursor();
  return end_;
}

}  // namespace qp::ui
