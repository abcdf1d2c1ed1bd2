// The missions of the chart tests.
#include "vanchart/report/tests/chart_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>

#include "vanchart/report/local_minute.h"
#include "vanchart/report/report_reader.h"

namespace {

constexpr LocalMinute kFirstSample = {2001, 3, 14, 9, 30};  // as MakeReportText writes

std::string SampleTime(const ReportPlan& plan, std::size_t i) {
  const LocalMinute when =
      MinuteFromCount(MinutesSince1970(kFirstSample) + static_cast<int64_t>(i) * plan.sampleRate);
  return FormatReportMinute(when);
}

double Celsius(const ReportPlan& plan, double value) {
  return plan.fahrenheit ? (value - 32) * 5 / 9 : value;
}

ReportPlan Plan(std::vector<double> samples, double low, double high, int sampleRate = 10,
                bool fahrenheit = false) {
  ReportPlan plan;
  plan.samples = std::move(samples);
  plan.lowThreshold = low;
  plan.highThreshold = high;
  plan.sampleRate = sampleRate;
  plan.fahrenheit = fahrenheit;
  RecordAlarmsAndHistogram(plan);
  return plan;
}

}  // namespace

std::vector<double> DailyWave(int count, double mean, double amplitude, int sampleRate,
                              bool fahrenheit) {
  std::vector<double> samples;
  const double firstMinute = 9 * 60 + 30;
  for (int i = 0; i < count; ++i) {
    const double minute = firstMinute + static_cast<double>(i) * sampleRate;
    const double phase = (minute / 1440.0 - 10.0 / 24.0) * 2 * std::numbers::pi;
    samples.push_back(LoggerValue(mean + amplitude * std::sin(phase), fahrenheit));
  }
  return samples;
}

void RecordAlarmsAndHistogram(ReportPlan& plan) {
  plan.alarms.clear();
  plan.histogram.assign(63, 0);
  for (const bool high : {false, true}) {
    std::size_t begin = 0;
    bool inside = false;
    int recorded = 0;
    for (std::size_t i = 0; i <= plan.samples.size(); ++i) {
      const bool beyond = i < plan.samples.size() && (high ? plan.samples[i] > plan.highThreshold
                                                           : plan.samples[i] < plan.lowThreshold);
      if (beyond && !inside) begin = i;
      if (!beyond && inside && recorded < 12) {
        plan.alarms.push_back({high, SampleTime(plan, begin), SampleTime(plan, i - 1)});
        ++recorded;
      }
      inside = beyond;
    }
  }
  for (const double value : plan.samples) {
    const long bin = std::lround(std::floor((Celsius(plan, value) + 40) / 2));
    if (bin >= 0 && bin < 63) ++plan.histogram[static_cast<std::size_t>(bin)];
  }
}

std::vector<ChartCase> ChartCases() {
  ReportPlan rolled = Plan(DailyWave(2048, 5, 3, 10), 2, 8);
  rolled.missionSamples = 5000;
  rolled.rollOverOccurred = true;
  return {
      {"DemoMission", Plan(DailyWave(433, 20, 8.5, 10), 14, 26)},
      {"OneSample", Plan({21.5}, 2.5, 30)},
      {"FlatOnBothThresholds", Plan(std::vector<double>(300, 21.0), 21, 21, 1)},
      {"WholeRange", Plan(Ramp(2048, -40, 87.5), -40, 85)},
      {"Fahrenheit", Plan(DailyWave(433, 68, 15, 10, true), 39.2, 78.8, 10, true)},
      {"FullRingAtTheSlowestRate", Plan(Ramp(2048, 15, 25), 2.5, 30, 255)},
      {"RolledOver", rolled},
      {"NoSamples", Plan({}, 2.5, 30)},
      {"FarThresholds", Plan(Ramp(50, 20, 22), -40, 85)},
  };
}

ReportPlan ChartCasePlan(const std::string& name) {
  for (const ChartCase& c : ChartCases()) {
    if (c.name == name) return c.plan;
  }
  ADD_FAILURE() << "no chart case " << name;
  return {};
}

ChartReport ReadPlan(const ReportPlan& plan) {
  ChartReport report;
  ReadFailure failure;
  EXPECT_TRUE(ReadReport(MakeReportText(plan), report, failure))
      << "line " << failure.line << ": " << failure.reason;
  return report;
}
