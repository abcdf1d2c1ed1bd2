// The address `serve --listen` is given: parsed, checked, and judged loopback or not. Names are
// not looked up: `localhost` means 127.0.0.1, and any other name is refused, so what the server
// binds to is exactly what the user wrote.
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* DEFAULT_LISTEN = "127.0.0.1:8080";

struct ListenAddress {
  std::string host;  // an address literal to bind: "127.0.0.1", "::1", "0.0.0.0"
  std::uint16_t port = 0;
  bool ipv6 = false;
  bool loopback = false;  // 127.0.0.0/8 or ::1: served without a token

  // host:port as a URL writes it ("[::1]:8080").
  std::string Authority() const;
};

// ADDRESS:PORT, [IPV6]:PORT or localhost:PORT; PORT 0 lets the system choose. False with a
// one-line reason in `error`.
bool ParseListenAddress(const std::string& text, ListenAddress& address, std::string& error);

// True when a request's Host header names this machine's loopback (127.0.0.0/8, [::1],
// localhost, with or without a port): a page served on loopback without a token answers only
// these, so that a name rebound to 127.0.0.1 by another site's DNS reads nothing.
bool IsLoopbackHost(const std::string& hostHeader);
