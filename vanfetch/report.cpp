// The report writer: each section formatted into the one buffer and written out before the next.
#include "vanfetch/report.h"

#include <cstdlib>

#include "mission/alarm_log.h"
#include "mission/histogram.h"
#include "mission/mission_status.h"
#include "mission/temperature_log.h"
#include "script/process_records.h"

namespace {

ReportAllocator allocateReport = std::malloc;

// Formats and writes the sections in report order; false at the first write that fails.
bool WriteSections(std::FILE* out, int16_t fahrenheit, int16_t debugDump, char* buffer) {
  DecodeStatus(TheMissionStatus);
  FormatMissionStatus(TheMissionStatus, fahrenheit, buffer, REPORT_BUFFER_SIZE);
  if (std::fprintf(out, "\n%s\n", buffer) < 0) return false;
  DecodeAlarms(TheAlarmLog, TheMissionStatus);
  FormatAlarms(TheAlarmLog, buffer, REPORT_BUFFER_SIZE);
  if (std::fprintf(out, "%s\n", buffer) < 0) return false;
  DecodeHistogram(TheHistogram);
  FormatHistogram(TheHistogram, fahrenheit, buffer, REPORT_BUFFER_SIZE);
  if (std::fprintf(out, "%s\n", buffer) < 0) return false;
  DecodeLog(TheTemperatureLog, TheMissionStatus);
  FormatLog(TheTemperatureLog, fahrenheit, buffer, REPORT_BUFFER_SIZE);
  if (std::fprintf(out, "%s\n", buffer) < 0) return false;
  if (debugDump != 0) {
    FormatDebugDump(TheMissionStatus, TheAlarmLog, TheHistogram, TheTemperatureLog, buffer,
                    REPORT_BUFFER_SIZE);
    if (std::fprintf(out, "%s\n", buffer) < 0) return false;
  }
  // What is still buffered must reach the destination too.
  return std::fflush(out) == 0;
}

}  // namespace

int16_t WriteReport(std::FILE* out, int16_t fahrenheit, int16_t debugDump) {
  if (out == nullptr) out = stdout;
  char* buffer = static_cast<char*>(allocateReport(REPORT_BUFFER_SIZE));
  if (buffer == nullptr) {
    std::printf("Insufficient memory available to print!\n");
    return 0;
  }
  const bool written = WriteSections(out, fahrenheit, debugDump, buffer);
  std::free(buffer);
  if (!written) {
    std::printf("ERROR, Could not write the mission results!\n");
    return 0;
  }
  return 1;
}

void SetReportAllocator(ReportAllocator allocator) {
  allocateReport = allocator != nullptr ? allocator : std::malloc;
}
