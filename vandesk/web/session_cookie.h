// The cookie that names a signed-in session: `vandesk_account`, sent to this server only
// (HttpOnly, SameSite=Strict, Path=/), and Secure whenever the browser reaches the server over
// TLS (its own, or a proxy's in front of it). It holds the session's key, never data.
#pragma once

#include <string>

inline constexpr const char* ACCOUNT_COOKIE = "vandesk_account";

// The Set-Cookie value that hands `key` to the browser; a session cookie, ended by the browser
// when it closes and by the server at its idle or age limit.
std::string AccountCookie(const std::string& key, bool secure);

// The Set-Cookie value that makes the browser forget the cookie (at sign-out).
std::string ClearedAccountCookie(bool secure);
