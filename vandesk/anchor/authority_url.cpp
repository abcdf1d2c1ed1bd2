// Taking an authority's URL apart: the scheme, then the authority part up to the first '/', '?'
// or '#', then the path. A fragment is never sent, so a URL holding one is refused rather than cut.
#include "vandesk/anchor/authority_url.h"

#include <cstddef>

namespace {

constexpr std::string_view HTTP_SCHEME = "http://";
constexpr std::string_view HTTPS_SCHEME = "https://";
constexpr int HTTP_PORT = 80;
constexpr int HTTPS_PORT = 443;
constexpr int LAST_PORT = 65535;

bool HasSpaceOrControl(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return true;
  }
  return false;
}

// The port's digits as a number; 0 when they are none, or outside 1-65535.
int PortNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return 0;
  int port = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    port = port * 10 + (c - '0');
  }
  return port <= LAST_PORT ? port : 0;
}

// Splits "host[:port]" or "[v6]:port" into `url`; false when either part is malformed.
bool ReadHostAndPort(std::string_view authority, AuthorityUrl& url) {
  std::string_view host = authority;
  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(1, close - 1);
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':' || rest.size() == 1) return false;
      port = rest.substr(1);
    }
  } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    if (port.empty()) return false;
  }
  if (host.empty()) return false;
  url.host = std::string(host);
  if (!port.empty()) {
    url.port = PortNumber(port);
    if (url.port == 0) return false;
  }
  return true;
}

AnchorResult BadUrl(std::string& why, std::string_view text, const char* reason) {
  why = "the time-stamping authority's URL " + std::string(text) + " " + reason;
  return ANCHOR_BAD_URL;
}

}  // namespace

AnchorResult ParseAuthorityUrl(std::string_view text, AuthorityUrl& url, std::string& why) {
  url = AuthorityUrl{};
  if (HasSpaceOrControl(text)) {
    why = "the time-stamping authority's URL holds a space or a control character";
    return ANCHOR_BAD_URL;
  }
  std::string_view rest;
  if (text.substr(0, HTTP_SCHEME.size()) == HTTP_SCHEME) {
    rest = text.substr(HTTP_SCHEME.size());
    url.port = HTTP_PORT;
  } else if (text.substr(0, HTTPS_SCHEME.size()) == HTTPS_SCHEME) {
    rest = text.substr(HTTPS_SCHEME.size());
    url.https = true;
    url.port = HTTPS_PORT;
  } else {
    return BadUrl(why, text, "is neither http:// nor https://");
  }
  if (text.find('#') != std::string_view::npos) return BadUrl(why, text, "holds a fragment (#)");
  const std::size_t end = rest.find_first_of("/?");
  const std::string_view authority = rest.substr(0, end);
  if (authority.find('@') != std::string_view::npos) {
    // Said without the URL itself: what stands before the '@' may be a password.
    why = "the time-stamping authority's URL must not hold a user name or password";
    return ANCHOR_BAD_URL;
  }
  if (!ReadHostAndPort(authority, url)) return BadUrl(why, text, "has no valid host and port");
  if (end != std::string_view::npos) {
    url.path = std::string(rest.substr(end));
    if (url.path.front() == '?') url.path.insert(0, "/");
  }
  return ANCHOR_OK;
}
