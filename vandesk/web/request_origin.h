// Where a changing request comes from: its Origin header, or failing that its Referer, must be
// the server's own origin, so that a form on another site (or another port of this machine)
// cannot post to it with the browser's cookie.
#pragma once

#include <string>

// "http://127.0.0.1:8080", "https://desk.example.org": a scheme, a host and a port if any,
// without a path.
struct OwnOrigin {
  std::string scheme = "http";  // "https" with TLS or behind a TLS proxy
  std::string authority;        // host[:port] as the browser writes it in Host and Origin
  std::string Text() const { return scheme + "://" + authority; }
};

// The origin of "https://host[:port]" (a trailing slash allowed, nothing after it); false with
// a one-line reason for anything else.
bool ParseOrigin(const std::string& text, OwnOrigin& origin, std::string& why);

// True when `originHeader` is the server's origin, or, with no Origin header at all, when
// `refererHeader` is an address on it. A request with neither is refused: browsers send one of
// them with every POST.
bool FromOwnOrigin(const OwnOrigin& own, const std::string& originHeader, bool hasOrigin,
                   const std::string& refererHeader);
