// Origins compared as whole texts, host names without regard to case, as browsers write them.
#include "vandesk/web/request_origin.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool AuthorityCharacter(unsigned char c) {
  return std::isalnum(c) != 0 || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
}

}  // namespace

// On false the scheme may already be written while the authority is not, so use `origin` only
// after true.
bool ParseOrigin(const std::string& text, OwnOrigin& origin, std::string& why) {
  std::string rest;
  if (text.rfind("https://", 0) == 0) {
    origin.scheme = "https";
    rest = text.substr(8);
  } else if (text.rfind("http://", 0) == 0) {
    origin.scheme = "http";
    rest = text.substr(7);
  } else {
    why = "an origin begins with https:// or http://";
    return false;
  }
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  if (rest.empty() || !std::all_of(rest.begin(), rest.end(),
                                   [](unsigned char c) { return AuthorityCharacter(c); })) {
    why = "an origin is a scheme and a host with its port, nothing after them";
    return false;
  }
  origin.authority = Lower(rest);
  return true;
}

bool FromOwnOrigin(const OwnOrigin& own, const std::string& originHeader, bool hasOrigin,
                   const std::string& refererHeader) {
  const std::string expected = own.Text();
  // An Origin header that is present settles it, even when empty; the Referer is not consulted
  // then. `own` must already be in lower case, as only the headers are lowered here.
  if (hasOrigin) return Lower(originHeader) == expected;
  const std::string referer = Lower(refererHeader);
  return referer.size() > expected.size() && referer.compare(0, expected.size(), expected) == 0 &&
         referer[expected.size()] == '/';
}
