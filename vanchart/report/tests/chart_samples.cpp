// The missions of the chart tests.
#include "vanchart/report/tests/chart_samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "vanchart/report/local_minute.h"
#include "vanchart/report/report_reader.h"

namespace {

// Builds the report plans the chart tests work on. Each case starts from a list of temperatures,
// and RecordAlarmsAndHistogram derives the alarm periods and bin counts from them, so the blocks
// agree unless a case alters the plan afterwards. Hence the order: thresholds and log start are
// set before deriving, deliberate disagreements added after it. ReadPlan turns a plan into report
// text and passes that through ReadReport.
constexpr std::size_t kAlarmsPerSide = 12;      // the logger's alarm memory
constexpr std::size_t kPeriodSamplesMax = 255;  // a period's count stops there

// The histogram's bins are laid out in Celsius whatever unit the plan uses, so a Fahrenheit value
// is converted before it is binned: 68 gives (68 - 32) * 5 / 9 = 20.
double Celsius(const ReportPlan& plan, double value) {
  return plan.fahrenheit ? (value - 32) * 5 / 9 : value;
}

// The thresholds are in the same unit as the samples, since the two are compared directly. They
// must be in the plan before the alarm periods are derived.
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

// Three days of a wave, the logger's clock two days ahead of the PC's at download.
ReportPlan ClockTwoDaysAhead() {
  ReportPlan plan = Plan(DailyWave(433, 20, 8.5, 10), 14, 26);
  plan.loggerClock = "03/19/2001  09:30:15";
  plan.pcTime = "03/17/2001  09:30:15";
  return plan;
}

// A start delay of 30 minutes: the report shows the start as "na", the log begins at 10:00.
ReportPlan DelayedStart() {
  ReportPlan plan;
  plan.startTime = "na";
  plan.startDelay = 30;
  plan.logStart = "03/14/2001  10:00";
  plan.samples = Ramp(20, 18, 22);
  RecordAlarmsAndHistogram(plan);
  return plan;
}

// A histogram that counts 100 samples more than the mission took.
ReportPlan HistogramTooHigh() {
  ReportPlan plan = Plan(Ramp(50, 10, 12), 2.5, 30);
  // Bin 25 starts at 25 * 2 - 40 = 10 C, where the ramp's own samples begin. The surplus is added
  // after the derivation, which would otherwise reset it.
  plan.histogram[25] += 100;
  return plan;
}

// Beside a period on the samples, one whose begin the logger could not place in time.
ReportPlan UnplacedAlarm() {
  ReportPlan plan = Plan({20.0, 1.5, 20.0, 20.0}, 2.5, 30);
  plan.alarms.push_back({false, "01/01/1970  00:00", "01/01/1970  00:00"});
  return plan;
}

// Three days from a noon start: the first tick of the time axis falls less than a date's width
// before the first midnight.
ReportPlan NoonStart() {
  ReportPlan plan;
  // Set by hand rather than through Plan(), which would derive the period times before the noon
  // start was in place.
  plan.logStart = "03/14/2001  12:00";
  plan.samples = DailyWave(433, 20, 8.5, 10);
  plan.lowThreshold = 14;
  plan.highThreshold = 26;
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
    // The sine crosses its mean upwards at 10:00, hence the peak six hours later and the trough
    // six hours before. The first sample, at minute 570, has phase (0.3958 - 0.4167) * 2 pi =
    // -0.13, just under the mean.
    const double phase = (minute / 1440.0 - 10.0 / 24.0) * 2 * std::numbers::pi;
    samples.push_back(LoggerValue(mean + amplitude * std::sin(phase), fahrenheit));
  }
  return samples;
}

void RecordAlarmsAndHistogram(ReportPlan& plan) {
  plan.alarms.clear();
  plan.histogram.assign(63, 0);
  // Low before high, because the report lists its LOW periods first and the reader refuses the
  // other order.
  for (const bool high : {false, true}) {
    std::size_t begin = 0;
    std::size_t recorded = 0;
    bool inside = false;
    // Runs one step past the last sample, where `beyond` is false without indexing, so a run still
    // open at the end of the log is closed and recorded too.
    for (std::size_t i = 0; i <= plan.samples.size(); ++i) {
      // A sample equal to a threshold is not beyond it. With thresholds 2.5 and 30, the samples
      // 20, 1.5, 2, 31, 30, 2.5, 30.5, 20 give one low period (samples 1 to 2) and two high ones
      // (sample 3 and sample 6).
      const bool beyond = i < plan.samples.size() && (high ? plan.samples[i] > plan.highThreshold
                                                           : plan.samples[i] < plan.lowThreshold);
      if (beyond && !inside) begin = i;
      if (!beyond && inside && recorded < kAlarmsPerSide) {
        // A run of 300 samples from index 0 ends at min(299, 254) = 254. The remainder of a long
        // run is dropped, not recorded as a second period.
        const std::size_t last = std::min(i - 1, begin + kPeriodSamplesMax - 1);
        plan.alarms.push_back({high, PlanSampleTime(plan, begin), PlanSampleTime(plan, last)});
        ++recorded;
      }
      inside = beyond;
    }
  }
  for (const double value : plan.samples) {
    // 21.5 C gives floor(61.5 / 2) = 30, the bin from 20.0. Values from 86.0 C up give 63 or more
    // and are left uncounted.
    const long bin = std::lround(std::floor((Celsius(plan, value) + 40) / 2));
    if (bin >= 0 && bin < 63) ++plan.histogram[static_cast<std::size_t>(bin)];
  }
}

ReportPlan RolledOverPlan(int missionSamples, double low, double high) {
  ReportPlan plan;
  plan.samples = DailyWave(missionSamples, 5, 3, 10);
  plan.lowThreshold = low;
  plan.highThreshold = high;
  RecordAlarmsAndHistogram(plan);
  const auto kept = static_cast<std::ptrdiff_t>(REPORT_LOG_SAMPLES);
  // The order is strict: the periods and bins need the whole mission, and the new log start needs
  // the old start and the full sample count, so both come before the erase. For 4000 samples the
  // log starts at sample 1952. With fewer than 2048 the unsigned subtraction would wrap.
  plan.logStart = PlanSampleTime(plan, plan.samples.size() - REPORT_LOG_SAMPLES);
  plan.samples.erase(plan.samples.begin(), plan.samples.end() - kept);
  plan.missionSamples = missionSamples;
  plan.rollOverOccurred = true;
  return plan;
}

std::vector<ChartCase> ChartCases() {
  // Here the periods and bins cover just the 2048 kept samples, although the counter says 5000;
  // RolledOverPlan derives them from the whole mission instead.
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
      {"RolledOverFullAlarmMemory", RolledOverPlan(4000, 2.5, 7.5)},
      {"ClockTwoDaysAhead", ClockTwoDaysAhead()},
      {"DelayedStart", DelayedStart()},
      {"OutsideBothThresholds", Plan({20.0, 1.5, 2.0, 31.0, 30.0, 2.5, 30.5, 20.0}, 2.5, 30)},
      {"HistogramTooHigh", HistogramTooHigh()},
      {"UnplacedAlarm", UnplacedAlarm()},
      {"NoonStart", NoonStart()},
  };
}

ReportPlan ChartCasePlan(const std::string& name) {
  for (const ChartCase& c : ChartCases()) {
    if (c.name == name) return c.plan;
  }
  // A function that returns a value cannot use the fatal ASSERT_ macros, so an unknown name marks
  // the test failed and the caller goes on with a default plan.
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
