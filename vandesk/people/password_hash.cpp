// Argon2id through libsodium; the library is started once, on first use.
#include "vandesk/people/password_hash.h"

#include <sodium.h>

namespace {

// A hash of a random password thrown away when it was made, with the parameters above: no
// password matches it, and checking one against it costs what checking a known account costs.
constexpr const char UNKNOWN_ACCOUNT_HASH[] =
    "$argon2id$v=19$m=65536,t=2,p=1$Nkg14aQsqKTEZSePuIN16w$"
    "RCkoJg50LGJtczBd9S277CP4awGaAhjgm1xKjdj0Ka8";

bool SodiumReady() {
  static const bool READY = sodium_init() >= 0;
  return READY;
}

}  // namespace

PasswordCheck HashPassword(const Password& password, std::string& hash, std::string& why) {
  if (!SodiumReady()) {
    why = "the password library cannot start";
    return PASSWORD_FAULT;
  }
  char text[crypto_pwhash_STRBYTES] = {};
  if (crypto_pwhash_str_alg(text, password.Bytes(), password.Size(), PASSWORD_HASH_PASSES,
                            PASSWORD_HASH_MEMORY, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    why = "not enough memory to hash the password";
    return PASSWORD_FAULT;
  }
  hash = text;
  return PASSWORD_MATCHES;
}

PasswordCheck VerifyPassword(const std::string& hash, const Password& password) {
  if (!SodiumReady()) return PASSWORD_FAULT;
  if (hash.size() >= crypto_pwhash_STRBYTES) return PASSWORD_WRONG;
  return crypto_pwhash_str_verify(hash.c_str(), password.Bytes(), password.Size()) == 0
             ? PASSWORD_MATCHES
             : PASSWORD_WRONG;
}

PasswordCheck VerifyUnknownAccount(const Password& password) {
  const PasswordCheck check = VerifyPassword(UNKNOWN_ACCOUNT_HASH, password);
  return check == PASSWORD_FAULT ? PASSWORD_FAULT : PASSWORD_WRONG;
}

bool HashNeedsRaising(const std::string& hash) {
  if (!SodiumReady()) return true;
  return crypto_pwhash_argon2id_str_needs_rehash(hash.c_str(), PASSWORD_HASH_PASSES,
                                                 PASSWORD_HASH_MEMORY) != 0;
}

const char* UnknownAccountHash() {
  return UNKNOWN_ACCOUNT_HASH;
}
