// ComputeStatistics against figures worked out here, independently, from the samples of each
// fixture: a constant log, a log at two levels, samples on both sides of the thresholds, alarm
// periods, and missions longer than their log; in both units. Then the download's facts (the
// logger's clock against the PC's, the mission's first sample behind a start delay or a rolled
// ring), alarm periods placed on the mission's times or not, the logger's alarm memory against
// the log, and a histogram that counts more samples than the mission took.
#include "vanchart/statistics/mission_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vanchart/report/tests/chart_samples.h"
#include "vanchart/report/tests/fixture_file.h"
#include "vanchart/report/tests/report_text.h"

namespace {

// The plan's thresholds, 2.5 and 30 C, in the plan's unit.
ReportPlan PlanOf(std::vector<double> samples, bool fahrenheit) {
  ReportPlan plan;
  plan.fahrenheit = fahrenheit;
  plan.samples = std::move(samples);
  plan.lowThreshold = fahrenheit ? 36.5 : 2.5;
  plan.highThreshold = fahrenheit ? 86.0 : 30.0;
  return plan;
}

bool Same(const LocalMinute& a, const LocalMinute& b) {
  return MinutesSince1970(a) == MinutesSince1970(b);
}

// The mean kinetic temperature in kelvin of `count[i]` samples at `kelvin[i]`, straight from its
// definition.
double MktKelvin(const std::vector<double>& kelvin, const std::vector<int>& count,
                 double kilojoules) {
  const double ratio = kilojoules * 1000 / 8.314462618;
  double sum = 0;
  int n = 0;
  for (std::size_t i = 0; i < kelvin.size(); ++i) {
    sum += count[i] * std::exp(-ratio / kelvin[i]);
    n += count[i];
  }
  return ratio / -std::log(sum / n);
}

class BothUnits : public ::testing::TestWithParam<bool> {};

TEST_P(BothUnits, AConstantLogHasItsTemperatureAsMeanAndMktAndNoSpread) {
  const bool fahrenheit = GetParam();
  const double value = fahrenheit ? 41.0 : 5.0;
  const ChartReport report = ReadPlan(PlanOf(std::vector<double>(50, value), fahrenheit));
  const MissionStatistics stats = ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY);
  EXPECT_EQ(stats.count, 50);
  EXPECT_DOUBLE_EQ(stats.mean, value);
  EXPECT_NEAR(stats.standardDeviation, 0, 1e-12);
  EXPECT_NEAR(stats.meanKinetic, value, 1e-9);
  EXPECT_DOUBLE_EQ(stats.minimum.value, value);
  EXPECT_DOUBLE_EQ(stats.maximum.value, value);
  EXPECT_TRUE(Same(stats.minimum.time, report.log.front().time)) << "the first occurrence";
  EXPECT_TRUE(Same(stats.maximum.time, report.log.front().time));
  EXPECT_TRUE(Same(stats.firstTime, report.log.front().time));
  EXPECT_TRUE(Same(stats.lastTime, report.log.back().time));
  EXPECT_TRUE(stats.wholeMission);
  EXPECT_EQ(stats.firstSample, 1);
  EXPECT_EQ(stats.lastSample, 50);
}

