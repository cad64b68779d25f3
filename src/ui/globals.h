#pragma once
// The state the screen procedures share for the whole run: the form message, whether a
// mouse is present, the table buttons' actions, the timing values and the name of the
// running procedure (its help topic). One object, passed by reference.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "ui/keys.h"
#include "ui/record_action.h"

namespace qp::ui {

inline constexpr std::size_t kStatusWidth = 30;

// `text` centred in `width` characters (extra blank on the right when the
// difference is odd); cut to `width` when longer.
std::string CentreIn(std::string_view text, std::size_t width);

// The texts the forms show in their message field for each RecordAction.
struct ModeTexts {
  std::string adding = "Adding a new record";
  std::string editing = "Editing an existing record";
  std::string deleting = "Press ENTER to DELETE";
  std::string duplicate = "This key already exists";
  std::string selecting = "Press ENTER to select";  // never centred

  // Centres all but `selecting` in 30 characters (done once at start-up).
  void CentreForStartUp();
  // The text of a mode; empty for kNone.
  const std::string& ForAction(RecordAction action) const;
};

struct Globals {
  std::string StatusMessage;  // at most 30 characters: use SetStatus
  bool MousePresent = false;

  ModeTexts mode_texts;

  // What a right or middle click on a table row does: a key code the table acts
  // on, or one of the two actions that need no row: kLeave (leave the table) and
  // kHelp. Initially right = leave, middle = help.
  static constexpr KeyCode kLeave = key::kEsc;
  KeyCode RightAction = kLeave;
  KeyCode MidAction = key::kHelp;

  int TypingDelay = 50;      // hundredths of a second: the table locator's pause
  int DoubleClickTime = 20;  // hundredths of a second between two presses
  uint8_t HotLetterColour = 30;

  // The running procedure; its name is the help topic.
  std::string CurrentProcedure = "Global";

  // Puts `text` into StatusMessage, cut to 30 characters.
  void SetStatus(std::string_view text);
};

// Makes `name` the running procedure (its help topic) and puts the caller's name back
// when it goes out of scope.
class ProcedureScope {
 public:
  ProcedureScope(Globals& globals, std::string name)
      : globals_(globals), caller_(std::move(globals.CurrentProcedure)) {
    globals_.CurrentProcedure = std::move(name);
  }
  ~ProcedureScope() { globals_.CurrentProcedure = std::move(caller_); }
  ProcedureScope(const ProcedureScope&) = delete;
  ProcedureScope& operator=(const ProcedureScope&) = delete;
  const std::string& caller() const { return caller_; }

 private:
  Globals& globals_;
  std::string caller_;
};

// True for the button actions that need no row (leave and help).
constexpr bool IsRowlessAction(KeyCode action) {
  return action == Globals::kLeave || action == key::kCtrlEsc || action == key::kHelp;
}

}  // namespace qp::ui
