// The logger's line.
#include "vandesk/command/desk_line.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "vanchart/statistics/statistics_rows.h"

namespace {

// An unknown figure gives "min na" and its value is not looked at.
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
  // The sign only picks the wording, so the size is taken as absolute, and the division drops odd
  // seconds: 7230 gives 120 minutes ahead, -90 gives 1 minute behind.
  const int64_t offset = download.loggerClockOffsetSeconds;
  return "clock " + FormatMinutes(std::llabs(offset) / 60) +
         (offset > 0 ? " ahead of the PC" : " behind the PC");
}

}  // namespace

std::vector<std::string> AttentionFacts(const MissionStatistics& stats) {
  std::vector<std::string> facts;
  // ClockOff would call an offset of zero "behind", so it is called only when the statistics flag
  // the clock as off.
  if (stats.download.loggerClockOff) facts.push_back(ClockOff(stats.download));
  return facts;
}

DeskFigures DeskLineFigures(const ChartReport& report, const MissionStatistics& stats) {
  DeskFigures figures;
  figures.serial = report.serialNumber;
  figures.samples = stats.count;
  // The temperatures below are copied even when there are no samples; this flag is what keeps
  // FormatDeskLine from printing them.
  figures.known = stats.count > 0;
  figures.minimum = stats.minimum.value;
  figures.maximum = stats.maximum.value;
  figures.meanKinetic = stats.meanKinetic;
  figures.fahrenheit = report.fahrenheit;
  // Adds alarm periods of both sides: 4 low and 10 high give 14 excursions.
  figures.excursions = stats.lowAlarms.count + stats.highAlarms.count;
  return figures;
}

// Fields are set apart by two spaces, while a field has single spaces inside, as in "min 10.5 C".
// A fact with two spaces in a row would read as two fields.
std::string FormatDeskLine(const DeskFigures& figures, const std::vector<std::string>& facts,
                           const std::string& file) {
  const char* unit = figures.fahrenheit ? "F" : "C";
  char counts[64];
  // Only exactly one is singular: "1 sample", but "0 samples".
  std::snprintf(counts, sizeof counts, "%ld sample%s", figures.samples,
                figures.samples == 1 ? "" : "s");
  char alarms[32];
  std::snprintf(alarms, sizeof alarms, "%d excursion%s", figures.excursions,
                figures.excursions == 1 ? "" : "s");
  std::string line = figures.serial + "  " + counts + "  " +
                     Temperature("min", figures.known, figures.minimum, unit) + "  " +
                     Temperature("max", figures.known, figures.maximum, unit) + "  " +
                     Temperature("MKT", figures.known, figures.meanKinetic, unit) + "  " + alarms;
  for (const std::string& fact : facts)
    line += "  " + fact;
  return line + "  " + file;
}

// The thresholds are printed in the profile's own unit without conversion.
std::string RearmFact(const MissionProfile& profile) {
  char delay[32] = "";
  // The delay text brings its own leading space, so a start without delay leaves no gap: a rate of
  // 10 and a delay of 30 give "re-armed 10 min delay 30 min".
  if (profile.startDelay > 0) {
    std::snprintf(delay, sizeof delay, " delay %u min", static_cast<unsigned>(profile.startDelay));
  }
  char text[128];
  std::snprintf(text, sizeof text, "re-armed %u min%s %.1f-%.1f %s roll-over %s",
                static_cast<unsigned>(profile.sampleRate), delay,
                static_cast<double>(profile.lowThreshold),
                static_cast<double>(profile.highThreshold), profile.fahrenheit ? "F" : "C",
                profile.rollOverEnabled ? "yes" : "no");
  return text;
}
