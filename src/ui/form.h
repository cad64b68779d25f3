#pragma once
// Record forms and memory forms: one window of entry fields filled in one after the
// other, checked field by field, saved with F2 or by reaching the save field.
//
// A screen is a declarative FormScreen: the window, its texts and its data fields, each
// with a window-relative position, a picture, a binding to its variable and optional
// checks. The engine numbers the fields as the program's screens count them:
//   1            the hidden first field, where the cursor rests on entry;
//   2 .. n+1     the data fields, in the order given;
//   n+2          the save field (record form: add, rewrite or delete; memory form:
//                the screen's own on_save work);
//   n+3          record forms only: the confirmation field of delete mode.
//
// Keys while a field is edited (the program's aliases in force):
//   Enter, Down, Tab   complete the field: the typed text must fit the picture (else
//                      a beep and the field stays), then its checks run.
//   Esc                with typing in the field: undo it; else back one field (at
//                      field 1: leave). In delete mode: leave at once.
//   Up                 back one field (one-row fields before the save field; a field
//                      of several rows moves inside itself instead). In delete mode
//                      the cursor stays on the confirmation field, also for clicks.
//   F2 (Ctrl-Enter)    the save pass: every data field is completed in turn as if
//                      Enter were pressed, until a check stops it or it reaches the
//                      save field. A pass that does not advance stops on that field.
//   F7 (Ctrl-Esc)      leave without saving.
//   F1                 help for the screen.
// A character typed at field 1 goes on to the first data field and is typed there.
//
// However the cursor reached a field (a click, Down, F2), completing it first runs the
// checks of every field before it that has not passed them since its value last
// changed, and the save field is not reached until every field has passed; a check
// that refuses keeps the cursor on its field. Delete mode only confirms.
//
// Run(mode) opens the form in a mode (record_action.h): a record form adds the buffer
// as a new record, rewrites or deletes the record it was opened on; a memory form only
// shows the mode's text. It returns kSaved when the save field was passed (for a
// record form: the record written), kLeft for every other way out. When a write fails
// and the user chooses to end the program in the stop box, Run() throws
// ui::ProgramEndRequested (stop_box.h).
//
// Buttons are chosen with Enter (their check does the work); Tab and Down pass them
// (from the last field before the save field back to the first data field, so that
// only a button's check or F2 reaches the save field), and the save pass never presses
// one. A click on a button's label acts as the clicked word ("OK" as F2, "Cancel"
// leaves). Shift-Tab goes back one field as Up does. Space toggles a check box and
// sets an option mark; a field's on_key may handle any key first. An option group
// (FormOptions) is one field of several marks moved over by its own keys. Display fields are not waited on:
// going forward their checks run at once, going back they are passed over (a display
// field whose check says Stay sends the cursor back one field). A pick field is a
// display field the user stands on like a typed one (a category chosen from a list):
// reached going forward, its lookup and check run at once; when they keep the cursor
// there, it waits: Enter runs them again, Esc or Up goes back, typing does nothing.
//
// A screen may take keys of its own on every field (FormScreen::keys: what the typed
// text says is copied into its variable first; text that does not fit is refused and
// the key does nothing), add their labels to the key legend (legend_more), and show a
// field's choices as texts that a click chooses (FormScreen::choices: the field is
// selected, takes the choice's value and is completed as with Enter).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/binding.h"
#include "ui/console.h"
#include "ui/field_editor.h"
#include "ui/library.h"
#include "ui/picture.h"
#include "ui/procedure_window.h"
#include "ui/record_store.h"
#include "ui/screen_check.h"

namespace qp::ui {

class Form;

// The name Verdict::Goto gives the save field (no data field may take it).
inline constexpr char kSaveFieldName[] = "(save)";

// What a check decides about the field it checked.
struct Verdict {
  enum Kind { kNext, kStay, kGoto, kLeave } kind = kNext;
  std::string field;    // kGoto: the name of the field to select (FormField::name)
  std::string message;  // shown in the message field instead of the mode text
  bool beep = true;     // kStay: beep

