#pragma once
// The shared library procedures of the screens: the idle procedure that turns mouse
// presses into the mouse-click key, the translation of clicked words into keys, the
// message window, menu drawing and the Shift state.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/console.h"
#include "ui/help.h"
#include "ui/screen.h"

namespace qp::ui {

// What a form tells the library about its fields so that a click can select one.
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
  // Copies the current field's screen contents into its variable, then selects `n`.
  virtual void SelectField(int n) = 0;
  // Clears the current field (screen and variable).
  virtual void ClearCurrentField() = 0;
};

// The field of `form` that takes a click at (row, col); 0 when none.
int FieldAtClick(const FormClicks& form, int row, int col);

// The console's part of start-up: the screen cleared in light grey on black with the
// cursor hidden, the mouse looked for, the mode texts centred, the program-wide key
// aliases installed, and MouseClickIdle installed at half a second with the mouse cursor off.
void StartUpConsole(Console& console);

// Idle procedure (install with console.SetIdle(MouseClickIdle, 500)). While a procedure
// waits for input (Globals::WaitingForInput and the console in ReadKey) a mouse press
// puts the mouse-click key 1085 into the keyboard once and is recorded as the last
// button; a right-button press also sets ExitRequested.
void MouseClickIdle(Console& console);

// Which word list a click is read against: a form's or a table's.
enum class ClickMode { kForm, kTable };

// What the procedure passes along with a click.
struct ClickContext {
  FormClicks* form = nullptr;  // form mode: the form's fields (may be null)
  std::optional<Area> list;    // table mode: the list area
  bool deleting = false;       // form mode: the form confirms a deletion (Save is Enter)
};

// Turns the word under the last left-button press into a key, set as the last key
// code with SetLastKey, or into an action on the Globals flags (help shown with
// RestartRequested, ExitRequested), read against the words of `mode`. Returns the
// key set; 0 when the click produced no key, and the last key code is then cleared
// (a function-key label leaves its key waiting in the keyboard instead).
//
// The word is read with ReadClickedWord: two-word entries ("TAG ALL") are tried
// first, then arrows and words between arrows, then the whole blank-delimited word,
// then the piece of it under the click ("F1=Help" -> "F1" or "HELP"). A word found in
// neither table counts as no word: in form mode a click on a field selects it (or,
// on the current field, clears it and gives Enter), elsewhere the function-key
// labels are tried, else RestartRequested.
KeyCode LeftClickKey(Console& console, ClickMode mode, const ClickContext& context = {});
// Right and middle buttons: form mode as LeftClickKey; table mode assigns the button's
// action (Globals::RightAction / MidAction) and clears ExitRequested, which the idle
// procedure sets for every right press. A right click on any other word while the
// right action is leave or help performs it at once: leave keeps ExitRequested set,
// help presses F1. Otherwise the click only sets RestartRequested.
KeyCode RightClickKey(Console& console, ClickMode mode, const ClickContext& context = {});
KeyCode MiddleClickKey(Console& console, ClickMode mode, const ClickContext& context = {});

// A click inside a form's `window`: the field that takes it is selected and
// RestartRequested set. Returns whether a field took the click.
bool SelectClickedField(Console& console, FormClicks& form, const Area& window);

// When the clicked word is a function-key label "F1".."F10": "F1" shows help
// (RestartRequested), "F2".."F10" are pressed into the keyboard so the aliases
// apply. Returns whether the word was such a label.
bool ActOnFunctionKeyLabel(Console& console);
bool ActOnFunctionKeyLabel(Console& console, std::string_view word);

// The message window: 5 rows by 68 columns, the text centred in 64 on its second row,
// "Press any key to continue" below; waits for one key and closes. A text longer than
// 64 characters is wrapped at blanks onto as many rows as it needs, the window growing
// downwards by one row for each. The key stays the last key code; it is also returned.
KeyCode ShowMessage(Console& console, std::string_view text);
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
