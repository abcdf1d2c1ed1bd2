// Fuzz target: an archive named on the command line, a folder or a server's URI, and the form
// every message and listing shows of it. No secret the input carries may show: libpq's own
// reading of the text (PQconninfoParse, as a URI or a key/value string) says which settings it
// holds, and every setting libpq marks as secret (a password, a key's passphrase) must be gone
// from the shown form, read by libpq again. A folder is shown as given, so a text that libpq
// reads as several settings with a secret among them must not be taken for a folder.
#include <libpq-fe.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "tests/fuzz/fuzz_check.h"
#include "vandesk/command/archive_location.h"
#include "vandesk/postgres/postgres_uri.h"

namespace {

// The secret settings libpq reads from `text`, by name; false when libpq cannot read it.
bool SecretsOf(const std::string& text, std::map<std::string, std::string>& secrets) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(text.c_str(), &error);
  PQfreemem(error);
  if (options == nullptr) return false;
  for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
    if (option->dispchar != nullptr && std::strchr(option->dispchar, '*') != nullptr &&
        option->val != nullptr && option->val[0] != '\0') {
      secrets[option->keyword] = option->val;
    }
  }
  PQconninfoFree(options);
  return true;
}

void Leak(const std::string& text, const std::string& shown, const std::string& keyword) {
  std::fprintf(stderr, "secret %s of the archive shown: \"%s\" shown as \"%s\"\n", keyword.c_str(),
               text.c_str(), shown.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data),
                         strnlen(reinterpret_cast<const char*>(data), size));
  ArchiveLocation location{};
  std::string why;
  if (!ReadArchiveLocation(text, location, why)) {
    FUZZ_CHECK(!why.empty() && why.find('\n') == std::string::npos);
    return 0;
  }
  FUZZ_CHECK(location.text == text);
  FUZZ_CHECK((location.kind == ARCHIVE_SERVER) == IsPostgresUri(text));
  std::map<std::string, std::string> secrets;
  if (!SecretsOf(text, secrets) || secrets.empty()) return 0;
  if (location.kind == ARCHIVE_DIRECTORY) {
    // A folder named like one setting ("password=x") is a folder; a string of settings is not.
    if (text.find_first_of(" \t\n\r\f\v") != std::string::npos)
      Leak(text, text, secrets.begin()->first);
    return 0;
  }
  // The shown form read by libpq again; one it cannot read is not judged (a text search for
  // the secret would find it made of the text around the mask).
  const std::string shown = MaskPassword(text);
  std::map<std::string, std::string> left;
  if (!SecretsOf(shown, left)) return 0;
  for (const auto& [keyword, value] : left) {
    // A secret that is itself the mask shows nothing when the mask is shown.
    if (secrets.count(keyword) != 0 && value == secrets[keyword] && value != "***") {
      Leak(text, shown, keyword);
    }
  }
  return 0;
}