  static Verdict Next() { return {}; }
  // Goes on to the next field with `message` said there (over the mode text).
  static Verdict NextSaying(std::string message) { return {kNext, {}, std::move(message), false}; }
  // Beeps, stops the save pass and edits the field again.
  static Verdict Stay(std::string message = {}, bool beep = true) {
    return {kStay, {}, std::move(message), beep};
  }
  // Selects the field named `field`; a message is said there until the next key (the
  // check beeps itself when it refuses). A name the form does not have throws
  // std::logic_error when the verdict is applied.
  static Verdict Goto(std::string field, std::string message = {}) {
    return {kGoto, std::move(field), std::move(message), false};
  }
  // Selects the save field.
  static Verdict GotoSave() { return Goto(kSaveFieldName); }
  // Closes the form without saving.
  static Verdict Leave() { return {kLeave, {}, {}, false}; }
};

using FormCheck = std::function<Verdict(Form&)>;

// Looking a typed value up in another file. When find() says it is not there, the
// engine runs pick() (the file's table for a choice) and, when it says a record was
// chosen, calls take() to copy the picked value into the field's variable; otherwise
// the field stays (or, `optional`, goes on as it is).
struct FormLookup {
  std::function<bool(Form&)> find;
  std::function<bool(Form&)> pick;  // true: a record was chosen
  std::function<void(Form&)> take;
  // What the field says when the table was left without a choice ("Account 77 is not
  // on file"); none: nothing.
  std::function<std::string(Form&)> missing;
  // The table left without a choice keeps the field as it is and the cursor goes on
  // (a choice that may stay blank), instead of staying on the field.
  bool optional = false;
  explicit operator bool() const { return static_cast<bool>(find); }
};

// An option group: one field of several options, each shown by its mark ("(*)" for
// the chosen one, "( )" for the others) at a window-relative position; the field's
// variable holds the chosen option's index (a whole number from 0). The cursor stands
// on the chosen mark. `move` gives the option a key chooses from `from`: `from` itself
// for a key that changes nothing, -1 for a key the group does not take (Enter, Tab,
// Shift-Tab, Esc and the form's own keys then act as in any field; every other key is
// ignored). A move shows the new choice at once; a left click on a mark (or the
// character after it) chooses that option and selects the group.
struct FormOptions {
  struct Mark {
    int row = 0, col = 0;
  };
  std::vector<Mark> marks;
  std::function<int(int from, KeyCode k)> move;
  explicit operator bool() const { return !marks.empty(); }
};

struct FormField {
  FormField() = default;
  FormField(std::string name, int row, int col, Picture picture, Binding bind = {}, int rows = 1)
      : name(std::move(name)),
        row(row),
        col(col),
        picture(std::move(picture)),
        bind(std::move(bind)),
        rows(rows) {}

  // The field's name: what Verdict::Goto, FormScreen::start_field and FormChoice::field
  // address it by (the engine numbers the fields itself), and the layout check's and
  // failure texts' name for it. Fields that are addressed need names of their own.
  std::string name;
  int row = 2, col = 2;  // window-relative, 1-based (the border is row 1)
  Picture picture = Picture::Text(1);
  Binding bind;
  int rows = 1;       // a field of several rows: the picture's width is split over them
  int key = -1;       // record form: the key whose duplicates are refused
  FormLookup lookup;  // runs before check
  FormCheck check;    // runs when the field is completed forward
  std::function<bool(Form&, KeyCode)> on_key;  // keys a mark/button field handles itself
  std::vector<KeyCode> extra_terminators;      // further keys that end the input
  bool pick = false;                           // with a display picture: a pick field (see above)
  FormOptions options;                         // with a Radio picture: an option group

