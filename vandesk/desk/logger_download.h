// One logger downloaded in this process exactly as vanfetch downloads it: the system's download
// script through the runner, then the system's report writer, whose text is kept in memory
// byte for byte as vanfetch would write it into its file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "vandesk/desk/runner_progress.h"

enum DownloadResult : uint8_t {
  DOWNLOAD_DONE = 0,
  DOWNLOAD_STOPPED,  // the key test stopped the script (LastStop says why)
  DOWNLOAD_FAILED,   // the script ended on an error, or the report could not be written
};

struct LoggerDownload {
  char serial[DESK_SERIAL_SIZE];  // the logger the script found, as the tools print it
  std::time_t pcTime;             // the PC's clock when the report was written
  std::string report;             // the report, as vanfetch writes it into its file
  std::string why;                // with DOWNLOAD_FAILED: the runner's last text
};

// Runs the download script with `progress` as the runner's stream (`seen`, which it parses
// into, set to follow that script), then writes the report in the unit and with the dump asked
// for (vanfetch's /F and /D).
DownloadResult DownloadLogger(bool fahrenheit, bool debugDump, std::FILE* progress,
                              RunnerProgress& seen, LoggerDownload& download);