TEST_P(BothUnits, ATwoLevelLogHasTheMktOfTheFormula) {
  const bool fahrenheit = GetParam();
  // 30 samples at 5 C and 10 at 25 C (41 F and 77 F).
  std::vector<double> samples(30, fahrenheit ? 41.0 : 5.0);
  samples.insert(samples.end(), 10, fahrenheit ? 77.0 : 25.0);
  const ChartReport report = ReadPlan(PlanOf(samples, fahrenheit));
  const auto shown = [&](double kelvin) {
    const double celsius = kelvin - 273.15;
    return fahrenheit ? celsius * 9 / 5 + 32 : celsius;
  };
  for (const double kilojoules : {DEFAULT_ACTIVATION_ENERGY, 60.0, 120.0}) {
    SCOPED_TRACE(kilojoules);
    const MissionStatistics stats = ComputeStatistics(report, kilojoules);
    EXPECT_NEAR(stats.meanKinetic, shown(MktKelvin({278.15, 298.15}, {30, 10}, kilojoules)), 1e-9);
    EXPECT_DOUBLE_EQ(stats.activationEnergy, kilojoules);
  }
  const MissionStatistics stats = ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY);
  // The mean kinetic temperature lies above the mean, nearer the warm level.
  const double low = fahrenheit ? 41.0 : 5.0;
  const double high = fahrenheit ? 77.0 : 25.0;
  EXPECT_DOUBLE_EQ(stats.mean, (30 * low + 10 * high) / 40);
  EXPECT_NEAR(stats.standardDeviation, std::sqrt(30.0 * 10 / (40.0 * 40)) * (high - low), 1e-9);
  EXPECT_GT(stats.meanKinetic, stats.mean);
}

TEST_P(BothUnits, SamplesStrictlyBeyondTheThresholdsCountTheirTime) {
  // 1.5, 2.0, 2.5, 10.0, 30.0, 30.5, 31.0 and 2.0 C, against thresholds of 2.5 and 30 C.
  const std::vector<double> samples =
      GetParam() ? std::vector<double>{34.7, 35.6, 36.5, 50.0, 86.0, 86.9, 87.8, 35.6}
                 : std::vector<double>{1.5, 2.0, 2.5, 10.0, 30.0, 30.5, 31.0, 2.0};
  ReportPlan plan = PlanOf(samples, GetParam());
  plan.sampleRate = 15;
  const MissionStatistics stats = ComputeStatistics(ReadPlan(plan), DEFAULT_ACTIVATION_ENERGY);
  EXPECT_EQ(stats.belowLow.samples, 3);  // 2.5 C itself is not below
  EXPECT_EQ(stats.belowLow.minutes, 45);
  EXPECT_DOUBLE_EQ(stats.belowLow.share, 3.0 / 8);
  EXPECT_EQ(stats.aboveHigh.samples, 2);  // nor 30.0 C above
  EXPECT_EQ(stats.aboveHigh.minutes, 30);
  EXPECT_DOUBLE_EQ(stats.aboveHigh.share, 2.0 / 8);
  EXPECT_DOUBLE_EQ(stats.minimum.value, samples[0]);
  EXPECT_DOUBLE_EQ(stats.maximum.value, samples[6]);
}

INSTANTIATE_TEST_SUITE_P(, BothUnits, ::testing::Bool(), [](const auto& test) {
  return std::string(test.param ? "Fahrenheit" : "Celsius");
});

TEST(MissionStatistics, MinimumAndMaximumNameTheTimeTheyFirstOccur) {
  const ChartReport report = ReadPlan(PlanOf({5.0, 3.0, 9.0, 3.0, 9.0}, false));
  const MissionStatistics stats = ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY);
  EXPECT_TRUE(Same(stats.minimum.time, report.log[1].time));
  EXPECT_TRUE(Same(stats.maximum.time, report.log[2].time));
}

