// The archive's options from what a command asks for.
#include "vandesk/command/archive_opening.h"

// Turns the use into the store's options, at most one of the three flags being set.
// ARCHIVE_TO_CHANGE sets none, so the archive is opened for writing but not created.
bool OpenArchiveAt(const ArchiveLocation& location, ArchiveUse use, Archive& archive,
                   std::string& why, int32_t busyTimeoutMs) {
  ArchiveOptions options;
  options.create = use == ARCHIVE_TO_WRITE;
  options.readOnly = use == ARCHIVE_TO_READ;
  options.readWhenUnwritable = use == ARCHIVE_TO_CHECK;
  options.busyTimeoutMs = busyTimeoutMs;
  ArchiveMessage message{};
  if (OpenArchive(location.text.c_str(), options, archive, message) != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  return true;
}