  bool display_only() const { return picture.kind() == PictureKind::kDisplay && !pick; }
  // Characters in one row of the field.
  int row_width() const { return std::max(1, picture.width() / std::max(1, rows)); }
};

enum class FormKind { kRecord, kMemory };

// A key the screen handles on every field (a command of its own). What `act` decides
// is applied as a check's verdict on the current field (Verdict::Stay({}, false): the
// cursor stays, nothing said); the fields are shown again from their variables.
struct FormKey {
  KeyCode key = 0;
  std::function<Verdict(Form&)> act;
};

// A choice of a field shown as a text of the window: a left click on it chooses it.
struct FormChoice {
  int row = 1, col = 1;  // window-relative, as the texts
  std::string text;      // as shown; also the value the field takes
  std::string field;     // the name of the field it is a choice of
};

inline constexpr int kFormMessageWidth = static_cast<int>(kStatusWidth);
// The fields of a dialog, set off from its window: black on light grey.
inline constexpr uint8_t kDialogFieldAttr = 0x70;
// A refusal said where a form has no message field: white on red.
inline constexpr uint8_t kRefusalAttr = 0x4F;
// What the confirmation field of delete mode takes.
inline constexpr char kConfirmHint[] = "Enter deletes, Esc keeps it";
enum class FormEnd { kSaved, kLeft };

struct FormScreen {
  std::string name;  // the procedure: help topic, layout check
  FormKind kind = FormKind::kMemory;
  Area window{5, 10, 15, 70};  // screen corners, border included
  uint8_t attr = 30;           // yellow on blue
  uint8_t field_attr = 0;      // 0: the window colour
  Border border = Border::kSingle;
  std::vector<FormText> texts;
  std::vector<FormField> fields;
  int message_row = 0;  // window row of the 30-character message field; 0: none
  int message_col = 0;  // 0: centred
  // Where refusals are said, when the form keeps a wider place for them than the
  // message field (a dialog whose failures name paths): window-relative, `rows` lines
  // of `width` columns, the text broken at blanks. width 0: none.
  struct TextArea {
    int row = 0, col = 0, rows = 1, width = 0;
  } refusal_area;
  // false: the message field shows only what the checks put there, never the text of
  // the mode the form was opened in (a form that always adds something new).
  bool mode_texts = true;
  // The field the cursor is on when the form opens, by name; blank: the hidden first
  // field.
  std::string start_field;
  // Esc on the start field leaves the form as on field 1 (a form whose one entry is that
  // field, so that going back to field 1 would show nothing).
  bool esc_leaves_at_start = false;
  std::vector<FormKey> keys;        // keys of the screen's own (see above)
  std::vector<FormChoice> choices;  // drawn as texts; a click chooses one
  std::string legend_more;          // appended to the key legend ("F5=test")
  FormCheck on_open;                // after the fields are shown; kLeave closes at once
  FormCheck on_save;                // at the save field, before a record form writes

  // The field called `name`, to give it a check after the list of fields is written;
  // throws std::logic_error when there is none, or two.
  FormField& Field(std::string_view name);

  int message_column() const {
    return message_col > 0 ? message_col
                           : std::max(1, (window.Width() - kFormMessageWidth) / 2 + 1);
  }
};

// The screen rectangles of the screen's texts and fields, for CheckScreen.
ScreenLayout LayoutOf(const FormScreen& screen);

// A dialog's two buttons, "[ OK ]" and "[ Cancel ]", at window-relative places, for
// the end of a form's fields: Enter on OK goes on to the save field (where the
// screen's on_save does the dialog's work), Enter on Cancel closes the form.
std::vector<FormField> OkCancelButtons(int ok_row, int ok_col, int cancel_row, int cancel_col);

class Form : public FormClicks {
 public:
  // `store` is required for record forms (the file being edited); may be null for
  // memory forms. Both must outlive Run().
  Form(Console& console, const FormScreen& screen, RecordStore* store = nullptr);

  FormEnd Run(RecordAction mode = RecordAction::kNone);

  // --- for checks and hooks
  Console& console() { return console_; }
  Globals& globals() { return console_.globals(); }
  // The mode the form was opened in.
  RecordAction mode() const { return mode_; }
  // The record a change or delete works on, for duplicate tests: 0 when adding.
  uint32_t own_record() const { return mode_ == RecordAction::kAdd ? 0 : entry_recno_; }
  // A check filed the record itself: the save field writes nothing, and the form ends
  // as saved when it gets there.
  void RecordWritten() { written_ = true; }
  // The number of the data field named `name` (see the numbering above;
  // kSaveFieldName: the save field). Throws
  // std::logic_error when the screen has no field of that name, or more than one, so
  // that a renamed or removed field fails at once instead of moving the cursor
  // elsewhere.
  int FieldNumber(std::string_view name) const;
  // The key that ended the field's input, or the key a click acted as (0 during the
  // save pass).
  KeyCode terminator() const { return terminator_; }
  bool in_save_pass() const { return save_pass_; }
  void StopSavePass() { save_pass_ = false; }
  // Puts `text` into StatusMessage and keeps it over the mode text once.
  void SetMessage(std::string_view text);
  // Shows every field from its variable again (after a check changed variables).
  void Redisplay();
  // Draws the whole window again: texts, fields and message (after a procedure the
  // form called wrote over it).
  void Repaint();
  int save_field() const { return static_cast<int>(screen_.fields.size()) + 2; }
  int confirm_field() const { return save_field() + 1; }
  int last_field() const {
    return screen_.kind == FormKind::kRecord ? confirm_field() : save_field();
  }
  // A record form called to delete: it only asks for the confirmation.
  bool deleting() const {
    return screen_.kind == FormKind::kRecord && mode_ == RecordAction::kDelete;
  }

