// The alarm summary in words: each side's periods as the logger recorded them, beside the log's
// time beyond the same threshold, what the logger's alarm memory could not hold, and why the two
// differ; and the list of inconsistent data that every output names.
#include <string>
#include <vector>

#include "vanchart/report/text_join.h"
#include "vanchart/statistics/readable_time.h"
#include "vanchart/statistics/statistics_rows.h"

namespace {

// The two references point into the MissionStatistics given to Sides, so a Side must not outlive
// it.
struct Side {
  std::string lower;  // "low" or "high"
  std::string upper;  // "Low" or "High"
  // The whole label of the log's row, since its wording differs between the sides by more than the
  // name.
  std::string logRow;
  const AlarmSideSummary& alarms;
  const ThresholdExposure& log;
};

std::string Samples(long count) {
  return std::to_string(count) + (count == 1 ? " sample" : " samples");
}

// Why a side's alarm total differs from the log's time, in the logger's own terms.
std::string DifferenceReasons(const MissionStatistics& stats, const AlarmSideSummary& alarms) {
  // These three conditions are the ones under which CompareAlarmsWithLog answers kExplained, so
  // such a side has at least one reason here. A new cause added there needs its words here, or the
  // row would end after the colon.
  std::vector<std::string> reasons;
  if (!stats.wholeMission) {
    // The sample numbers count from 1 within the mission, both ends included, as LogCoverage sets
    // them.
    reasons.push_back(Joined({"the log holds only samples ", std::to_string(stats.firstSample),
                              " to ", std::to_string(stats.lastSample), " of the mission"}));
  }
  if (alarms.memoryFull) reasons.push_back("the alarm memory is full");
  if (alarms.periodAtLimit) {
    reasons.push_back(Joined({"a period reached ", std::to_string(ALARM_PERIOD_SAMPLES_MAX),
                              " samples, the most the logger counts"}));
  }
  std::string text;
  for (const std::string& reason : reasons)
    text += (text.empty() ? "" : "; ") + reason;
  return text;
}

std::string AgainstLog(const MissionStatistics& stats, const Side& side) {
  // Never 0 for the two outcomes that lead here, as equal totals are kAgrees. With 120 minutes in
  // the log and 90 in the alarms the difference is 30, more in the log; the other way round it is
  // negated, so that the amount in words is positive.
  const int64_t difference = side.log.minutes - side.alarms.totalMinutes;
  const std::string amount = difference > 0
                                 ? FormatMinutes(difference) + " more in the log"
                                 : FormatMinutes(-difference) + " more in the alarm list";
  if (side.alarms.againstLog == LogAgreement::kDisagrees) {
    return "inconsistent data: " + amount + ", for no reason the logger gives";
  }
  return amount + ": " + DifferenceReasons(stats, side.alarms);
}

void SideRows(const MissionStatistics& stats, const Side& side, std::vector<NamedValue>& rows) {
  const AlarmSideSummary& alarms = side.alarms;
  rows.push_back(
      {side.upper + " alarm periods", alarms.count == 0 ? "none" : std::to_string(alarms.count)});
  // One unplaced period is enough to withhold the side's total, longest and first alarm, even if
  // its other periods are sound: the sums in AlarmSideSummary include the unplaced ones and cannot
  // be split afterwards.
  if (alarms.count > 0 && alarms.unplaced > 0) {
    rows.push_back({Joined({"Unplaced ", side.lower, " periods"}),
                    Joined({std::to_string(alarms.unplaced), " of ", std::to_string(alarms.count),
                            ": inconsistent data, off the mission's sample times; no total is "
                            "given"})});
  } else if (alarms.count > 0) {
    // The logger stops counting at the limit, so the excursion may have lasted longer than the
    // period says. The longest period is then one that reached the limit, which is why the words
    // go with that row.
    const std::string limit = alarms.periodAtLimit
                                  ? Joined({" or more (", std::to_string(ALARM_PERIOD_SAMPLES_MAX),
                                            " samples, the most the logger counts)"})
                                  : "";
    rows.push_back({side.upper + " alarms in total", FormatMinutes(alarms.totalMinutes)});
    rows.push_back(
        {Joined({"Longest ", side.lower, " alarm"}), FormatMinutes(alarms.longestMinutes) + limit});
    rows.push_back(
        {Joined({"First ", side.lower, " alarm"}), FormatReadableTime(alarms.firstBegin)});
  }
  // With an empty log the row is left out, since a time of 0 would read as a measured result.
  if (stats.count > 0) {
    rows.push_back({side.logRow, Joined({FormatMinutes(side.log.minutes), " (",
                                         Samples(side.log.samples), ")"})});
  }
  if (alarms.memoryFull) {
    rows.push_back({side.upper + " alarm memory",
                    "full: later excursions on this side are not in the logger's alarm list"});
  }
  // Agreement and a comparison that was not made add no row.
  if (alarms.againstLog == LogAgreement::kExplained ||
      alarms.againstLog == LogAgreement::kDisagrees) {
    rows.push_back({side.upper + " alarms against log", AgainstLog(stats, side)});
  }
}

// The order here, low before high, is the order of the rows and of the findings.
std::vector<Side> Sides(const MissionStatistics& stats) {
  return {{"low", "Low", "Log below low threshold", stats.lowAlarms, stats.belowLow},
          {"high", "High", "Log above high threshold", stats.highAlarms, stats.aboveHigh}};
}

}  // namespace

