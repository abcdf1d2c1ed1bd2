// The download's facts in words: the two clocks at that moment, how far the logger's clock stood
// from the PC's, and the mission's first sample where the report gives no start time.
#include <cstdlib>

#include "vanchart/report/text_join.h"
#include "vanchart/statistics/readable_time.h"
#include "vanchart/statistics/statistics_rows.h"

namespace {

std::string MissionFirstSample(const ChartReport& report, const MissionStatistics& stats) {
  const std::string delay =
      Joined({"a start delay of ", std::to_string(report.startDelay), " minute(s) was set"});
  if (!stats.download.samplesTimed) return Joined({"none taken yet (", delay, ")"});
  return Joined({FormatReadableTime(stats.download.missionFirstSample),
                 " (from the log; the report shows the start as na: ", delay, ")"});
}

}  // namespace

std::string FormatClockOffset(const DownloadTiming& download) {
  const int64_t offset = download.loggerClockOffsetSeconds;
  if (offset == 0) return "0 s (the clocks agree)";
  const std::string amount = Joined(
      {FormatSeconds(std::llabs(offset)), offset > 0 ? " ahead of the PC" : " behind the PC"});
  if (!download.loggerClockOff) return amount;
  return amount + ": more than a minute off, and the log's times come from this clock";
}

std::vector<NamedValue> DownloadRows(const ChartReport& report, const MissionStatistics& stats) {
  std::vector<NamedValue> rows = {
      {"Logger clock at download", FormatReadableTime(report.loggerClockAtDownload)},
      {"PC time at download", FormatReadableTime(report.pcTimeAtDownload)},
      {"Logger clock offset", FormatClockOffset(stats.download), stats.download.loggerClockOff}};
  if (report.startKind == StartKind::kNotApplicable) {
    rows.push_back({"Mission's first sample", MissionFirstSample(report, stats)});
  }
  return rows;
}
