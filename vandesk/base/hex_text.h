// Bytes written as lower-case hexadecimal text: a SHA-256 digest, or random bytes for a key, a
// session or a temporary name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// 64 digits and the terminating NUL.
inline constexpr std::size_t SHA256_HEX_SIZE = 65;

// Writes `size` bytes as 2 * size digits and a NUL into `text`, which holds 2 * size + 1.
void WriteHex(const unsigned char* bytes, std::size_t size, char* text);

// `size` random bytes from the system as 2 * size digits and a NUL into `text`; false when the
// system gives no randomness.
bool RandomHex(std::size_t size, char* text);

// The same as a string; empty when the system gives no randomness.
std::string RandomHex(std::size_t size);

// The SHA-256 of `bytes` as 64 digits; false when OpenSSL fails.
bool Sha256Hex(std::string_view bytes, char (&text)[SHA256_HEX_SIZE]);
