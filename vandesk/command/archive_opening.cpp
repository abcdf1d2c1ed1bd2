// The archive's options from what a command asks for.
#include "vandesk/command/archive_opening.h"

bool OpenArchiveAt(const ArchiveLocation& location, bool create, Archive& archive, std::string& why,
                   int32_t busyTimeoutMs) {
  ArchiveOptions options;
  options.create = create;
  options.busyTimeoutMs = busyTimeoutMs;
  ArchiveMessage message{};
  if (OpenArchive(location.text.c_str(), options, archive, message) != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  return true;
}
