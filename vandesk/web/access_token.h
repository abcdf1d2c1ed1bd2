// The token that guards a server listening beyond loopback: read from its file, compared in
// constant time, carried by a request in an Authorization header or in the cookie that a
// one-time sign-in link sets.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "vandesk/base/hex_text.h"

inline constexpr std::size_t TOKEN_MIN_LENGTH = 16;
inline constexpr const char* SESSION_COOKIE = "vandesk_session";

// The token in `path`: its first line, without surrounding blanks. Refused when the file is
// missing, readable by group or others, longer than 4 KiB, or the token shorter than
// TOKEN_MIN_LENGTH. False with a one-line reason in `error`.
bool ReadTokenFile(const std::string& path, std::string& token, std::string& error);

// True when the two texts are equal; the time taken depends on their lengths only (OpenSSL's
// CRYPTO_memcmp).
bool SameSecret(const std::string& given, const std::string& expected);

// The value of cookie `name` in a Cookie header, empty when it is not there.
std::string CookieValue(const std::string& cookieHeader, const std::string& name);

// The token of "Bearer TOKEN", empty for any other Authorization header.
std::string BearerToken(const std::string& authorization);

// What a request must show. A server on loopback needs nothing; beyond it, the token or the
// session cookie, which only the one-time sign-in code hands out.
class AccessGate {
 public:
  // Open: every request passes.
  AccessGate() = default;
  // Guarded by `token`; the session secret and sign-in code are drawn here. False from ok()
  // when the kernel gave no random bytes.
  explicit AccessGate(std::string token);

  bool Guarded() const { return guarded_; }
  bool Ok() const { return !guarded_ || (!session_.empty() && !signInCode_.empty()); }
  const std::string& SignInCode() const { return signInCode_; }
  const std::string& Session() const { return session_; }

  // True when a request with these headers may read the archive.
  bool Admits(const std::string& authorization, const std::string& cookieHeader) const;

  // True once, for the first request that shows the sign-in code.
  bool RedeemSignInCode(const std::string& code);

 private:
  bool guarded_ = false;
  std::string token_;
  std::string session_;
  std::string signInCode_;
  std::atomic<bool> redeemed_{false};
};