TEST(MissionStatistics, AlarmPeriodsAreSummedSideBySide) {
  ReportPlan plan = PlanOf(std::vector<double>(40, 10.0), false);
  // The logger lists each side in time order, every low period before every high one.
  plan.alarms = {{false, "03/14/2001  10:30", "03/14/2001  10:30"},  // 1 sample: 10 min
                 {false, "03/14/2001  11:00", "03/14/2001  11:40"},  // 5 samples: 50 min
                 {true, "03/14/2001  09:40", "03/14/2001  10:00"},   // 3 samples: 30 min
                 {true, "03/14/2001  12:00", "03/14/2001  12:10"}};  // 2 samples: 20 min
  const MissionStatistics stats = ComputeStatistics(ReadPlan(plan), DEFAULT_ACTIVATION_ENERGY);
  EXPECT_EQ(stats.lowAlarms.count, 2);
  EXPECT_EQ(stats.lowAlarms.totalMinutes, 60);
  EXPECT_EQ(stats.lowAlarms.longestMinutes, 50);
  EXPECT_TRUE(Same(stats.lowAlarms.firstBegin, {2001, 3, 14, 10, 30}));
  EXPECT_EQ(stats.highAlarms.count, 2);
  EXPECT_EQ(stats.highAlarms.totalMinutes, 50);
  EXPECT_EQ(stats.highAlarms.longestMinutes, 30);
  EXPECT_TRUE(Same(stats.highAlarms.firstBegin, {2001, 3, 14, 9, 40}));

  const MissionStatistics none = ComputeStatistics(ReadPlan(PlanOf({1.0}, false)), 83.144);
  EXPECT_EQ(none.lowAlarms.count, 0);
  EXPECT_EQ(none.highAlarms.totalMinutes, 0);
}

TEST(MissionStatistics, AMissionLongerThanItsLogTakesTheWholeMissionFromTheHistogram) {
  ReportPlan rolled = PlanOf(Ramp(2048, 10, 20), false);
  rolled.missionSamples = 5000;
  rolled.rollOverOccurred = true;
  rolled.histogram.assign(63, 0);
  rolled.histogram[20] = 1000;  // 0.0 to 1.5 C
  rolled.histogram[24] = 2500;
  rolled.histogram[30] = 1500;  // 20.0 to 21.5 C
  const ChartReport report = ReadPlan(rolled);
  const MissionStatistics stats = ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY);
  EXPECT_FALSE(stats.wholeMission);
  EXPECT_EQ(stats.count, 2048);
  EXPECT_EQ(stats.firstSample, 5000 - 2048 + 1);
  EXPECT_EQ(stats.lastSample, 5000);
  EXPECT_EQ(stats.histogram.samples, 5000);
  EXPECT_EQ(stats.histogram.lowestBin, 20);
  EXPECT_EQ(stats.histogram.highestBin, 30);
  EXPECT_DOUBLE_EQ(report.histogram[20].low, 0.0);

  // Without roll-over the logger kept the first 2048 samples.
  ReportPlan kept = PlanOf(Ramp(2048, 10, 20), false);
  kept.missionSamples = 3000;
  const MissionStatistics first = ComputeStatistics(ReadPlan(kept), DEFAULT_ACTIVATION_ENERGY);
  EXPECT_FALSE(first.wholeMission);
  EXPECT_EQ(first.firstSample, 1);
  EXPECT_EQ(first.lastSample, 2048);
}

// A record of `count` samples, the i-th at values[i % size], as the reader would give it.
ChartReport RecordOf(const std::vector<double>& values, std::size_t count, bool fahrenheit) {
  ChartReport report{};
  report.fahrenheit = fahrenheit;
  report.sampleRate = 1;
  report.histogram.assign(63, {0, 0, 0});
  for (std::size_t i = 0; i < count; ++i) {
    report.log.push_back({MinuteFromCount(static_cast<int64_t>(i)), values[i % values.size()]});
  }
  report.missionSamples = static_cast<long>(count);
  return report;
}