std::vector<NamedValue> AlarmSummaryRows(const MissionStatistics& stats) {
  std::vector<NamedValue> rows;
  for (const Side& side : Sides(stats))
    SideRows(stats, side, rows);
  return rows;
}

std::vector<DataFinding> InconsistentData(const ChartReport& report,
                                          const MissionStatistics& stats) {
  std::vector<DataFinding> findings;
  // Each finding pairs a fixed key with a sentence for the reader; the sentence holds the numbers,
  // the key does not change with them.
  if (stats.histogram.exceedsMission) {
    findings.push_back({"histogramExceedsMission",
                        Joined({"the histogram counts ", std::to_string(stats.histogram.samples),
                                " samples, more than the ", std::to_string(report.missionSamples),
                                " the mission took"})});
  }
  // Worked out once, as it is the same for both sides. Without log samples AlarmPeriodPlaced
  // rejects every period, so the second wording explains why all of them are unplaced.
  const std::string span =
      stats.download.samplesTimed
          ? Joined({"the mission's samples run from ",
                    FormatReadableTime(stats.download.missionFirstSample), " to ",
                    FormatReadableTime(stats.download.missionLastSample), " every ",
                    std::to_string(report.sampleRate), " minute(s)"})
          : "the log holds no sample to place them by";
  for (const Side& side : Sides(stats)) {
    if (side.alarms.unplaced > 0) {
      findings.push_back(
          {"alarmPeriodUnplaced",
           Joined({std::to_string(side.alarms.unplaced), " of ", std::to_string(side.alarms.count),
                   " ", side.lower, " alarm periods cannot be placed in time: ", span})});
    }
    // Cannot follow the finding above for the same side: a side with unplaced periods is
    // kNotCompared.
    if (side.alarms.againstLog == LogAgreement::kDisagrees) {
      findings.push_back(
          {"alarmTotalDisagreesWithLog",
           Joined({"the ", side.lower, " alarm total (", FormatMinutes(side.alarms.totalMinutes),
                   ") and the log's time beyond the ", side.lower, " threshold (",
                   FormatMinutes(side.log.minutes), ") differ for no reason the logger gives"})});
    }
  }
  return findings;
}

// Puts into words the rule of AlarmPeriodMinutes and Exposures, and must change with them. At a
// rate of 10, four samples last 40 minutes, though the first and last are only 30 apart.
std::string DurationCountingNote(const ChartReport& report) {
  return Joined(
      {"A period of n samples lasts n sample intervals, from its first sample to the "
       "end of its last: one sample at a rate of ",
       std::to_string(report.sampleRate), " minute(s) lasts ", FormatMinutes(report.sampleRate),
       "."});
}
