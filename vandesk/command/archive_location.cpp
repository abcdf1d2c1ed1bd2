// Telling a directory from a server's URI.
#include "vandesk/command/archive_location.h"

#include "vandesk/postgres/postgres_uri.h"

namespace {

// Sorts an archive's name by its prefix alone, without opening or contacting anything.
constexpr const char* SERVER_SCHEMES[] = {"postgresql://", "postgres://"};

}  // namespace

bool ReadArchiveLocation(const std::string& text, ArchiveLocation& location, std::string& why) {
  if (text.empty()) {
    why = "the archive's name is empty";
    return false;
  }
  // Refused first, because a key/value string begins with neither scheme and would otherwise pass
  // for a directory.
  if (LooksLikeKeyValueString(text)) {
    why =
        "the archive looks like a libpq key/value string (it holds '=' and a space): name a "
        "server as postgresql://USER@HOST/DATABASE, its password in PGPASSWORD or a password "
        "file, or write the folder's name without them";
    return false;
  }
  location.kind = ARCHIVE_DIRECTORY;
  for (const char* scheme : SERVER_SCHEMES) {
    if (text.rfind(scheme, 0) == 0) location.kind = ARCHIVE_SERVER;
  }
  location.text = text;
  return true;
}