TEST(MissionStatistics, EveryFigureIsFiniteAndWithinTheSamplesOverTheWholeRange) {
  for (const bool fahrenheit : {false, true}) {
    SCOPED_TRACE(fahrenheit ? "Fahrenheit" : "Celsius");
    std::vector<double> levels;
    for (int raw = 0; raw < 256; ++raw)
      levels.push_back(LoggerValue(raw / 2.0 - 40, false));
    if (fahrenheit) {
      for (double& level : levels)
        level = LoggerValue(level * 9 / 5 + 32, true);
    }
    // A full ring at every level the logger has, alone, and both ends of the range together.
    std::vector<ChartReport> reports;
    for (const double level : levels)
      reports.push_back(RecordOf({level}, 2048, fahrenheit));
    reports.push_back(RecordOf({levels.front(), levels.back()}, 2048, fahrenheit));
    for (const ChartReport& report : reports) {
      for (const double energy :
           {ACTIVATION_ENERGY_LOWEST, DEFAULT_ACTIVATION_ENERGY, ACTIVATION_ENERGY_HIGHEST}) {
        const MissionStatistics stats = ComputeStatistics(report, energy);
        ASSERT_TRUE(std::isfinite(stats.mean) && std::isfinite(stats.meanKinetic) &&
                    std::isfinite(stats.standardDeviation))
            << report.log.front().temperature << " at " << energy;
        ASSERT_LE(stats.minimum.value, stats.mean) << report.log.front().temperature;
        ASSERT_LE(stats.mean, stats.maximum.value) << report.log.front().temperature;
        ASSERT_LE(stats.minimum.value, stats.meanKinetic) << report.log.front().temperature;
        ASSERT_LE(stats.meanKinetic, stats.maximum.value) << report.log.front().temperature;
      }
    }
  }
}

TEST(MissionStatistics, EveryCounterFullAddsUpWithoutOverflow) {
  ChartReport report = RecordOf({20.0}, 1, false);
  for (HistogramBin& bin : report.histogram)
    bin.count = 65535;
  const MissionStatistics stats = ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY);
  EXPECT_EQ(stats.histogram.samples, int64_t{63} * 65535);
  EXPECT_EQ(stats.histogram.lowestBin, 0);
  EXPECT_EQ(stats.histogram.highestBin, 62);
}

TEST(MissionStatistics, AnEmptyLogHasOnlyItsCountsAndTheHistogram) {
  const MissionStatistics stats =
      ComputeStatistics(ReadPlan(PlanOf({}, false)), DEFAULT_ACTIVATION_ENERGY);
  EXPECT_EQ(stats.count, 0);
  EXPECT_TRUE(stats.wholeMission);
  EXPECT_EQ(stats.firstSample, 0);
  EXPECT_EQ(stats.histogram.samples, 0);
  EXPECT_EQ(stats.histogram.lowestBin, -1);
  EXPECT_EQ(stats.belowLow.samples, 0);
}

TEST(DownloadTiming, TheLoggerClockIsFlaggedBeyondAMinuteEitherWay) {
  struct Case {
    const char* logger;
    const char* pc;
    int64_t offset;
    bool off;
  };
  const Case cases[] = {
      {"03/17/2001  08:20:15", "03/15/2001  08:20:15", 2 * 86400, true},
      {"03/15/2001  08:20:12", "03/15/2001  08:20:15", -3, false},
      {"03/15/2001  08:21:15", "03/15/2001  08:20:15", 60, false},
      {"03/15/2001  08:19:14", "03/15/2001  08:20:15", -61, true},
      {"01/01/2000  00:00:00", "12/31/1999  23:59:59", 1, false},  // across a year's end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logger);
    ReportPlan plan = PlanOf({20.0}, false);
    plan.loggerClock = c.logger;
    plan.pcTime = c.pc;
    const MissionStatistics stats = ComputeStatistics(ReadPlan(plan), DEFAULT_ACTIVATION_ENERGY);
    EXPECT_EQ(stats.download.loggerClockOffsetSeconds, c.offset);
    EXPECT_EQ(stats.download.loggerClockOff, c.off);
  }
}

