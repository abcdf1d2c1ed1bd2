// ComputeStatistics against figures worked out here, independently, from the samples of each
// fixture: a constant log, a log at two levels, samples on both sides of the thresholds, alarm
// periods, and missions longer than their log; in both units.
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

}  // namespace
