// The download: DownloadScript, then WriteReport into a memory stream.
#include "vandesk/desk/logger_download.h"

#include <cstdlib>

#include "mission/pc_clock.h"
#include "script/process_records.h"
#include "script/run_script.h"
#include "script/step_scripts.h"
#include "vandesk/desk/bus_presence.h"
#include "vandesk/desk/desk_stop.h"
#include "vanfetch/report.h"

namespace {

// The report writer's text, written into memory; false when it could not be written whole.
bool WriteReportText(bool fahrenheit, bool debugDump, std::string& text) {
  char* buffer = nullptr;
  size_t size = 0;
  // The stream settles buffer and size only when it is flushed or closed, so the fclose below has
  // to come before the text is taken. The buffer belongs to this function and is freed whether or
  // not the writing succeeded.
  std::FILE* memory = open_memstream(&buffer, &size);
  if (memory == nullptr) return false;
  const bool written = WriteReport(memory, fahrenheit ? 1 : 0, debugDump ? 1 : 0) != 0;
  const bool closed = std::fclose(memory) == 0;
  if (written && closed && buffer != nullptr) text.assign(buffer, size);
  std::free(buffer);
  return written && closed;
}

}  // namespace

DownloadResult DownloadLogger(bool fahrenheit, bool debugDump, std::FILE* progress,
                              RunnerProgress& seen, LoggerDownload& download) {
  download = LoggerDownload{};
  // Rows are looked up in seen.script, so it must be set before the runner prints.
  ResetProgress(seen, DownloadScript, nullptr);
  // A stop left from an earlier run would otherwise turn a plain failure into DOWNLOAD_STOPPED.
  ClearLastStop();
  if (RunScript(DownloadScript, progress) == 0) {
    if (LastStop() != DESK_GO_ON) return DOWNLOAD_STOPPED;
    // Stays empty when `progress` is a stream that does not parse into `seen`.
    download.why = seen.lastResult;
    return DOWNLOAD_FAILED;
  }
  FormatCurrentSerial(download.serial);
  download.pcTime = PcClockNow();
  if (!WriteReportText(fahrenheit, debugDump, download.report)) {
    download.why = "the report could not be written";
    return DOWNLOAD_FAILED;
  }
  return DOWNLOAD_DONE;
}
