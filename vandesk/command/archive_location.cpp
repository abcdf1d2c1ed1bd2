// Telling a directory from a server's URI.
#include "vandesk/command/archive_location.h"

namespace {

constexpr const char* SERVER_SCHEMES[] = {"postgresql://", "postgres://"};

}  // namespace

bool ReadArchiveLocation(const std::string& text, ArchiveLocation& location, std::string& why) {
  if (text.empty()) {
    why = "the archive's name is empty";
    return false;
  }
  location.kind = ARCHIVE_DIRECTORY;
  for (const char* scheme : SERVER_SCHEMES) {
    if (text.rfind(scheme, 0) == 0) location.kind = ARCHIVE_SERVER;
  }
  location.text = text;
  return true;
}
