#pragma once
// What a procedure reads from the console: a key (the program's aliases applied) or a
// click (a mouse press, where and how it happened). The console hands out one event at
// a time; a procedure that reads only keys leaves a click waiting for the next one that
// reads events.

#include "ui/keys.h"
#include "ui/terminal.h"

namespace qp::ui {

// A mouse press, as the procedures act on it.
struct Click {
  MouseButton button = MouseButton::kLeft;
  int row = 1, col = 1;       // screen position, 1-based
  bool shift = false;         // Shift held at the press
  bool double_click = false;  // the press followed one of the same button within the
                              // double-click time
  bool operator==(const Click&) const = default;
};

class Event {
 public:
  // Nothing: a read that timed out.
  Event() = default;
  static Event Key(KeyCode key) {
    Event e;
    e.key_ = key;
    return e;
  }
  static Event Clicked(const Click& click) {
    Event e;
    e.is_click_ = true;
    e.click_ = click;
    return e;
  }

  bool is_click() const { return is_click_; }
  bool is_key() const { return !is_click_ && key_ != key::kNone; }
  bool none() const { return !is_click_ && key_ == key::kNone; }
  // The key; kNone for a click or nothing.
  KeyCode key() const { return key_; }
  // The click; only when is_click().
  const Click& click() const { return click_; }

 private:
  KeyCode key_ = key::kNone;
  bool is_click_ = false;
  Click click_;
};

}  // namespace qp::ui
