// SHA-256 through OpenSSL's one-shot EVP digest.
#include "vanchart/outputs/report_digest.h"

#include <openssl/evp.h>

bool Sha256Hex(std::string_view bytes, std::string& hex) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    // `hex` still holds what the caller passed in: it is cleared only once the digest has
    // succeeded.
    return false;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  hex.clear();
  for (unsigned int i = 0; i < length; ++i) {
    // The high four bits go first, so byte 0x0A gives "0a", leading zero kept.
    hex.push_back(kDigits[digest[i] >> 4]);
    hex.push_back(kDigits[digest[i] & 0x0F]);
  }
  return true;
}
