#pragma once
// The master password's stored form: a salted, slow one-way hash (Argon2id), so the
// password itself is never written anywhere. A value stored by an older installation
// in plain text is still recognised and compared as text.

#include <optional>
#include <string>
#include <string_view>

namespace qp::platform {

// The longest stored form HashPassword produces (fits the password record's field).
inline constexpr size_t kStoredPasswordMax = 128;

// Hashes `password` (trailing blanks do not count) with a fresh random salt.
// Returns nothing when the hashing library cannot run (out of memory).
std::optional<std::string> HashPassword(std::string_view password);

// True when `stored` is a hash made by HashPassword (as opposed to plain text).
bool IsHashedPassword(std::string_view stored);

// Compares what the user typed with the stored form. Trailing blanks of both are
// ignored. A blank stored value (no password set) matches only a blank entry.
bool PasswordMatches(std::string_view stored, std::string_view typed);

}  // namespace qp::platform
