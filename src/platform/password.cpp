/*
 * Makes and checks stored passwords with libsodium. Both sides lose trailing blanks and NULs
 * first, so padding to a field's width does not matter. The prefix alone decides whether
 * PasswordMatches verifies a hash or compares text.
 */
#include "platform/password.h"

#include <sodium.h>

#include <cstring>

namespace qp::platform {
namespace {

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

bool SodiumReady() {
  // sodium_init returns 1 when already initialised, so calling this before each use is fine; only
  // -1 is a failure.
  return sodium_init() >= 0;
}

constexpr std::string_view kHashPrefix = "$argon2id$";

}  // namespace

std::optional<std::string> HashPassword(std::string_view password) {
  static_assert(crypto_pwhash_STRBYTES <= kStoredPasswordMax);
  if (!SodiumReady()) return std::nullopt;
  std::string_view pw = TrimRight(password);
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, pw.data(), pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    return std::nullopt;
  }
  std::string result(out);
  sodium_memzero(out, sizeof out);
  return result;
}

bool IsHashedPassword(std::string_view stored) {
  return TrimRight(stored).substr(0, kHashPrefix.size()) == kHashPrefix;
}

bool PasswordMatches(std::string_view stored, std::string_view typed) {
  std::string_view s = TrimRight(stored);
  std::string_view t = TrimRight(typed);
  if (!IsHashedPassword(s)) {
    // Plain text from an older installation, or no password at all.
    if (s.size() != t.size()) return false;
    // The lengths are equal here, so one size serves both.
    return s.empty() || sodium_memcmp(s.data(), t.data(), s.size()) == 0;
  }
  if (!SodiumReady()) return false;
  std::string hash(s);  // the verifier wants a terminated string
  // The salt and cost limits are read from the hash string, so changing the limits in HashPassword
  // leaves older hashes verifiable.
  return crypto_pwhash_str_verify(hash.c_str(), t.data(), t.size()) == 0;
}

}  // namespace qp::platform
