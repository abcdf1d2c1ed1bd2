// Token file, random secrets and constant-time comparison.
#include "vandesk/web/access_token.h"

#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vandesk/base/hex_text.h"
#include "vandesk/base/regular_file.h"

namespace {

constexpr std::size_t TOKEN_FILE_MAX = 4096;

std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  // Text that is empty or all blanks stops here, so the search from the end below finds a
  // character. For "  ab\n" first is 2 and the last kept index is 3, and 3 - 2 + 1 takes two
  // characters.
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The file's bytes, at most TOKEN_FILE_MAX; false with the reason.
bool ReadSmallFile(int fd, std::string& text, std::string& error) {
  // The one byte beyond the limit tells a file of exactly 4096 bytes, which passes, from a longer
  // one, which fills all 4097. The loop goes on because read() may give less than it was asked
  // for.
  char buffer[TOKEN_FILE_MAX + 1];
  std::size_t total = 0;
  while (total < sizeof buffer) {
    const ssize_t got = read(fd, buffer + total, sizeof buffer - total);
    if (got < 0) {
      error = "cannot be read";
      return false;
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  if (total > TOKEN_FILE_MAX) {
    error = "is longer than a token file (4 KiB)";
    return false;
  }
  text.assign(buffer, total);
  return true;
}

}  // namespace

bool ReadTokenFile(const std::string& path, std::string& token, std::string& error) {
  std::string why;
  const int fd = OpenRegularFileForReading(path.c_str(), why);
  if (fd < 0) {
    // Only a reason that starts with "is " already reads as a phrase about the file. Any other,
    // such as "x", is worded as "cannot be opened (x)".
    const bool opened = why.rfind("is ", 0) == 0;
    error = "--token-file " + path + ": " + (opened ? why : "cannot be opened (" + why + ")");
    return false;
  }
  struct stat facts {};
  std::string text;
  bool read = false;
  // The facts come from the open descriptor, not the path, so the mode checked is that of the very
  // file read below. Any group or other bit refuses it: 0640 fails, 0600 and 0400 pass.
  if (fstat(fd, &facts) != 0) {
    why = "cannot be read";
  } else if ((facts.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    why = "may be read by others (chmod 600 it)";
  } else {
    read = ReadSmallFile(fd, text, why);
  }
  close(fd);
  if (!read) {
    error = "--token-file " + path + ": " + why;
    return false;
  }
  // Without a newline find() gives npos and the whole text is the line. `token` is set before its
  // length is checked, so it counts only when true is returned.
  token = Trimmed(text.substr(0, text.find('\n')));
  if (token.size() < TOKEN_MIN_LENGTH) {
    error = "--token-file " + path + ": the token is shorter than " +
            std::to_string(TOKEN_MIN_LENGTH) + " characters";
    return false;
  }
  return true;
}

bool SameSecret(const std::string& given, const std::string& expected) {
  if (expected.empty() || given.size() != expected.size()) return false;
  return CRYPTO_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

// The first cookie of that name wins, and the name must match whole. A pair is split at its first
// '=', so looking for b in "a=1; b=x=y" gives "x=y".
std::string CookieValue(const std::string& cookieHeader, const std::string& name) {
  std::size_t at = 0;
  while (at < cookieHeader.size()) {
    std::size_t end = cookieHeader.find(';', at);
    if (end == std::string::npos) end = cookieHeader.size();
    const std::string pair = Trimmed(cookieHeader.substr(at, end - at));
    const std::size_t equals = pair.find('=');
    if (equals != std::string::npos && pair.substr(0, equals) == name) {
      return pair.substr(equals + 1);
    }
    at = end + 1;
  }
  return "";
}

// "Bearer " followed by blanks alone also gives "", which Admits() takes as no token at all and
// goes on to the cookie.
std::string BearerToken(const std::string& authorization) {
  const std::string scheme = "Bearer ";
  if (authorization.compare(0, scheme.size(), scheme) != 0) return "";
  return Trimmed(authorization.substr(scheme.size()));
}

AccessGate::AccessGate(std::string token)
    : guarded_(true),
      token_(std::move(token)),
      session_(RandomHex(32)),
      signInCode_(RandomHex(16)) {}

bool AccessGate::Admits(const std::string& authorization, const std::string& cookieHeader) const {
  if (!guarded_) return true;
  const std::string bearer = BearerToken(authorization);
  // A token that was sent decides alone: a wrong one is refused even when the cookie beside it is
  // right.
  if (!bearer.empty()) return SameSecret(bearer, token_);
  const std::string cookie = CookieValue(cookieHeader, SESSION_COOKIE);
  return !cookie.empty() && SameSecret(cookie, session_);
}

bool AccessGate::RedeemSignInCode(const std::string& code) {
  if (!guarded_ || !SameSecret(code, signInCode_)) return false;
  bool expected = false;
  // The exchange lets exactly one of several requests arriving together turn false into true. A
  // wrong code returned above, so it does not use up the link.
  return redeemed_.compare_exchange_strong(expected, true);
}
