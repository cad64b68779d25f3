#pragma once
// Keyboard services: the type-ahead buffer, key aliases (one key acting as another)
// and the last key code. Keys go into the buffer as typed; aliases are applied when
// a key is taken out, so a key put in by Press is translated exactly like a typed one.

#include <cstddef>
#include <deque>
#include <map>

#include "ui/keys.h"

namespace qp::ui {

// A set of key aliases, as a value: SaveAliases hands one out, RestoreAliases puts it back.
class KeyAliases {
 public:
  // `from` acts as `to` from now on (replacing any earlier alias of `from`).
  // An alias of a key to itself removes the alias.
  void Set(KeyCode from, KeyCode to);
  void Remove(KeyCode from) { map_.erase(from); }
  void Clear() { map_.clear(); }
  // The key `k` acts as. One step only: aliases are not chained.
  KeyCode Apply(KeyCode k) const;
  bool empty() const { return map_.empty(); }
  std::size_t size() const { return map_.size(); }
  bool operator==(const KeyAliases&) const = default;

  // The set installed at start-up: F1 -> help, F2 -> Ctrl-Enter, F7 -> Ctrl-Esc,
  // F9 -> Ctrl-Home, F10 -> Ctrl-End, Shift-Enter -> Enter, Ctrl-Space -> 255.
  static KeyAliases ProgramDefaults();

 private:
  std::map<KeyCode, KeyCode> map_;
};

class Keyboard {
 public:
  // Holds at most this many waiting keys; further keys are dropped.
  static constexpr std::size_t kCapacity = 64;

  // Puts the keystroke of `k` into the buffer as if typed (before aliases): what the
  // terminal reports and what a procedure presses. Returns false when the buffer is
  // full or `k` is 0.
  bool Press(KeyCode k);

  // Whether a key is waiting; never waits.
  bool HasKey() const { return !buffer_.empty(); }
  std::size_t Waiting() const { return buffer_.size(); }
  // Takes the next key, applies the aliases and records it as the last key code.
  // Returns 0 (and changes nothing) when the buffer is empty.
  KeyCode Take();
  // The next key as it will be taken (aliases applied), without taking it; 0 if none.
  KeyCode Peek() const;
  void Flush() { buffer_.clear(); }

  // Aliases in force.
  void SetAlias(KeyCode from, KeyCode to) { aliases_.Set(from, to); }
  void RemoveAlias(KeyCode from) { aliases_.Remove(from); }
  const KeyAliases& Aliases() const { return aliases_; }
  KeyAliases SaveAliases() const { return aliases_; }
  void RestoreAliases(const KeyAliases& saved) { aliases_ = saved; }

  // The last key code: the key that ended the current input. SetLastKey sets it as if
  // that key had been pressed; SetLastKey(0) clears it.
  KeyCode LastKey() const { return last_; }
  void SetLastKey(KeyCode k) { last_ = k; }

 private:
  std::deque<KeyCode> buffer_;
  KeyAliases aliases_;
  KeyCode last_ = 0;
};

// Saves the aliases in force and puts them back when it goes out of scope: what
// every table, form and menu does on entry and exit, on every way out.
class AliasScope {
 public:
  explicit AliasScope(Keyboard& keyboard) : keyboard_(keyboard), saved_(keyboard.SaveAliases()) {}
  ~AliasScope() { keyboard_.RestoreAliases(saved_); }
  AliasScope(const AliasScope&) = delete;
  AliasScope& operator=(const AliasScope&) = delete;
  const KeyAliases& saved() const { return saved_; }

 private:
  Keyboard& keyboard_;
  KeyAliases saved_;
};

}  // namespace qp::ui
