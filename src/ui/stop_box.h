#pragma once
// The stop box: the window an unexpected file failure is shown in. Titled
// "Program Stop", it shows the error text and "Press Esc to quit program, Enter to
// continue", and waits: Esc, Ctrl-Esc (F7) or Ctrl-Q end the program, Enter or
// Ctrl-Enter (F2) continue; other keys are ignored.

#include <exception>
#include <string_view>

#include "ui/console.h"

namespace qp::ui {

enum class StopChoice { kContinue, kQuit };

// Returns what the user chose; the caller ends the program on kQuit. The window
// is closed again either way.
StopChoice StopBox(Console& console, std::string_view error_text);

// Thrown when the user chooses to end the program in the stop box: it unwinds every
// screen procedure back to the start-up procedure, which ends the run.
class ProgramEndRequested : public std::exception {
 public:
  const char* what() const noexcept override { return "the user chose to end the program"; }
};

// The stop box for screens: returns when the user chooses to continue; throws
// ProgramEndRequested when the user chooses to quit.
void StopBoxOrEnd(Console& console, std::string_view error_text);

inline constexpr char kStopBoxTitle[] = "Program Stop";
inline constexpr char kStopBoxPrompt[] = "Press Esc to quit program, Enter to continue";

}  // namespace qp::ui
