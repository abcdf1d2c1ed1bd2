// The logger's line.
#include "vandesk/command/desk_line.h"

#include <cstdio>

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

// Each fact followed by the two blanks that part the line's fields.
std::string FactsText(const std::vector<std::string>& facts) {
  std::string text;
  for (const std::string& fact : facts)
    text += fact + "  ";
  return text;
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
  return report.serialNumber + "  " + counts + "  " +
         Temperature("min", known, stats.minimum.value, unit) + "  " +
         Temperature("max", known, stats.maximum.value, unit) + "  " +
         Temperature("MKT", known, stats.meanKinetic, unit) + "  " + alarms + "  " +
         FactsText(facts) + file;
}
