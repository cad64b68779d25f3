#pragma once
// How a screen field reaches its variable: a getter and a setter over field values.
// A field may stand for a memory variable (the helpers below) or a record field (the
// data side supplies a pair that reads and writes the file's record buffer, amounts
// stored as dollars included). A field
// without a variable (field 1, the save field, buttons) has an empty binding.
//
// The helpers keep a reference: the variable must outlive the screen that uses it.

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "ui/picture.h"

namespace qp::ui {

struct Binding {
  std::function<Value()> get;
  std::function<void(const Value&)> set;

  bool bound() const { return static_cast<bool>(get); }
  Value Get() const { return get ? get() : Value(std::string()); }
  void Set(const Value& v) const {
    if (set) set(v);
  }
};

// A text variable (text, answer, password, marks). A value of another kind sets "".
inline Binding BindText(std::string& var) {
  return {[&var] { return Value(var); },
          [&var](const Value& v) {
            const auto* s = std::get_if<std::string>(&v);
            var = s ? *s : std::string();
          }};
}

// A whole-number variable of any integer type.
template <typename Int>
requires std::is_integral_v<Int> Binding BindNumber(Int& var) {
  return {[&var] { return Value(static_cast<int64_t>(var)); },
          [&var](const Value& v) {
            const auto* n = std::get_if<int64_t>(&v);
            var = static_cast<Int>(n ? *n : 0);
          }};
}

// An amount kept in whole cents.
inline Binding BindCents(int64_t& var) {
  return {[&var] { return Value(Cents{var}); },
          [&var](const Value& v) {
            const auto* c = std::get_if<Cents>(&v);
            var = c ? c->value : 0;
          }};
}

// A date kept in some other form (a day number): the caller gives both conversions.
template <typename T>
Binding BindDate(T& var, std::function<DateParts(const std::type_identity_t<T>&)> to_parts,
                 std::function<std::type_identity_t<T>(const DateParts&)> from_parts) {
  return {[&var, to_parts] { return Value(to_parts(var)); },
          [&var, from_parts](const Value& v) {
            const auto* d = std::get_if<DateParts>(&v);
            var = from_parts(d ? *d : DateParts{});
          }};
}

}  // namespace qp::ui
