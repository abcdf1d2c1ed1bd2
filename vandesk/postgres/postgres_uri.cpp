// The two schemes libpq takes as a URI, and where a URI may hold a password: between the user
// part's first ':' and the last '@', and as the value of a password parameter (its name
// percent-decoded, as libpq decodes it).
#include "vandesk/postgres/postgres_uri.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view MASK = "***";

// The length of the scheme and "://" at the front of `text`; 0 when it is none of the two.
std::size_t SchemeLength(std::string_view text) {
  for (std::string_view scheme : {"postgresql://", "postgres://"}) {
    if (text.substr(0, scheme.size()) == scheme) return scheme.size();
  }
  return 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `text` with its %XX escapes decoded (a broken escape stays as written).
std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int high = text[i] == '%' && i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
    if (low >= 0) {
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

using Span = std::pair<std::size_t, std::size_t>;  // [first, last) of the text

// Where the passwords are, in order. The user part's runs to the last '@', not the first, so
// that a password holding a bare '@', '/' or '?' is hidden whole; the parameters are looked for
// after it.
std::vector<Span> PasswordSpans(std::string_view uri) {
  std::vector<Span> spans;
  const std::size_t start = SchemeLength(uri);
  if (start == 0) return spans;
  std::size_t rest = start;
  const std::size_t at = uri.rfind('@');
  if (at != std::string_view::npos && at >= start) {
    const std::size_t colon = uri.find(':', start);
    if (colon != std::string_view::npos && colon < at) spans.emplace_back(colon + 1, at);
    rest = at;
  }
  const std::size_t query = uri.find('?', rest);
  if (query == std::string_view::npos) return spans;
  for (std::size_t begin = query + 1; begin <= uri.size();) {
    std::size_t end = uri.find('&', begin);
    if (end == std::string_view::npos) end = uri.size();
    const std::size_t equals = uri.find('=', begin);
    if (equals < end && PercentDecoded(uri.substr(begin, equals - begin)) == "password") {
      spans.emplace_back(equals + 1, end);
    }
    begin = end + 1;
  }
  return spans;
}

}  // namespace

bool IsPostgresUri(std::string_view archive) {
  return SchemeLength(archive) != 0;
}

std::string MaskPassword(std::string_view uri) {
  std::string masked;
  std::size_t copied = 0;
  for (const auto& [first, last] : PasswordSpans(uri)) {
    masked += uri.substr(copied, first - copied);
    masked += MASK;
    copied = last;
  }
  masked += uri.substr(copied);
  return masked;
}

std::vector<std::string> UriPasswords(std::string_view uri) {
  std::vector<std::string> passwords;
  for (const auto& [first, last] : PasswordSpans(uri)) {
    passwords.push_back(PercentDecoded(uri.substr(first, last - first)));
  }
  return passwords;
}
