// Passwords kept as Argon2id hashes (libsodium's crypto_pwhash_str): the hash text names its own
// parameters, so a hash made with weaker ones is recognised and raised at its next good sign-in.
// Only hashes are kept; the password itself never leaves the Password that holds it.
#pragma once

#include <cstdint>
#include <string>

#include "vandesk/people/password.h"

// The parameters new hashes are made with: 2 passes over 64 MiB (libsodium's interactive
// level), a fraction of a second a sign-in.
inline constexpr unsigned long long PASSWORD_HASH_PASSES = 2;
inline constexpr std::size_t PASSWORD_HASH_MEMORY = 64u * 1024 * 1024;

enum PasswordCheck : int16_t {
  PASSWORD_MATCHES = 0,
  PASSWORD_WRONG = 1,
  PASSWORD_FAULT = 2,  // no hash could be made or read: the library or memory failed
};

// The hash of `password` with the parameters above, in `hash`; PASSWORD_FAULT with `why` set
// when the library cannot start or has not the memory.
PasswordCheck HashPassword(const Password& password, std::string& hash, std::string& why);

// Whether `password` is the one `hash` was made from. A text that is no hash is PASSWORD_WRONG.
PasswordCheck VerifyPassword(const std::string& hash, const Password& password);

// For a sign-in naming no account: the same work as a check against a known account's hash (one
// made with the parameters above), always PASSWORD_WRONG, so that the time a refusal takes does
// not tell which names exist.
PasswordCheck VerifyUnknownAccount(const Password& password);

// Whether `hash` was made with other parameters than the above (or is no hash), so that it is to
// be made again at the account's next good sign-in.
bool HashNeedsRaising(const std::string& hash);

// The hash an unknown account is checked against (for the tests, which see that its parameters
// are those of a new hash).
const char* UnknownAccountHash();
