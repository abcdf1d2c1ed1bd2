// Keeping a download in the archive: its name from the pattern, its PDF and JSON made through
// vanchart's libraries, its files and record archived all or nothing, and the desk's line.
#pragma once

#include <string>

#include "vandesk/archive/archive.h"
#include "vandesk/command/archive_location.h"
#include "vandesk/desk/logger_download.h"

struct DownloadKeeping {
  Archive archive;
  std::string pattern;
  std::string shownFolder;  // the archive as the user named it, for the line
};

// Opens (or makes) the archive; false with one line in `why`.
bool OpenKeeping(const ArchiveLocation& location, const std::string& pattern,
                 DownloadKeeping& keeping, std::string& why,
                 int32_t busyTimeoutMs = DEFAULT_BUSY_TIMEOUT_MS);
void CloseKeeping(DownloadKeeping& keeping);

// The desk's KeepDownload: `context` is a DownloadKeeping.
bool KeepDownload(void* context, const LoggerDownload& download, std::string& line,
                  std::string& why);

// Archives a download's three files and record under a key of its own, asked again while a
// server's answer is lost, so that it is recorded once however the connection fares: a few
// times at once, or with `untilReachable` for as long as it takes (a notice before each wait,
// the waits growing to a bound) until a signal is caught. False with one line in `why`.
bool ArchiveOnce(Archive& archive, const std::string& name, const DownloadFile (&files)[3],
                 MissionRecord& record, std::string& why, bool untilReachable = false);

// The archive opened as a command that reads or adds records opens it (`create` for import);
// false with one line in `why`.
bool OpenArchiveAt(const ArchiveLocation& location, bool create, Archive& archive, std::string& why,
                   int32_t busyTimeoutMs = DEFAULT_BUSY_TIMEOUT_MS);
