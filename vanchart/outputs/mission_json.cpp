// Builds the JSON document field by field; the library does the escaping and the number forms.
#include "vanchart/outputs/mission_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "vanchart/statistics/statistics_rows.h"

namespace {

using Json = nlohmann::ordered_json;

// FormatMissionJson assembles the document from one helper per section, each turning part of the
// report or its statistics into a Json value. The ordered Json type keeps keys in the order they
// are inserted, so the order of the statements and initializer entries is the order of the output.
// A figure that cannot be given appears as null with its key kept, so readers find the same keys
// whatever the mission holds. The helpers take their inputs as const and share no state.
const char* StartShown(StartKind kind) {
  switch (kind) {
    case StartKind::kTime:
      return "time";
    case StartKind::kNotApplicable:
      return "na";
    case StartKind::kNotStarted:
      break;
  }
  return "not started yet";
}

Json Status(const ChartReport& report) {
  // A fresh Json is null and becomes an object at the first keyed assignment.
  Json status;
  status["missionInProgress"] = report.missionInProgress;
  status["rollOverEnabled"] = report.rollOverEnabled;
  status["rollOverOccurred"] = report.rollOverOccurred;
  status["missionStartShown"] = StartShown(report.startKind);
  // Only kTime carries a moment; for the other kinds the key holds null and missionStartShown
  // tells which case it is. Wrapping both arms in Json gives the conditional a single type.
  status["missionStart"] =
      report.startKind == StartKind::kTime
          ? Json(FormatIsoSeconds(report.missionStart, report.missionStartSeconds))
          : Json(nullptr);
  status["missionSamples"] = report.missionSamples;
  status["deviceSamples"] = report.deviceSamples;
  status["hasDebugDump"] = report.hasDebugDump;
  return status;
}

Json Settings(const ChartReport& report) {
  Json settings;
  settings["unit"] = UnitName(report);
  settings["sampleRateMinutes"] = report.sampleRate;
  settings["startDelayMinutes"] = report.startDelay;
  settings["lowThreshold"] = report.lowThreshold;
  settings["highThreshold"] = report.highThreshold;
  return settings;
}

Json Extreme(const MissionStatistics& stats, const TemperatureAt& at) {
  // An empty log has no extreme, so the whole object becomes null rather than showing a default
  // value and time.
  if (stats.count == 0) return nullptr;
  return {{"temperature", at.value}, {"time", FormatIsoMinute(at.time)}};
}

Json Exposure(const MissionStatistics& stats, const ThresholdExposure& exposure) {
  if (stats.count == 0) return nullptr;
  // The library reads a braced list as an object only when every entry is a pair starting with a
  // string; one entry of another shape would turn the whole into an array.
  return {{"samples", exposure.samples}, {"minutes", exposure.minutes}, {"share", exposure.share}};
}

const char* AgreementName(LogAgreement agreement) {
  switch (agreement) {
    case LogAgreement::kAgrees:
      return "agrees";
    case LogAgreement::kExplained:
      return "explained";
    case LogAgreement::kDisagrees:
      return "disagrees";
    case LogAgreement::kNotCompared:
      break;
  }
  // kNotCompared ends here; AlarmSide turns the null pointer into a JSON null.
  return nullptr;
}

// A side with no periods has no longest period or first begin; one with a period that cannot
// be placed in time has no figure worked out of its times.
Json AlarmSide(const AlarmSideSummary& side) {
  // One unplaced period is enough to withhold the time figures. With count 2 and unplaced 1, count
  // still shows 2 while totalMinutes, longestMinutes, firstBegin and samples are null. With count
  // 0 and unplaced 0, totalMinutes and samples stay numbers and only longestMinutes and firstBegin
  // are null.
  const bool figures = side.unplaced == 0;
  const bool periods = side.count > 0 && figures;
  // Must be tested before it goes into Json, since building a string from a null pointer is
  // undefined.
  const char* agreement = AgreementName(side.againstLog);
  return {{"count", side.count},
          {"totalMinutes", figures ? Json(side.totalMinutes) : Json(nullptr)},
          {"longestMinutes", periods ? Json(side.longestMinutes) : Json(nullptr)},
          {"firstBegin", periods ? Json(FormatIsoMinute(side.firstBegin)) : Json(nullptr)},
          {"samples", figures ? Json(side.samples) : Json(nullptr)},
          {"unplacedPeriods", side.unplaced},
          {"memoryFull", side.memoryFull},
          {"periodAtSampleLimit", side.periodAtLimit},
          {"againstLog", agreement != nullptr ? Json(agreement) : Json(nullptr)}};
}

Json Download(const ChartReport& report, const MissionStatistics& stats) {
  const DownloadTiming& facts = stats.download;
  // The mission's sample times are shown only when samplesTimed holds; the two clock readings and
  // their offset do not depend on it.
  const auto timed = [&](const LocalMinute& when) {
    return facts.samplesTimed ? Json(FormatIsoMinute(when)) : Json(nullptr);
  };
  const LocalSecond& logger = report.loggerClockAtDownload;
  const LocalSecond& pc = report.pcTimeAtDownload;
  return {{"loggerClock", FormatIsoSeconds(logger.minute, logger.second)},
          {"pcTime", FormatIsoSeconds(pc.minute, pc.second)},
          {"loggerClockOffsetSeconds", facts.loggerClockOffsetSeconds},
          {"loggerClockOff", facts.loggerClockOff},
          {"missionFirstSample", timed(facts.missionFirstSample)},
          {"missionLastSample", timed(facts.missionLastSample)}};
}

Json Inconsistencies(const ChartReport& report, const MissionStatistics& stats) {
  // Starts as an explicit array so that a report without findings gives [] and not null.
  Json list = Json::array();
  for (const DataFinding& finding : InconsistentData(report, stats))
    list.push_back({{"code", finding.code}, {"text", finding.text}});
  return list;
}

Json BinAt(const ChartReport& report, int bin) {
  // A negative index stands for no bin. Any other must be below the histogram's size, because
  // operator[] does not check it.
  if (bin < 0) return nullptr;
  const HistogramBin& b = report.histogram[static_cast<std::size_t>(bin)];
  return {{"low", b.low}, {"high", b.high}};
}

// A figure of the log's samples, or null when the log is empty.
Json LogFigure(const MissionStatistics& stats, double value) {
  return stats.count > 0 ? Json(value) : Json(nullptr);
}

Json Statistics(const ChartReport& report, const MissionStatistics& stats) {
  // With an empty log the sample numbers, times and log figures become null, while samples shows 0
  // and wholeMission, activationEnergy, the alarm sides and the histogram are still written.
  const bool any = stats.count > 0;
  Json json;
  json["samples"] = stats.count;
  json["firstSample"] = any ? Json(stats.firstSample) : Json(nullptr);
  json["lastSample"] = any ? Json(stats.lastSample) : Json(nullptr);
  json["wholeMission"] = stats.wholeMission;
  json["firstTime"] = any ? Json(FormatIsoMinute(stats.firstTime)) : Json(nullptr);
  json["lastTime"] = any ? Json(FormatIsoMinute(stats.lastTime)) : Json(nullptr);
  json["minimum"] = Extreme(stats, stats.minimum);
  json["maximum"] = Extreme(stats, stats.maximum);
  json["mean"] = LogFigure(stats, stats.mean);
  json["standardDeviation"] = LogFigure(stats, stats.standardDeviation);
  json["meanKineticTemperature"] = LogFigure(stats, stats.meanKinetic);
  json["activationEnergy"] = stats.activationEnergy;
  json["belowLowThreshold"] = Exposure(stats, stats.belowLow);
  json["aboveHighThreshold"] = Exposure(stats, stats.aboveHigh);
  json["lowAlarms"] = AlarmSide(stats.lowAlarms);
  json["highAlarms"] = AlarmSide(stats.highAlarms);
  json["histogram"] = {{"samples", stats.histogram.samples},
                       {"lowestBin", BinAt(report, stats.histogram.lowestBin)},
                       {"highestBin", BinAt(report, stats.histogram.highestBin)},
                       {"exceedsMission", stats.histogram.exceedsMission}};
  return json;
}

// In order of their begin, as the alarms spreadsheet has them. A period that cannot be placed
// in time keeps the report's times but has no duration.
Json AlarmPeriods(const ChartReport& report, const MissionStatistics& stats) {
  // Sorts a copy, as the report is const. The stable sort keeps periods that begin in the same
  // minute in the report's order.
  std::vector<AlarmPeriod> periods = report.alarms;
  std::stable_sort(periods.begin(), periods.end(), [](const AlarmPeriod& a, const AlarmPeriod& b) {
    return MinutesSince1970(a.begin) < MinutesSince1970(b.begin);
  });
  Json list = Json::array();
  for (const AlarmPeriod& period : periods) {
    const bool placed = AlarmPeriodPlaced(period, stats.download, report.sampleRate);
    // The argument is worked out before the lambda runs, so AlarmPeriodMinutes and
    // AlarmPeriodSamples are called for unplaced periods too and their results dropped.
    const auto figure = [placed](int64_t value) { return placed ? Json(value) : Json(nullptr); };
    list.push_back({{"alarm", period.high ? "HIGH" : "LOW"},
                    {"begin", FormatIsoMinute(period.begin)},
                    {"end", FormatIsoMinute(period.end)},
                    {"minutes", figure(AlarmPeriodMinutes(period, report.sampleRate))},
                    {"samples", figure(AlarmPeriodSamples(period, report.sampleRate))},
                    {"placed", placed}});
  }
  return list;
}

// Lists every bin, including those with a count of 0, in the report's order, so lowestBin and
// highestBin can be matched to entries by their low and high.
Json HistogramBins(const ChartReport& report) {
  Json list = Json::array();
  for (const HistogramBin& bin : report.histogram)
    list.push_back({{"low", bin.low}, {"high", bin.high}, {"count", bin.count}});
  return list;
}

// Entries carry no unit; it stands once under settings.
Json Samples(const ChartReport& report) {
  Json list = Json::array();
  for (const LogSample& sample : report.log)
    list.push_back({{"time", FormatIsoMinute(sample.time)}, {"temperature", sample.temperature}});
  return list;
}

}  // namespace

std::string FormatMissionJson(const ChartReport& report, const MissionStatistics& stats,
                              const ReportSource& source, const DocumentFacts& document) {
  // The sections appear in the order assigned here. Note that histogram occurs twice: inside
  // statistics as a summary and at the top level as the bins themselves.
  Json json;
  json["source"] = {{"file", source.name}, {"sha256", source.sha256}};
  json["document"] = {{"madeBy", document.madeBy},
                      {"madeAt", FormatIsoMadeAt(document)},
                      {"timeZone", document.timeZone}};
  json["device"] = {{"model", "VX7140"}, {"serialNumber", report.serialNumber}};
  json["status"] = Status(report);
  json["settings"] = Settings(report);
  json["download"] = Download(report, stats);
  json["statistics"] = Statistics(report, stats);
  json["inconsistentData"] = Inconsistencies(report, stats);
  json["alarmPeriods"] = AlarmPeriods(report, stats);
  json["histogram"] = HistogramBins(report);
  json["samples"] = Samples(report);
  // A file name need not be UTF-8; its stray bytes become U+FFFD rather than an exception.
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}
