// The wording of the settings and statistics rows.
#include "vanchart/statistics/statistics_rows.h"

#include <cmath>
#include <cstdio>

#include "vanchart/report/text_join.h"
#include "vanchart/statistics/readable_time.h"

namespace {

// The singular is for exactly 1, so zero reads "0 samples".
std::string Count(long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Minutes(long minutes) {
  return std::to_string(minutes) + " minute(s)";
}

std::string YesNo(bool yes) {
  return yes ? "yes" : "no";
}

std::string SamplesInTheLog(const MissionStatistics& stats) {
  std::string text = std::to_string(stats.count);
  // An empty log can also count as the whole mission, so this check comes first and leaves a bare
  // "0" with no sample range.
  if (stats.count == 0) return text;
  if (stats.wholeMission) return text + " (the whole mission)";
  return Joined({text, " (samples ", std::to_string(stats.firstSample), " to ",
                 std::to_string(stats.lastSample), ")"});
}

std::string AtTime(const ChartReport& report, const TemperatureAt& at) {
  return Joined(
      {FormatTemperature(report, at.value, 1), ", first at ", FormatReadableTime(at.time)});
}

std::string Exposure(const ThresholdExposure& exposure) {
  char share[32];
  // The share is a fraction, so 3 samples of 8, or 0.375, print as "37.5 %".
  std::snprintf(share, sizeof share, "%.1f %%", exposure.share * 100);
  return Joined({Count(exposure.samples, "sample", "samples"), ", ",
                 FormatMinutes(exposure.minutes), ", ", share});
}

// The index is not checked here. The caller must first rule out the -1 that stands for an empty
// histogram, which the cast would turn into a huge index.
std::string Bin(const ChartReport& report, int bin) {
  const HistogramBin& b = report.histogram[static_cast<std::size_t>(bin)];
  char text[48];
  std::snprintf(text, sizeof text, "%.1f to %.1f", b.low, b.high);
  return Joined({text, " ", UnitSymbol(report)});
}

// Appends to the caller's rows: one row when the histogram counts too many samples or has no
// occupied bin, three otherwise.
void WholeMissionRows(const ChartReport& report, const MissionStatistics& stats,
                      std::vector<NamedValue>& rows) {
  if (stats.histogram.exceedsMission) {
    rows.push_back({"Whole mission (histogram)",
                    Joined({"inconsistent data: the histogram counts ",
                            std::to_string(stats.histogram.samples), " samples, the mission took ",
                            std::to_string(report.missionSamples)})});
    // Stops before the bins, since a histogram that contradicts the mission's own count says
    // nothing reliable about its range.
    return;
  }
  rows.push_back(
      {"Whole mission (histogram)", Joined({std::to_string(stats.histogram.samples), " of ",
                                            std::to_string(report.missionSamples), " samples"})});
  // Both bin indexes are unset when every bin is empty, so testing the lowest one covers the two
  // rows below.
  if (stats.histogram.lowestBin < 0) return;
  rows.push_back({"Lowest occupied bin", Bin(report, stats.histogram.lowestBin)});
  rows.push_back({"Highest occupied bin", Bin(report, stats.histogram.highestBin)});
}

}  // namespace

std::string FormatMissionStart(const ChartReport& report) {
  switch (report.startKind) {
    case StartKind::kTime:
      return FormatReadableTime(LocalSecond{report.missionStart, report.missionStartSeconds});
    case StartKind::kNotApplicable:
      return Joined({"na (start delay ", std::to_string(report.startDelay), " minute(s))"});
    case StartKind::kNotStarted:
      // Leaves the switch for the return after it, which also gives any value outside the listed
      // kinds a defined result.
      break;
  }
  return "not started yet";
}

std::string FormatMinutes(int64_t minutes) {
  const int64_t days = minutes / 1440;
  // Whole hours with the full days taken out: 3065 minutes are 51 hours, 51 % 24 leaves 3, and the
  // result is "2 d 3 h 5 min". Once a larger unit is shown the smaller ones stay even at zero, so
  // 60 minutes read "1 h 0 min".
  const int64_t hours = minutes / 60 % 24;
  const int64_t rest = minutes % 60;
  char text[64];
  if (days > 0) {
    std::snprintf(text, sizeof text, "%lld d %lld h %lld min", static_cast<long long>(days),
                  static_cast<long long>(hours), static_cast<long long>(rest));
  } else if (hours > 0) {
    std::snprintf(text, sizeof text, "%lld h %lld min", static_cast<long long>(hours),
                  static_cast<long long>(rest));
  } else {
    std::snprintf(text, sizeof text, "%lld min", static_cast<long long>(rest));
  }
  return text;
}

std::string FormatSeconds(int64_t seconds) {
  const int64_t minutes = seconds / 60;
  const int64_t rest = seconds % 60;
  char text[16];
  std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(rest));
  // Under a minute the seconds stand alone, without a leading "0 min". Otherwise FormatMinutes
  // words the rest: 172805 seconds are 2880 minutes and 5 seconds, so "2 d 0 h 0 min 5 s".
  if (minutes == 0) return text;
  return Joined({FormatMinutes(minutes), " ", text});
}

