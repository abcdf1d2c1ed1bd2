// SHA-256 through OpenSSL's one-shot EVP digest.
#include "vandesk/web/sha256_text.h"

#include <openssl/evp.h>

// Hashes the text in one call, then writes each byte as two digits, high half first, so 0x3f
// becomes "3f"; a failed digest gives an empty text.
std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    return "";
  }
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int at = 0; at < length; ++at) {
    hex += digits[digest[at] >> 4];
    hex += digits[digest[at] & 15];
  }
  return hex;
}
