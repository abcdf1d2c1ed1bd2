// The download's own facts: the logger's clock against the PC's at that moment, the times of the
// mission's first and last sample, and whether an alarm period lies on those times.
#include <algorithm>
#include <cstdlib>

#include "vanchart/statistics/mission_statistics.h"

DownloadTiming WorkOutDownloadTiming(const ChartReport& report) {
  DownloadTiming facts{};
  facts.loggerClockOffsetSeconds =
      SecondsSince1970(report.loggerClockAtDownload) - SecondsSince1970(report.pcTimeAtDownload);
  facts.loggerClockOff =
      std::llabs(facts.loggerClockOffsetSeconds) > CLOCK_OFFSET_TOLERANCE_SECONDS;
  if (report.log.empty()) return facts;
  facts.samplesTimed = true;
  // Once the ring has rolled over the log holds the mission's last samples, else its first.
  const auto count = static_cast<int64_t>(report.log.size());
  const int64_t total = std::max<int64_t>(report.missionSamples, count);
  const int64_t before = report.rollOverOccurred ? total - count : 0;
  const int64_t first = MinutesSince1970(report.log.front().time) - before * report.sampleRate;
  facts.missionFirstSample = MinuteFromCount(first);
  facts.missionLastSample = MinuteFromCount(first + (total - 1) * report.sampleRate);
  return facts;
}

bool AlarmPeriodPlaced(const AlarmPeriod& period, const DownloadTiming& download, int sampleRate) {
  if (!download.samplesTimed) return false;
  const int64_t first = MinutesSince1970(download.missionFirstSample);
  const int64_t begin = MinutesSince1970(period.begin);
  const int64_t end = MinutesSince1970(period.end);
  if (begin < first || end < begin || end > MinutesSince1970(download.missionLastSample)) {
    return false;
  }
  if (sampleRate == 0) return true;
  return (begin - first) % sampleRate == 0 && (end - begin) % sampleRate == 0 &&
         (end - begin) / sampleRate < ALARM_PERIOD_SAMPLES_MAX;
}

long AlarmPeriodSamples(const AlarmPeriod& period, int sampleRate) {
  if (sampleRate == 0) return 1;
  const int64_t span = MinutesSince1970(period.end) - MinutesSince1970(period.begin);
  return static_cast<long>(std::max<int64_t>(span, 0) / sampleRate + 1);
}