std::string FormatTemperature(const ChartReport& report, double value, int decimals) {
  // A value that would round to zero is set to plain 0 first, because printf keeps the sign of a
  // small negative number. With one decimal the limit is 0.05: -0.04 would otherwise print as
  // "-0.0", while -0.06 still prints as "-0.1".
  if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return Joined({text, " ", UnitSymbol(report)});
}

// Built from the report alone, so these rows need no statistics and are the same for an empty log.
std::vector<NamedValue> MissionSettingsRows(const ChartReport& report) {
  return {
      {"Device", "VX7140 " + report.serialNumber},
      {"Mission", report.missionInProgress ? "in progress" : "ended"},
      {"Sample rate", Minutes(report.sampleRate)},
      {"Mission start", FormatMissionStart(report)},
      {"Start delay", Minutes(report.startDelay)},
      {"Roll-over enabled", YesNo(report.rollOverEnabled)},
      {"Roll-over occurred", YesNo(report.rollOverOccurred)},
      {"Mission samples", std::to_string(report.missionSamples)},
      {"Device total samples", std::to_string(report.deviceSamples)},
      {"Unit", UnitName(report)},
      {"Low threshold", FormatTemperature(report, report.lowThreshold, 1)},
      {"High threshold", FormatTemperature(report, report.highThreshold, 1)},
  };
}

std::vector<NamedValue> LogStatisticsRows(const ChartReport& report,
                                          const MissionStatistics& stats) {
  std::vector<NamedValue> rows = {{"Samples in the log", SamplesInTheLog(stats)}};
  // Times, extremes and averages have no meaning without samples, so an empty log skips them all
  // and keeps only its count.
  if (stats.count > 0) {
    char energy[48];
    // This is the energy the calculation really used, which may differ from the one asked for if
    // that was out of range. %g drops trailing zeros, so 60 prints as "60 kJ/mol" and 83.144 in
    // full.
    std::snprintf(energy, sizeof energy, "%g kJ/mol", stats.activationEnergy);
    rows.insert(rows.end(),
                {{"First sample", FormatReadableTime(stats.firstTime)},
                 {"Last sample", FormatReadableTime(stats.lastTime)},
                 {"Minimum", AtTime(report, stats.minimum)},
                 {"Maximum", AtTime(report, stats.maximum)},
                 {"Mean", FormatTemperature(report, stats.mean, 2)},
                 {"Standard deviation", FormatTemperature(report, stats.standardDeviation, 2)},
                 {"Mean kinetic temperature", FormatTemperature(report, stats.meanKinetic, 2)},
                 {"Activation energy", energy},
                 {"Below low threshold", Exposure(stats.belowLow)},
                 {"Above high threshold", Exposure(stats.aboveHigh)}});
  }
  // A log that holds the whole mission makes the histogram's view redundant, so it is left out. A
  // histogram that counts too many samples is reported even then, otherwise the contradiction
  // would not appear among these rows.
  if (!stats.wholeMission || stats.histogram.exceedsMission) WholeMissionRows(report, stats, rows);
  return rows;
}