TEST(DownloadTiming, TheMissionsFirstSampleIsKnownBehindADelayAndARolledRing) {
  const MissionStatistics delayed =
      ComputeStatistics(ReadPlan(ChartCasePlan("DelayedStart")), DEFAULT_ACTIVATION_ENERGY);
  ASSERT_TRUE(delayed.download.samplesTimed);
  EXPECT_TRUE(Same(delayed.download.missionFirstSample, {2001, 3, 14, 10, 0}));
  EXPECT_TRUE(Same(delayed.download.missionLastSample, {2001, 3, 14, 13, 10}));

  // 4000 samples every 10 minutes: the log's first is the mission's 1953rd, 1952 intervals on.
  const ChartReport rolled = ReadPlan(ChartCasePlan("RolledOverFullAlarmMemory"));
  const MissionStatistics stats = ComputeStatistics(rolled, DEFAULT_ACTIVATION_ENERGY);
  EXPECT_EQ(MinutesSince1970(rolled.log.front().time) -
                MinutesSince1970(stats.download.missionFirstSample),
            1952 * 10);
  EXPECT_TRUE(Same(stats.download.missionFirstSample, {2001, 3, 14, 9, 30}));
  EXPECT_TRUE(Same(stats.download.missionLastSample, rolled.log.back().time));

  const MissionStatistics empty =
      ComputeStatistics(ReadPlan(PlanOf({}, false)), DEFAULT_ACTIVATION_ENERGY);
  EXPECT_FALSE(empty.download.samplesTimed);
}

TEST(AlarmPlacement, APeriodMustLieOnTheMissionsSampleTimes) {
  // Samples every 10 minutes from 09:30 to 10:20.
  const ChartReport report = ReadPlan(PlanOf(std::vector<double>(6, 20.0), false));
  const DownloadTiming download = WorkOutDownloadTiming(report);
  struct Case {
    LocalMinute begin;
    LocalMinute end;
    bool placed;
    long samples;
  };
  const Case cases[] = {
      {{2001, 3, 14, 9, 30}, {2001, 3, 14, 9, 30}, true, 1},     // the first sample alone
      {{2001, 3, 14, 9, 40}, {2001, 3, 14, 10, 20}, true, 5},    // to the last sample
      {{2001, 3, 14, 9, 20}, {2001, 3, 14, 9, 30}, false, 2},    // begins before the mission
      {{2001, 3, 14, 10, 20}, {2001, 3, 14, 10, 30}, false, 2},  // ends after it
      {{2001, 3, 14, 9, 35}, {2001, 3, 14, 9, 35}, false, 1},    // between two samples
      {{2001, 3, 14, 10, 0}, {2001, 3, 14, 9, 50}, false, 1},    // ends before it begins
      {{1970, 1, 1, 0, 0}, {1970, 1, 1, 0, 0}, false, 1},        // the clamp of a time too late
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatReportMinute(c.begin) + " to " + FormatReportMinute(c.end));
    const AlarmPeriod period = {false, c.begin, c.end};
    EXPECT_EQ(AlarmPeriodPlaced(period, download, report.sampleRate), c.placed);
    EXPECT_EQ(AlarmPeriodSamples(period, report.sampleRate), c.samples);
  }
  // The most samples the logger counts in one period is 255: 254 intervals from begin to end.
  ReportPlan longLog = PlanOf(std::vector<double>(400, 20.0), false);
  const ChartReport longReport = ReadPlan(longLog);
  const DownloadTiming longDownload = WorkOutDownloadTiming(longReport);
  const LocalMinute first = longReport.log.front().time;
  const auto after = [&](int intervals) {
    return MinuteFromCount(MinutesSince1970(first) + 10 * intervals);
  };
  EXPECT_TRUE(AlarmPeriodPlaced({true, first, after(254)}, longDownload, 10));
  EXPECT_FALSE(AlarmPeriodPlaced({true, first, after(255)}, longDownload, 10));
  EXPECT_FALSE(AlarmPeriodPlaced({true, first, first},
                                 WorkOutDownloadTiming(ReadPlan(PlanOf({}, false))), 10))
      << "no sample to place it by";
}

