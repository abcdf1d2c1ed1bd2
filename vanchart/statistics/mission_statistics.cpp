// Works out a mission's statistics from the record of its report.
#include "vanchart/statistics/mission_statistics.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kKelvinAtZeroCelsius = 273.15;

// The mean kinetic temperature needs absolute temperatures: 68 Fahrenheit is 20 Celsius, thus
// 293.15 kelvin.
double ToKelvin(double value, bool fahrenheit) {
  const double celsius = fahrenheit ? (value - 32) * 5 / 9 : value;
  return celsius + kKelvinAtZeroCelsius;
}

double FromKelvin(double kelvin, bool fahrenheit) {
  const double celsius = kelvin - kKelvinAtZeroCelsius;
  return fahrenheit ? celsius * 9 / 5 + 32 : celsius;
}

// Which samples of the mission the log holds: the last 2048 once the ring has rolled over, the
// first ones otherwise.
void LogCoverage(const ChartReport& report, MissionStatistics& stats) {
  stats.count = static_cast<long>(report.log.size());
  // The total is never below the log's own size, so firstSample cannot fall under 1 when the
  // report states fewer samples than it lists.
  const long total = std::max(report.missionSamples, stats.count);
  stats.wholeMission = stats.count == total;
  if (stats.count == 0) return;
  // Numbered from 1: of 5000 samples with 2048 in a rolled-over log, the log holds 2953 to 5000.
  // An empty log has returned above and leaves both numbers 0.
  stats.firstSample = report.rollOverOccurred ? total - stats.count + 1 : 1;
  stats.lastSample = stats.firstSample + stats.count - 1;
}

void Extremes(const ChartReport& report, MissionStatistics& stats) {
  // front() and back() need a log that is not empty, which ComputeStatistics checks before the
  // call.
  stats.firstTime = report.log.front().time;
  stats.lastTime = report.log.back().time;
  stats.minimum = stats.maximum = {report.log.front().temperature, report.log.front().time};
  for (const LogSample& sample : report.log) {
    // The strict comparisons keep the first of equal extremes, so the time shown is when the value
    // was first logged.
    if (sample.temperature < stats.minimum.value) stats.minimum = {sample.temperature, sample.time};
    if (sample.temperature > stats.maximum.value) stats.maximum = {sample.temperature, sample.time};
  }
}

void MeanAndDeviation(const ChartReport& report, MissionStatistics& stats) {
  double sum = 0;
  for (const LogSample& sample : report.log)
    sum += sample.temperature;
  const auto n = static_cast<double>(report.log.size());
  // Rounding may carry the quotient of n equal samples an ulp past them.
  stats.mean = std::clamp(sum / n, stats.minimum.value, stats.maximum.value);
  double squares = 0;
  for (const LogSample& sample : report.log)
    squares += (sample.temperature - stats.mean) * (sample.temperature - stats.mean);
  // Divided by n, not n - 1: the log is described as it is, not as a draw from something larger.
  // Samples of 20 and 22 give a deviation of 1, and a single sample gives 0.
  stats.standardDeviation = std::sqrt(squares / n);
}

// MKT = (dH/R) / -ln((1/n) sum exp(-dH/(R Ti))), Ti in kelvin. The sum is taken relative to its
// largest term, so that no term underflows to 0 whatever the activation energy.
void MeanKinetic(const ChartReport& report, double activationEnergy, MissionStatistics& stats) {
  const double ratio = activationEnergy * 1000 / GAS_CONSTANT;  // kelvin
  // Lower than any term, so the first sample replaces it. The largest term belongs to the warmest
  // sample.
  double largest = -HUGE_VAL;
  for (const LogSample& sample : report.log)
    largest = std::max(largest, -ratio / ToKelvin(sample.temperature, report.fahrenheit));
  double sum = 0;
  // The warmest sample adds exp(0) = 1, so the sum lies between 1 and n and its logarithm is
  // finite.
  for (const LogSample& sample : report.log)
    sum += std::exp(-ratio / ToKelvin(sample.temperature, report.fahrenheit) - largest);
  // Adding `largest` puts back the factor taken out of the sum. For equal samples the sum is n,
  // its logarithm term is 0, and the result is the samples' own temperature.
  const double logMean = largest + std::log(sum / static_cast<double>(report.log.size()));
  // A weighted mean of the samples, so within them but for rounding.
  stats.meanKinetic = std::clamp(FromKelvin(ratio / -logMean, report.fahrenheit),
                                 stats.minimum.value, stats.maximum.value);
}

void Exposures(const ChartReport& report, MissionStatistics& stats) {
  for (const LogSample& sample : report.log) {
    // A sample exactly on a threshold is not beyond it: 30.0 against a high threshold of 30.0 adds
    // nothing.
    if (sample.temperature < report.lowThreshold) ++stats.belowLow.samples;
    if (sample.temperature > report.highThreshold) ++stats.aboveHigh.samples;
  }
  for (ThresholdExposure* exposure : {&stats.belowLow, &stats.aboveHigh}) {
    // Each sample stands for one whole interval, as in AlarmPeriodMinutes, which makes the two
    // totals comparable: 3 samples at a rate of 10 are 30 minutes. The share below divides by
    // stats.count, so the log must not be empty.
    exposure->minutes = static_cast<int64_t>(exposure->samples) * report.sampleRate;
    exposure->share = static_cast<double>(exposure->samples) / static_cast<double>(stats.count);
  }
}

