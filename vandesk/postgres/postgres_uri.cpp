// The two schemes libpq takes as a URI, and where a URI or a key/value string may hold a secret:
// between a URI's user part's first ':' and the last '@', and as the value of every setting
// libpq keeps secret (its name percent-decoded in a URI, as libpq decodes it).
#include "vandesk/postgres/postgres_uri.h"

#include <algorithm>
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

// A hidden span, and whether it holds the password libpq signs in with (rather than another
// secret, such as the passphrase of a client key).
struct Secret {
  Span span;
  bool signInPassword;
};

// The settings libpq keeps secret: shown masked in its own listings of a connection's options.
constexpr std::string_view SECRET_KEYWORDS[] = {"password", "sslpassword", "oauth_client_secret"};

bool IsSecretKeyword(std::string_view keyword) {
  for (std::string_view secret : SECRET_KEYWORDS) {
    if (keyword == secret) return true;
  }
  return false;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The secrets of a URI's user part and its parameters. The user part's password runs to the
// last '@', not the first, so that one holding a bare '@', '/' or '?' is hidden whole. A
// parameter is looked for after every '?' and '&' past the scheme, wherever libpq may take the
// user part or the path to end, and its value runs to the next '&': a '?' or '@' in the user
// part or in a value hides no parameter from the mask.
void UriSecrets(std::string_view uri, std::size_t start, std::vector<Secret>& secrets) {
  const std::size_t at = uri.rfind('@');
  if (at != std::string_view::npos && at >= start) {
    const std::size_t colon = uri.find(':', start);
    if (colon != std::string_view::npos && colon < at) secrets.push_back({{colon + 1, at}, true});
  }
  for (std::size_t mark = uri.find_first_of("?&", start); mark != std::string_view::npos;
       mark = uri.find_first_of("?&", mark + 1)) {
    const std::size_t begin = mark + 1;
    std::size_t end = uri.find('&', begin);
    if (end == std::string_view::npos) end = uri.size();
    const std::size_t equals = uri.find('=', begin);
    if (equals >= end) continue;
    const std::string keyword = PercentDecoded(uri.substr(begin, equals - begin));
    if (IsSecretKeyword(keyword)) secrets.push_back({{equals + 1, end}, keyword == "password"});
  }
}

// The secrets of a key/value string as libpq reads one: `keyword = value` pairs apart by
// white space, a value either bare (a backslash keeps the next character) or in single quotes
// (a backslash keeps the next character, a quote ends it).
void KeyValueSecrets(std::string_view text, std::vector<Secret>& secrets) {
  std::size_t i = 0;
  const auto skipSpace = [&] {
    while (i < text.size() && IsSpace(text[i]))
      ++i;
  };
  while (skipSpace(), i < text.size()) {
    const std::size_t keyStart = i;
    while (i < text.size() && text[i] != '=' && !IsSpace(text[i]))
      ++i;
    const std::string_view keyword = text.substr(keyStart, i - keyStart);
    skipSpace();
    if (i >= text.size() || text[i] != '=') return;  // libpq refuses it; nothing to show
    ++i;
    skipSpace();
    const std::size_t valueStart = i;
    const bool quoted = i < text.size() && text[i] == '\'';
    if (quoted) ++i;
    while (i < text.size() && (quoted ? text[i] != '\'' : !IsSpace(text[i]))) {
      if (text[i] == '\\' && i + 1 < text.size()) ++i;
      ++i;
    }
    if (quoted && i < text.size()) ++i;
    if (IsSecretKeyword(keyword)) secrets.push_back({{valueStart, i}, keyword == "password"});
  }
}

// Where the secrets are, in order and never overlapping (overlapping ones are joined).
std::vector<Secret> SecretSpans(std::string_view text) {
  std::vector<Secret> secrets;
  const std::size_t start = SchemeLength(text);
  if (start != 0) {
    UriSecrets(text, start, secrets);
  } else if (LooksLikeKeyValueString(text)) {
    KeyValueSecrets(text, secrets);
  }
  std::sort(secrets.begin(), secrets.end(),
            [](const Secret& a, const Secret& b) { return a.span.first < b.span.first; });
  std::vector<Secret> joined;
  for (const Secret& secret : secrets) {
    if (!joined.empty() && secret.span.first <= joined.back().span.second) {
      Secret& last = joined.back();
      last.span.second = std::max(last.span.second, secret.span.second);
      last.signInPassword = last.signInPassword || secret.signInPassword;
    } else {
      joined.push_back(secret);
    }
  }
  return joined;
}

}  // namespace

bool IsPostgresUri(std::string_view archive) {
  return SchemeLength(archive) != 0;
}

bool LooksLikeKeyValueString(std::string_view text) {
  if (SchemeLength(text) != 0 || text.find('=') == std::string_view::npos) return false;
  for (char c : text) {
    if (IsSpace(c)) return true;
  }
  return false;
}

std::string MaskPassword(std::string_view uri) {
  std::string masked;
  std::size_t copied = 0;
  for (const Secret& secret : SecretSpans(uri)) {
    const auto& [first, last] = secret.span;
    masked += uri.substr(copied, first - copied);
    masked += MASK;
    copied = last;
  }
  masked += uri.substr(copied);
  return masked;
}

std::vector<std::string> UriPasswords(std::string_view uri) {
  std::vector<std::string> passwords;
  if (SchemeLength(uri) == 0) return passwords;
  for (const Secret& secret : SecretSpans(uri)) {
    if (!secret.signInPassword) continue;
    const auto& [first, last] = secret.span;
    passwords.push_back(PercentDecoded(uri.substr(first, last - first)));
  }
  return passwords;
}
