// The SHA-256 of bytes as 64 lowercase hexadecimal digits: a file is served only when it still
// matches the digest its record holds.
#pragma once

#include <string>

// Empty when the digest could not be made.
std::string Sha256Hex(const std::string& bytes);
