// The verdict: first whether there is anything to judge, then whether all of the mission is
// there to judge, then the excursions. Every word is ASCII, temperatures as "2.0 C".
#include "vandesk/verdict/mission_verdict.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "vanchart/statistics/statistics_rows.h"

namespace {

// One decimal is kept, so a magnitude under 0.05 would round to zero and keep its minus sign:
// -0.04 gives "0.0", while -0.06 still gives "-0.1".
std::string Degrees(double value, bool fahrenheit) {
  char text[32];
  // Never "-0.0": a threshold of zero reads as one.
  std::snprintf(text, sizeof text, "%.1f %s", std::fabs(value) < 0.05 ? 0.0 : value,
                fahrenheit ? "F" : "C");
  return text;
}

// The number of periods comes from the alarms in either case; only the time has two sources. With
// no period the log's time is not used, so a side without alarms does not take its minutes from
// the log.
VerdictSide SideOf(const AlarmSideSummary& alarms, const ThresholdExposure& log,
                   bool wholeMission) {
  VerdictSide side;
  side.periods = alarms.count;
  // A log of the whole mission gives the exact time; the alarm periods stop counting at their
  // limit and miss what did not fit the logger's memory.
  side.minutes = wholeMission && alarms.count > 0 ? log.minutes : alarms.totalMinutes;
  return side;
}

std::string SideText(const VerdictSide& side, const char* word, double threshold, bool fahrenheit) {
  return std::to_string(side.periods) + " " + word + " " + Degrees(threshold, fahrenheit) +
         " for " + FormatMinutes(side.minutes);
}

// An empty result means that neither side has an alarm period, and JudgeMission takes it as such.
// Periods decide, not minutes, and the low side comes first.
std::string Excursions(const MissionVerdict& verdict, const ChartReport& report) {
  std::string text;
  if (verdict.below.periods > 0)
    text = SideText(verdict.below, "below", report.lowThreshold, report.fahrenheit);
  if (verdict.above.periods > 0) {
    if (!text.empty()) text += ", ";
    text += SideText(verdict.above, "above", report.highThreshold, report.fahrenheit);
  }
  return text;
}

// Why the mission cannot be judged whole; empty when it can.
std::vector<std::string> MissingParts(const ChartReport& report, const MissionStatistics& stats) {
  std::vector<std::string> parts;
  // A rolled-over log has lost its earlier samples: 2048 held of 2161 taken leaves 113 that nobody
  // can judge.
  if (!stats.wholeMission) {
    parts.push_back("the log holds " + std::to_string(stats.count) + " of the mission's " +
                    std::to_string(report.missionSamples) + " samples");
  }
  // Once a side's memory is full, further periods on it may go uncounted, so the count is only a
  // lower bound even when the log is whole.
  if (stats.lowAlarms.memoryFull || stats.highAlarms.memoryFull) {
    const char* sides = stats.lowAlarms.memoryFull && stats.highAlarms.memoryFull ? "both sides"
                        : stats.lowAlarms.memoryFull                              ? "the low side"
                                                                                  : "the high side";
    parts.push_back(std::string("the alarm memory is full on ") + sides);
  }
  // Only the number of findings goes into the text, to keep the verdict on one short line.
  const std::size_t findings = InconsistentData(report, stats).size();
  if (findings > 0) {
    parts.push_back("inconsistent data (" + std::to_string(findings) +
                    (findings == 1 ? " finding)" : " findings)"));
  }
  return parts;
}

// Asked only when the log is empty. The order matters: a mission never started has no samples
// either, so it has to be recognised before the tests on the sample count. The last reason is left
// for a mission that counted samples of which the log holds none.
std::string NoDataReason(const ChartReport& report) {
  if (report.startKind == StartKind::kNotStarted) return "never started";
  if (report.missionSamples == 0 && report.startDelay > 0) return "start delay still running";
  if (report.missionSamples == 0) return "no sample taken yet";
  return "the log holds no sample";
}

}  // namespace

MissionVerdict JudgeMission(const ChartReport& report, const MissionStatistics& stats) {
  MissionVerdict verdict;
  // Returns with both sides still at zero periods and zero minutes.
  if (stats.count == 0) {
    verdict.kind = VERDICT_NO_DATA;
    verdict.text = "no data: " + NoDataReason(report);
    return verdict;
  }
  // Both sides are filled in before completeness is checked, so an incomplete verdict also carries
  // the excursions known so far.
  verdict.below = SideOf(stats.lowAlarms, stats.belowLow, stats.wholeMission);
  verdict.above = SideOf(stats.highAlarms, stats.aboveHigh, stats.wholeMission);
  const std::string excursions = Excursions(verdict, report);
  const std::vector<std::string> missing = MissingParts(report, stats);
  // Missing parts outrank excursions: a mission with both is incomplete, and its excursions follow
  // the reasons after a semicolon.
  if (!missing.empty()) {
    verdict.kind = VERDICT_INCOMPLETE;
    verdict.text = "incomplete: ";
    for (std::size_t i = 0; i < missing.size(); ++i)
      verdict.text += (i > 0 ? "; " : "") + missing[i];
    if (!excursions.empty()) verdict.text += "; " + excursions;
    return verdict;
  }
  // Reached only with nothing missing, which is what allows the absence of alarm periods to count
  // as within limits.
  if (excursions.empty()) {
    verdict.kind = VERDICT_WITHIN_LIMITS;
    verdict.text = "within limits";
  } else {
    verdict.kind = VERDICT_EXCURSIONS;
    verdict.text = "excursions: " + excursions;
  }
  return verdict;
}

// Each text that JudgeMission writes begins with the name given here, so the two must change
// together. The switch has no default, which lets a compiler warn about a kind added without a
// name.
const char* VerdictKindName(VerdictKind kind) {
  switch (kind) {
    case VERDICT_WITHIN_LIMITS:
      return "within limits";
    case VERDICT_EXCURSIONS:
      return "excursions";
    case VERDICT_INCOMPLETE:
      return "incomplete";
    case VERDICT_NO_DATA:
      return "no data";
  }
  // Reached only by a value outside the enum, such as a number cast to it.
  return "unknown";
}
