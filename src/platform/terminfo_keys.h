#pragma once
// Names of the key capabilities in a terminal description (terminfo), with the key
// each one is. The backend looks every name up once at start-up and hands the
// sequences found to the input parser, so keys are known by name whatever numbers a
// given terminal description gives them.

#include <span>

#include "ui/keys.h"

namespace qp::platform {

struct NamedKey {
  const char* name;
  ui::KeyCode key;
  bool shift;  // the key is told with Shift held
};

// kf1-kf60 (plain, Shift, Ctrl, Ctrl-Shift and Alt F-keys), the editing and cursor
// keys with their Shift (kHOM...) and Ctrl (kHOM5...) forms, Shift-Tab, keypad keys.
std::span<const NamedKey> TerminfoKeyNames();

}  // namespace qp::platform
