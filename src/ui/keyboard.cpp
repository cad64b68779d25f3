/*
 * Keys wait untranslated and aliases apply on the way out, so a changed alias also affects keys
 * already waiting.
 */
#include "ui/keyboard.h"

namespace qp::ui {

void KeyAliases::Set(KeyCode from, KeyCode to) {
  if (from == to) {
    map_.erase(from);
  } else {
    map_[from] = to;
  }
}

KeyCode KeyAliases::Apply(KeyCode k) const {
  auto it = map_.find(k);
  return it == map_.end() ? k : it->second;
}

KeyAliases KeyAliases::ProgramDefaults() {
  KeyAliases a;
  a.Set(key::kF1, key::kHelp);
  a.Set(key::kF2, key::kCtrlEnter);
  a.Set(key::kF7, key::kCtrlEsc);
  a.Set(key::kF9, key::kCtrlHome);
  a.Set(key::kF10, key::kCtrlEnd);
  a.Set(key::kShiftEnter, key::kEnter);
  a.Set(key::kCtrlSpace, 255);
  return a;
}

bool Keyboard::Press(KeyCode k) {
  // Zero is refused because Take and Peek return 0 for an empty buffer.
  if (k == 0 || buffer_.size() >= kCapacity) return false;
  buffer_.push_back(k);
  return true;
}

KeyCode Keyboard::Take() {
  if (buffer_.empty()) return 0;
  const KeyCode k = aliases_.Apply(buffer_.front());
  buffer_.pop_front();
  // Records the translated code: after F2 under the default aliases, LastKey gives kCtrlEnter.
  last_ = k;
  return k;
}

KeyCode Keyboard::Peek() const {
  return buffer_.empty() ? 0 : aliases_.Apply(buffer_.front());
}

}  // namespace qp::ui
