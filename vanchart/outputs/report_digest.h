// The SHA-256 of a report's bytes, which the printed report and the JSON carry so that a page
// can be tied to the downloaded file. The digest comes from OpenSSL's EVP interface.
#pragma once

#include <string>
#include <string_view>

// 64 lower-case hexadecimal digits; false when the library cannot give the digest.
bool Sha256Hex(std::string_view bytes, std::string& hex);