  // --- FormClicks
  int FieldCount() const override { return last_field(); }
  Area FieldRect(int n) const override;
  bool IsMarkField(int n) const override;
  int CurrentField() const override { return current_; }

  // A clicked field: copies the current field's screen contents into its variable,
  // then selects `n` (not in delete mode, which only confirms). Contents that do not
  // fit the field's picture are refused as on a key, and the cursor stays.
  void SelectField(int n);
  // Clears the current field (screen and variable).
  void ClearCurrentField();

 private:
  const FormField* Data(int n) const;
  void DrawField(int n);
  void DrawMessage();
  // Reads keys into the current field until its input ends: returns the key that
  // ended it, or the click that did.
  Event ReadField();
  // Copies the edited text into the variable; false when it does not fit.
  bool Commit();
  void Select(int n);
  void Back();
  // Every click the form gets: the right button leaves, a left click in the window
  // selects the field under it, any other click does what its word asks.
  void HandleClick(const Click& click);
  // A left click on one of the screen's choices: true when the click was on one (the
  // choice's field selected, holding its value and completed as with Enter; or, when
  // the current field's typing did not fit, that refused).
  bool ChooseClickedChoice(const Click& click);
  const FormKey* ScreenKey(KeyCode k) const;
  void Dispatch(KeyCode k);
  void Step();
  // Completes the current field forward: duplicate test, lookup, check.
  bool Complete();
  // The first data field whose checks have not passed since its value last changed
  // (0: none). Buttons have no checks.
  int FirstIncomplete() const;
  // Fields [from, to) passed their checks, or were passed over on purpose by one.
  void MarkCompleted(int from, int to);
  // Runs the checks of the fields not completed, from `from` up to field `to` (the
  // one being completed), as a save pass that ends after `to`; `to` is checked with
  // `key`, the key that completed it (kNone: none).
  void CatchUp(int from, int to, KeyCode key = 0);
  // A left click on a mark of an option group: chooses it; false when it was not one.
  bool ChooseClickedOption(const Click& click);
  int ChosenOption(const FormField& f) const;
  bool IsButton(int n) const;
  void DrawRefusalArea(std::string_view text);
  // A refusal: a beep (unless `beep` is false), and `why` in the message field (in a
  // line of its own under the window when the form has none) until the next key.
  void Refuse(std::string_view why, bool beep = true);
  void ClearRefusal();
  // Typing that does not fit the field's picture: refused, and selected so that the
  // next character replaces it.
  void RefuseTyping();
  // The save field; true when the form leaves.
  bool SaveRecord();
  void ApplyVerdict(const Verdict& v);

  Console& console_;
  const FormScreen& screen_;
  RecordStore* store_;
  ProcedureWindows* windows_ = nullptr;  // while Run() is running
  FieldEditor editor_{1};
  int editor_field_ = 0;  // the field the editor holds text for (0: none)
  int current_ = 1;
  int start_field_ = 1;  // screen_.start_field, by number
  bool arrived_forward_ = false;  // the current field was selected from one before it
  int previous_completed_ = 0;
  KeyCode terminator_ = 0;
  KeyCode pending_ = 0;  // a character typed at field 1, for the next field
  RecordAction mode_ = RecordAction::kNone;
  uint32_t entry_recno_ = 0;
  bool written_ = false;
  bool save_pass_ = false;
  int catch_up_to_ = 0;  // a save pass that checks fields up to this one only
  KeyCode catch_up_key_ = 0;  // ... and checks that one with the key that completed it
  // Per field number: its checks passed since its value last changed. A field the
  // cursor did not pass in order (a click went past it) is checked before any field
  // after it is completed, and before the form saves.
  std::vector<char> completed_;
  bool override_message_ = false;
  bool refusal_shown_ = false;
  std::string refusal_restore_;  // the message field's text before the refusal
  std::optional<ScopedWindow> refusal_window_;
  bool select_on_edit_ = false;  // the field's text is selected when its input starts
  bool leave_ = false;
  FormEnd end_ = FormEnd::kLeft;
};

}  // namespace qp::ui
