// The time-stamping authority's URL taken apart for the HTTP client: only http:// and https://,
// a host, an optional port and a path; nothing in it may carry a secret or leave the line.
#pragma once

#include <string>
#include <string_view>

#include "vandesk/anchor/anchor_result.h"

struct AuthorityUrl {
  bool https = false;
  std::string host;        // a name, an IPv4 address, or an IPv6 address without its brackets
  int port = 0;            // 80 or 443 when the URL names none
  std::string path = "/";  // from the first '/' after the host on, query included
};

// Reads `text` into `url`; ANCHOR_BAD_URL with `why` for any other scheme, a user name or
// password in it, no host, a port outside 1-65535, or a space or control character anywhere.
AnchorResult ParseAuthorityUrl(std::string_view text, AuthorityUrl& url, std::string& why);
