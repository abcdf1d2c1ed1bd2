// Set-Cookie values built in one place, so that the attributes never differ between setting
// and clearing.
#include "vandesk/web/session_cookie.h"

namespace {

std::string Attributes(bool secure) {
  std::string attributes = "; Path=/; HttpOnly; SameSite=Strict";
  if (secure) attributes += "; Secure";
  return attributes;
}

}  // namespace

std::string AccountCookie(const std::string& key, bool secure) {
  return std::string(ACCOUNT_COOKIE) + "=" + key + Attributes(secure);
}

std::string ClearedAccountCookie(bool secure) {
  return std::string(ACCOUNT_COOKIE) + "=" + Attributes(secure) + "; Max-Age=0";
}
