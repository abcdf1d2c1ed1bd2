// Hexadecimal text from bytes, from the system's randomness and from OpenSSL's SHA-256.
#include "vandesk/base/hex_text.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <vector>

// Turns bytes into text, two digits a byte with the high half first. The random and digest
// functions fill a byte buffer and hand it to WriteHex, which does not check the room in `text`.
void WriteHex(const unsigned char* bytes, std::size_t size, char* text) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  for (std::size_t i = 0; i < size; ++i) {
    text[2 * i] = DIGITS[bytes[i] >> 4];
    text[2 * i + 1] = DIGITS[bytes[i] & 0x0F];
  }
  text[2 * size] = '\0';
}

bool RandomHex(std::size_t size, char* text) {
  std::vector<unsigned char> bytes(size);
  std::size_t filled = 0;
  // getrandom may give fewer bytes than asked, so the loop asks for the rest.
  while (filled < size) {
    const ssize_t got = getrandom(bytes.data() + filled, size - filled, 0);
    if (got <= 0) return false;
    filled += static_cast<std::size_t>(got);
  }
  WriteHex(bytes.data(), size, text);
  return true;
}

std::string RandomHex(std::size_t size) {
  // The extra character is room for WriteHex's NUL; the resize drops it from the length.
  std::string hex(2 * size + 1, '\0');
  if (!RandomHex(size, hex.data())) return "";
  hex.resize(2 * size);
  return hex;
}

bool Sha256Hex(std::string_view bytes, char (&text)[SHA256_HEX_SIZE]) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The length test keeps WriteHex inside `text`: 32 bytes make 64 digits and a NUL.
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1 ||
      2 * length + 1 != SHA256_HEX_SIZE) {
    return false;
  }
  WriteHex(digest, length, text);
  return true;
}
