// Parsing of ADDRESS:PORT through inet_pton, so that only address literals pass.
#include "vandesk/web/listen_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace {

// Turns a listen option or a Host header into checked parts and judges whether the address is
// loopback. ParseListenAddress runs SplitHostPort, ParsePort and ClassifyHost in that order and
// stops at the first failure with a message for that step. IsLoopbackHost uses the last two but
// splits the text itself, because there the port may be left out.
bool ParsePort(const std::string& text, std::uint16_t& port) {
  // Five digits at most keep the sum at or below 99999, so it cannot overflow before the range
  // check; "00080" reads as 80.
  if (text.empty() || text.size() > 5) return false;
  std::uint32_t value = 0;
  for (char digit : text) {
    if (digit < '0' || digit > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(digit - '0');
  }
  if (value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

// Classifies an address literal; false when `host` is no IPv4 or IPv6 literal.
bool ClassifyHost(const std::string& host, bool ipv6, bool& loopback) {
  if (ipv6) {
    in6_addr address{};
    if (inet_pton(AF_INET6, host.c_str(), &address) != 1) return false;
    loopback = std::memcmp(&address, &in6addr_loopback, sizeof address) == 0;
    return true;
  }
  in_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) != 1) return false;
  loopback = (ntohl(address.s_addr) >> 24) == 127;
  return true;
}

// Splits "host:port" or "[v6]:port"; false when the shape is wrong.
bool SplitHostPort(const std::string& text, std::string& host, std::string& port, bool& ipv6) {
  ipv6 = !text.empty() && text[0] == '[';
  if (ipv6) {
    const std::size_t close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      return false;
    }
    // For "[::1]:8080" close is 4, which gives host "::1" without its brackets and port "8080".
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
    return true;
  }
  const std::size_t colon = text.rfind(':');
  // A second colon is refused: in a bare "::1:8080" nothing marks where the address ends.
  if (colon == std::string::npos || text.find(':') != colon) return false;
  host = text.substr(0, colon);
  port = text.substr(colon + 1);
  return true;
}

}  // namespace

std::string ListenAddress::Authority() const {
  const std::string shown = ipv6 ? "[" + host + "]" : host;
  return shown + ":" + std::to_string(port);
}

// Port and loopback are written before the later checks finish, so `address` is meaningful only
// when true is returned.
bool ParseListenAddress(const std::string& text, ListenAddress& address, std::string& error) {
  std::string host;
  std::string port;
  bool ipv6 = false;
  if (!SplitHostPort(text, host, port, ipv6)) {
    error = "--listen wants ADDRESS:PORT or [IPV6]:PORT, not '" + text + "'";
    return false;
  }
  if (!ParsePort(port, address.port)) {
    error = "--listen: '" + port + "' is no port (0 to 65535)";
    return false;
  }
  // Replaced before classification, so that address.host ends up holding a literal.
  if (!ipv6 && host == "localhost") host = "127.0.0.1";
  if (!ClassifyHost(host, ipv6, address.loopback)) {
    error = "--listen: '" + host +
            "' is no IP address (names other than localhost are not "
            "looked up)";
    return false;
  }
  address.host = host;
  address.ipv6 = ipv6;
  return true;
}

bool IsLoopbackHost(const std::string& hostHeader) {
  std::string host = hostHeader;
  if (!host.empty() && host[0] == '[') {
    const std::size_t close = host.find(']');
    if (close == std::string::npos) return false;
    const std::string rest = host.substr(close + 1);
    std::uint16_t port = 0;
    // After the bracket comes either nothing or a colon and a valid port; the number itself is
    // dropped.
    if (!rest.empty() && (rest[0] != ':' || !ParsePort(rest.substr(1), port))) return false;
    bool loopback = false;
    return ClassifyHost(host.substr(1, close - 1), true, loopback) && loopback;
  }
  const std::size_t colon = host.find(':');
  if (colon != std::string::npos) {
    std::uint16_t port = 0;
    if (!ParsePort(host.substr(colon + 1), port)) return false;
    host.resize(colon);
  }
  if (host == "localhost") return true;
  bool loopback = false;
  return ClassifyHost(host, false, loopback) && loopback;
}
