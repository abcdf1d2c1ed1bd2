// Fault messages of the archive.
#include "vandesk/archive/archive_result.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

// Formats a fault's text into the caller's message, cut to fit, and sorts errno values into
// results; no argument may point into that same message, which is being overwritten.
ArchiveResult ArchiveFault(ArchiveMessage& message, ArchiveResult result, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message.text, sizeof message.text, format, arguments);
  va_end(arguments);
  return result;
}

ArchiveResult ResultOfErrno(int error) {
  switch (error) {
    case ENOSPC:
    // A used-up disk quota counts as a full disk.
    case EDQUOT:
      return ARCHIVE_NO_SPACE;
    case EACCES:
    case EPERM:
    case EROFS:
      return ARCHIVE_UNWRITABLE;
    default:
      return ARCHIVE_IO;
  }
}