TEST(AlarmMemory, TheAlarmTotalsAgainstTheLogSayWhyTheyDiffer) {
  // Alarms recorded from the whole log agree with it.
  const MissionStatistics demo =
      ComputeStatistics(ReadPlan(ChartCasePlan("DemoMission")), DEFAULT_ACTIVATION_ENERGY);
  EXPECT_EQ(demo.lowAlarms.againstLog, LogAgreement::kAgrees);
  EXPECT_EQ(demo.highAlarms.againstLog, LogAgreement::kAgrees);
  EXPECT_EQ(demo.lowAlarms.totalMinutes, demo.belowLow.minutes);
  EXPECT_EQ(demo.lowAlarms.samples, demo.belowLow.samples);
  EXPECT_FALSE(demo.lowAlarms.memoryFull);

  // Twelve periods a side, every one before the rolled log's first sample.
  const MissionStatistics rolled = ComputeStatistics(
      ReadPlan(ChartCasePlan("RolledOverFullAlarmMemory")), DEFAULT_ACTIVATION_ENERGY);
  for (const AlarmSideSummary* side : {&rolled.lowAlarms, &rolled.highAlarms}) {
    EXPECT_EQ(side->count, 12);
    EXPECT_TRUE(side->memoryFull);
    EXPECT_EQ(side->unplaced, 0);
    EXPECT_EQ(side->againstLog, LogAgreement::kExplained);
  }
  EXPECT_GT(rolled.belowLow.samples, 0);

  // One excursion left out of a whole log's list is no reason the logger gives.
  ReportPlan missing = ChartCasePlan("DemoMission");
  missing.alarms.erase(missing.alarms.begin());
  const MissionStatistics gap = ComputeStatistics(ReadPlan(missing), DEFAULT_ACTIVATION_ENERGY);
  EXPECT_EQ(gap.lowAlarms.againstLog, LogAgreement::kDisagrees);
  EXPECT_EQ(gap.highAlarms.againstLog, LogAgreement::kAgrees);

  // An excursion longer than 255 samples is cut there by the logger.
  ReportPlan hot = PlanOf(std::vector<double>(300, 35.0), false);
  RecordAlarmsAndHistogram(hot);
  const MissionStatistics capped = ComputeStatistics(ReadPlan(hot), DEFAULT_ACTIVATION_ENERGY);
  EXPECT_TRUE(capped.highAlarms.periodAtLimit);
  EXPECT_EQ(capped.highAlarms.samples, 255);
  EXPECT_EQ(capped.highAlarms.againstLog, LogAgreement::kExplained);

  // A period that cannot be placed leaves its side uncompared.
  const MissionStatistics unplaced =
      ComputeStatistics(ReadPlan(ChartCasePlan("UnplacedAlarm")), DEFAULT_ACTIVATION_ENERGY);
  EXPECT_EQ(unplaced.lowAlarms.count, 2);
  EXPECT_EQ(unplaced.lowAlarms.unplaced, 1);
  EXPECT_EQ(unplaced.lowAlarms.againstLog, LogAgreement::kNotCompared);
}

TEST(HistogramRange, AHistogramThatCountsMoreThanTheMissionTookIsInconsistent) {
  const MissionStatistics high =
      ComputeStatistics(ReadPlan(ChartCasePlan("HistogramTooHigh")), DEFAULT_ACTIVATION_ENERGY);
  EXPECT_EQ(high.histogram.samples, 150);
  EXPECT_TRUE(high.histogram.exceedsMission);
  // Fewer is no disagreement: a bin stops at 65535, and the warmest bin is never reported.
  ReportPlan fewer = PlanOf(Ramp(50, 10, 12), false);
  fewer.histogram.assign(63, 0);
  fewer.histogram[25] = 20;
  EXPECT_FALSE(
      ComputeStatistics(ReadPlan(fewer), DEFAULT_ACTIVATION_ENERGY).histogram.exceedsMission);
  const ReportPlan exact = ChartCasePlan("RolledOverFullAlarmMemory");
  EXPECT_FALSE(
      ComputeStatistics(ReadPlan(exact), DEFAULT_ACTIVATION_ENERGY).histogram.exceedsMission);
}

}  // namespace
