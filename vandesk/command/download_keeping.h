// Keeping a download in the archive: its name from the pattern, its PDF and JSON made through
// vanchart's libraries, its files and record archived all or nothing, and the desk's line.
#pragma once

#include <string>

#include <ctime>

#include "vandesk/archive/archive.h"
#include "vandesk/command/archive_location.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/mission_outputs.h"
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

// One report to keep, read already (ReadMissionReport), and how: the desk's own download, or one
// imported from a file vanfetch wrote.
struct ReportToKeep {
  const std::string& text;  // the report's bytes, archived as they are
  MissionOutputs& outputs;  // the report read; its PDF and JSON are made here
  std::time_t pcTime;       // the PC's time of the download
  bool imported;            // marked as imported in its record
  // Wait for an unreachable server for as long as it takes (the desk, whose logger stays in
  // hand until its record commits) rather than try a few times.
  bool untilReachable;
  // Put before the name's and the archive's faults in `why` ("PATH: "), naming the report.
  std::string faultPrefix;
};

// Keeps one report: named by the pattern, its PDF and JSON made naming their report, its files
// and record archived once, and the desk's line in `line`; false with one line in `why`. Both
// the desk's downloads and import go this way.
bool KeepReport(DownloadKeeping& keeping, const ReportToKeep& report, std::string& line,
                std::string& why);
