#pragma once
// The shared library procedures of the screens: the translation of a click into what
// it asks for, the message window, menu drawing and the Shift state.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/console.h"
#include "ui/help.h"
#include "ui/screen.h"

namespace qp::ui {

// What a form tells the library about its fields so that a click can find one.
// The form engine implements it; fields are numbered from 1 in screen order.
class FormClicks {
 public:
  virtual ~FormClicks() = default;
  virtual int FieldCount() const = 0;
  // Screen rectangle of field `n` (1-based, corners included).
  virtual Area FieldRect(int n) const = 0;
  // Whether field `n` starts with a check-box or option mark: it then takes a click
  // only on the mark or the character after it.
  virtual bool IsMarkField(int n) const { return false; }
  virtual int CurrentField() const = 0;
};

// The field of `form` that takes a click at (row, col); 0 when none.
int FieldAtClick(const FormClicks& form, int row, int col);
// The field that takes `click` when it falls inside `window`; 0 when none.
int ClickedFieldIn(const FormClicks& form, const Click& click, const Area& window);

// The console's part of start-up: the screen cleared in light grey on black with the
// cursor hidden, the mouse looked for, the mode texts centred, the program-wide key
// aliases installed, and the mouse cursor off.
void StartUpConsole(Console& console);

// What a click asks of the procedure it was made in. Each engine acts on it in one
// place; the translation itself reads only the screen and the click.
struct ClickAction {
  enum class Kind : uint8_t {
    kNothing,      // nothing more: the procedure reads its next key or click
    kKey,          // act on `key` as if it had been pressed
    kType,         // `key` goes into the keyboard as if typed (the aliases apply)
    kLeave,        // leave the procedure; `key` is what it leaves by (Esc, or none)
    kHelp,         // show the help, then read on
    kSelectField,  // a form selects field `field`
    kClearField,   // a form's current field was clicked: it is cleared, then Enter
    kSetButton,    // a table's clicked button takes `key` as its action
  };
  Kind kind = Kind::kNothing;
  KeyCode key = key::kNone;
  int field = 0;

  static ClickAction Nothing() { return {}; }
  static ClickAction Key(KeyCode k) { return {Kind::kKey, k, 0}; }
  static ClickAction Type(KeyCode k) { return {Kind::kType, k, 0}; }
  static ClickAction Leave(KeyCode by) { return {Kind::kLeave, by, 0}; }
  static ClickAction Help() { return {Kind::kHelp, key::kNone, 0}; }
  static ClickAction SelectField(int n) { return {Kind::kSelectField, key::kNone, n}; }
  static ClickAction ClearField() { return {Kind::kClearField, key::kNone, 0}; }
  static ClickAction SetButton(KeyCode action) { return {Kind::kSetButton, action, 0}; }
  bool operator==(const ClickAction&) const = default;
};

// A click in a form, whatever its button: the word under it on `screen`, read with
// ReadClickedWord against the form words. Two-word entries ("TAG ALL") are tried
// first, then arrows and words between arrows, then the whole blank-delimited word,
// then the piece of it under the click ("F1=Help" -> "F1" or "HELP"). Save words give
// Ctrl-Enter (the save pass), or Enter when the form is `deleting` (it confirms); leave
// words leave by Esc; help words show help. A click on no word of the list selects the
// field of `form` under it (may be null), or, on the current field, clears it and gives
// Enter; elsewhere a function-key label acts (FunctionKeyLabelAction), else nothing.
ClickAction FormClickAction(const Screen& screen, const Click& click, const FormClicks* form,
                            bool deleting);
// A left click in a table outside its rows: a blank inside the `list` area is Enter;
// otherwise the word is read as in a form, against the table words (leave words leave
// without a key), then a function-key label, else nothing.
ClickAction TableClickAction(const Screen& screen, const Click& click,
                             std::optional<Area> list = std::nullopt);
// A right or middle click in a table outside its list. A button word ("ADD", "TAG",
// "EXIT", ...) gives the button that action (kSetButton); a right click on any other
// place while the right button's action is leave leaves, while it is help types F1;
// otherwise nothing.
ClickAction TableButtonAction(const Screen& screen, const Click& click, KeyCode button_action);
// The function-key label "F1".."F10" (any letter case): F1 shows help, F2..F10 are
// typed, so that the aliases apply. Nullopt when `word` is no such label.
std::optional<ClickAction> FunctionKeyLabelAction(std::string_view word);

// The message window: 5 rows by 68 columns, the text centred in 64 on its second row,
// "Press any key to continue" below; waits for one key or click and closes. A text
// longer than 64 characters is wrapped at blanks onto as many rows as it needs, the
// window growing downwards by one row for each. A key stays the last key code; what
// ended the wait is returned.
Event ShowMessage(Console& console, std::string_view text);
inline constexpr Area kMessageRect{11, 7, 15, 74};
inline constexpr uint8_t kMessageAttr = 0x1F;  // white on blue

// One item of a menu.
struct MenuItem {
  char hot = 0;          // the hot letter or digit (compared without regard to case)
  int row = 1, col = 1;  // screen position
  int width = 30;        // width of the bar
  uint8_t colour = 30;
  std::string text;  // as shown, e.g. "1-Set date"
  // The cells of the bar: what the item draws over and a click on it takes.
  Area bar() const { return Area::Sized(row, col, 1, width); }
  // Choosing it leaves the menu instead of running anything (a "Q-Quit" item).
  bool leaves = false;
};

// Draws every item in its own colour, the first occurrence of its hot letter in the
// hot-letter colour (Globals::HotLetterColour).
void DrawMenu(Console& console, std::span<const MenuItem> items);
// Draws one item in `colour` over its whole width; the hot letter keeps the
// hot-letter foreground on that background.
void DrawMenuItem(Console& console, const MenuItem& item, uint8_t colour);
void SetHotLetterColour(Console& console, uint8_t colour);

// Whether Shift was held when the terminal last reported a key or a click.
bool LeftShiftHeld(const Console& console);
bool RightShiftHeld(const Console& console);

}  // namespace qp::ui