void AlarmSides(const ChartReport& report, MissionStatistics& stats) {
  for (const AlarmPeriod& period : report.alarms) {
    AlarmSideSummary& side = period.high ? stats.highAlarms : stats.lowAlarms;
    const int64_t minutes = AlarmPeriodMinutes(period, report.sampleRate);
    // Compares times, so the earliest period is found whatever the order of the list.
    if (side.count == 0 || MinutesSince1970(period.begin) < MinutesSince1970(side.firstBegin)) {
      side.firstBegin = period.begin;
    }
    ++side.count;
    side.totalMinutes += minutes;
    side.longestMinutes = std::max(side.longestMinutes, minutes);
    const long samples = AlarmPeriodSamples(period, report.sampleRate);
    side.samples += samples;
    // An unplaced period stays in the count and the totals, so whoever shows those totals must
    // look at `unplaced` first. The check reads stats.download, which has to be filled before.
    if (!AlarmPeriodPlaced(period, stats.download, report.sampleRate)) ++side.unplaced;
    if (samples >= ALARM_PERIOD_SAMPLES_MAX) side.periodAtLimit = true;
  }
  // Judged once all periods are counted, and for each side alone: a full list of high alarms says
  // nothing about the low ones.
  for (AlarmSideSummary* side : {&stats.lowAlarms, &stats.highAlarms})
    side->memoryFull = side->count >= ALARM_PERIODS_PER_SIDE;
}

// The logger's alarm total of each side against the log's time beyond the same threshold. They
// may differ only where the log holds a part of the mission or the logger stopped counting.
void CompareAlarmsWithLog(MissionStatistics& stats) {
  const std::pair<AlarmSideSummary*, const ThresholdExposure*> sides[] = {
      {&stats.lowAlarms, &stats.belowLow}, {&stats.highAlarms, &stats.aboveHigh}};
  for (const auto& [side, exposure] : sides) {
    // The order of the tests matters. Totals with unplaced periods mean nothing, even if they
    // happen to match, and equal totals count as agreement even where a full memory or a partial
    // log could have explained a difference.
    if (stats.count == 0 || side->unplaced > 0) {
      side->againstLog = LogAgreement::kNotCompared;
    } else if (side->totalMinutes == exposure->minutes) {
      side->againstLog = LogAgreement::kAgrees;
    } else if (!stats.wholeMission || side->memoryFull || side->periodAtLimit) {
      side->againstLog = LogAgreement::kExplained;
    } else {
      side->againstLog = LogAgreement::kDisagrees;
    }
  }
}

}  // namespace

HistogramRange WorkOutHistogramRange(const ChartReport& report) {
  // Both bins stay -1 when no bin has a count, so they must be checked before use as an index.
  HistogramRange range{0, -1, -1, false};
  for (std::size_t b = 0; b < report.histogram.size(); ++b) {
    const int64_t count = report.histogram[b].count;
    // Skipping empty bins makes the range run from the first to the last one with counts: 0, 4, 0,
    // 6, 0 gives 10 samples in bins 1 to 3.
    if (count == 0) continue;
    range.samples += count;
    if (range.lowestBin < 0) range.lowestBin = static_cast<int>(b);
    range.highestBin = static_cast<int>(b);
  }
  const int64_t mission =
      std::max<int64_t>(report.missionSamples, static_cast<int64_t>(report.log.size()));
  range.exceedsMission = range.samples > mission;
  return range;
}

int64_t AlarmPeriodMinutes(const AlarmPeriod& period, int sampleRate) {
  const int64_t span = MinutesSince1970(period.end) - MinutesSince1970(period.begin);
  // The end is the time of the last sample, whose interval still belongs to the period: 09:30 to
  // 10:00 at a rate of 10 lasts 40 minutes. An end before the begin counts as a span of 0, thus
  // one interval.
  return std::max<int64_t>(span, 0) + sampleRate;
}

MissionStatistics ComputeStatistics(const ChartReport& report, double activationEnergy) {
  // The braces zero every counter, which the steps below only add to.
  MissionStatistics stats{};
  // The value after clamping is stored and used for the mean kinetic temperature, so the energy
  // shown is the one calculated with.
  stats.activationEnergy =
      std::clamp(activationEnergy, ACTIVATION_ENERGY_LOWEST, ACTIVATION_ENERGY_HIGHEST);
  stats.download = WorkOutDownloadTiming(report);
  LogCoverage(report, stats);
  AlarmSides(report, stats);
  stats.histogram = WorkOutHistogramRange(report);
  // These four steps read the first sample or divide by the count. Without a log their results
  // stay zero, and callers tell this from a real 0 by `count`.
  if (stats.count > 0) {
    Extremes(report, stats);
    MeanAndDeviation(report, stats);
    MeanKinetic(report, stats.activationEnergy, stats);
    Exposures(report, stats);
  }
  // Comes last because it reads the coverage, the alarm sides and the exposures. It also runs for
  // an empty log, to mark both sides as not compared.
  CompareAlarmsWithLog(stats);
  return stats;
}
