// The logger's line.
#include "vandesk/command/desk_line.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "vanchart/statistics/statistics_rows.h"

namespace {

std::string Temperature(const char* label, bool known, double value, const char* unit) {
  char text[48];
  if (known) {
    std::snprintf(text, sizeof text, "%s %.1f %s", label, value, unit);
  } else {
    std::snprintf(text, sizeof text, "%s na", label);
  }
  return text;
}

// "clock 2 h 0 min ahead of the PC", to the whole minute: the log's times come from that clock.
std::string ClockOff(const DownloadTiming& download) {
  const int64_t offset = download.loggerClockOffsetSeconds;
  return "clock " + FormatMinutes(std::llabs(offset) / 60) +
         (offset > 0 ? " ahead of the PC" : " behind the PC");
}

// The facts that stand between the excursions and the file, each only when it applies.
std::vector<std::string> Attention(const MissionStatistics& stats) {
  std::vector<std::string> facts;
  if (stats.download.loggerClockOff) facts.push_back(ClockOff(stats.download));
  return facts;
}

}  // namespace

std::string FormatDeskLine(const ChartReport& report, const MissionStatistics& stats,
                           const std::string& file, const std::vector<std::string>& facts) {
  const bool known = stats.count > 0;
  const char* unit = report.fahrenheit ? "F" : "C";
  const int excursions = stats.lowAlarms.count + stats.highAlarms.count;
  char counts[64];
  std::snprintf(counts, sizeof counts, "%ld sample%s", stats.count, stats.count == 1 ? "" : "s");
  char alarms[32];
  std::snprintf(alarms, sizeof alarms, "%d excursion%s", excursions, excursions == 1 ? "" : "s");
  std::string line = report.serialNumber + "  " + counts + "  " +
                     Temperature("min", known, stats.minimum.value, unit) + "  " +
                     Temperature("max", known, stats.maximum.value, unit) + "  " +
                     Temperature("MKT", known, stats.meanKinetic, unit) + "  " + alarms + "  ";
  std::vector<std::string> all = Attention(stats);
  all.insert(all.end(), facts.begin(), facts.end());
  for (const std::string& fact : all)
    line += fact + "  ";
  return line + file;
}
