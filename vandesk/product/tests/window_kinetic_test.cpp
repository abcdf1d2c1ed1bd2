// The sliding window against vanchart's own mean kinetic temperature of every window taken
// alone, on logs of random and of hostile shapes.
#include "vandesk/product/window_kinetic.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <vector>

#include "vanchart/statistics/mission_statistics.h"

namespace {

// Holds WorstWindowKinetic against a slow reference, EveryWindowAlone, which gives every window to
// ComputeStatistics as a report of its own and keeps the highest mean. Random logs are compared
// with that reference, and fixed shapes with answers worked out by hand or, where that is awkward,
// with the reference again. Log turns plain temperatures into the evenly spaced samples both sides
// read.
std::vector<LogSample> Log(const std::vector<double>& temperatures, int sampleRate) {
  std::vector<LogSample> log;
  const int64_t start = MinutesSince1970({2027, 1, 3, 10, 0});
  for (std::size_t i = 0; i < temperatures.size(); ++i) {
    log.push_back({MinuteFromCount(start + static_cast<int64_t>(i) * sampleRate), temperatures[i]});
  }
  return log;
}

// Every window's figure as vanchart works it out for a report holding only that window.
WindowKinetic EveryWindowAlone(const std::vector<LogSample>& log, bool fahrenheit,
                               std::size_t samples, double energy) {
  WindowKinetic worst;
  worst.samples = samples;
  ChartReport report{};
  report.fahrenheit = fahrenheit;
  // Written as a sum because the sizes are unsigned: log.size() - samples would wrap round for a
  // log shorter than the window. As it is, the loop does not run and filled stays false.
  for (std::size_t first = 0; first + samples <= log.size(); ++first) {
    report.log.assign(log.begin() + static_cast<std::ptrdiff_t>(first),
                      log.begin() + static_cast<std::ptrdiff_t>(first + samples));
    const double value = ComputeStatistics(report, energy).meanKinetic;
    // A later window must win by more than rounding could give it, so of equal windows the
    // earliest stays, as the sliding window also has it.
    if (!worst.filled || value > worst.meanKinetic + 1e-9) {
      worst.filled = true;
      worst.first = first;
      worst.meanKinetic = value;
    }
  }
  return worst;
}

TEST(WindowKinetic, FindsTheWorstWindowOfRandomLogs) {
  // A fixed seed, so a failing round can be run again.
  std::mt19937 random(31);
  std::uniform_real_distribution<double> temperature(-10, 40);
  for (int round = 0; round < 40; ++round) {
    // Unit, rate and energy turn over every 3, 7 and 5 rounds, so they meet in changing
    // combinations while the logs grow from 40 to 313 samples.
    const bool fahrenheit = round % 3 == 0;
    const int rate = 1 + round % 7;
    std::vector<double> values(40 + static_cast<std::size_t>(round) * 7);
    for (double& value : values)
      value = temperature(random) + (fahrenheit ? 40 : 0);
    const std::vector<LogSample> log = Log(values, rate);
    // From one minute up to the log's whole span, so the window always fits once rounded up. The
    // assertion that it is filled rests on this.
    const int64_t windowMinutes =
        1 + static_cast<int64_t>(random() % (values.size() * static_cast<std::size_t>(rate)));
    // A much higher energy spreads the samples' terms further apart, which is harder on a running
    // sum.
    const double energy = round % 5 == 0 ? 1000 : DEFAULT_ACTIVATION_ENERGY;
    const WindowKinetic got = WorstWindowKinetic(log, fahrenheit, rate, windowMinutes, energy);
    // Rounds up: 21 minutes at a rate of 10 give (21 + 9) / 10 = 3 samples.
    const std::size_t samples = static_cast<std::size_t>((windowMinutes + rate - 1) / rate);
    const WindowKinetic expect = EveryWindowAlone(log, fahrenheit, samples, energy);
    // These two stop the test on failure because first and samples are used below to cut the found
    // window out of the log.
    ASSERT_EQ(got.samples, samples) << "round " << round;
    ASSERT_TRUE(got.filled) << "round " << round;
    EXPECT_NEAR(got.meanKinetic, expect.meanKinetic, 1e-9) << "round " << round;
    // Windows alike to the last digits may be told apart either way: the one found must be
    // a worst one.
    const std::vector<LogSample> found(
        log.begin() + static_cast<std::ptrdiff_t>(got.first),
        log.begin() + static_cast<std::ptrdiff_t>(got.first + samples));
    EXPECT_NEAR(EveryWindowAlone(found, fahrenheit, samples, energy).meanKinetic,
                expect.meanKinetic, 1e-9)
        << "round " << round;
  }
}

TEST(WindowKinetic, ShapesThatBreakARunningSum) {
  struct Case {
    const char* what;
    std::vector<double> values;
    int rate;
    int64_t windowMinutes;
    bool filled;
    std::size_t samples;
    std::size_t first;
    double meanKinetic;
  };
  std::vector<double> longCold(2048, 2.0);
  // A 30-sample window first takes in sample 1500 when it starts at 1471. All the windows that
  // hold the spike have the same mean, so that earliest one is expected.
  longCold[1500] = 85;  // one warm sample among two thousand cold, near the end
  std::vector<double> flat(2048, 5.0);
  // A mean of 0 asks for the reference's figure instead of a number. 21 minutes at a rate of 10
  // take three samples, so the warmest window of the rising five starts at index 2. 181 minutes at
  // 60 take four, one more than the log has.
  const Case cases[] = {
      {"one sample a window is the warmest sample", {3, 9, 4, 9}, 10, 10, true, 1, 1, 9},
      {"a window not a whole number of samples is rounded up",
       {1, 2, 3, 4, 5},
       10,
       21,
       true,
       3,
       2,
       0},
      {"the window is the whole log", {4, 4, 4}, 60, 180, true, 3, 0, 4},
      {"one sample short of a window", {4, 4, 4}, 60, 181, false, 4, 0, 0},
      {"an empty log", {}, 10, 60, false, 6, 0, 0},
      {"a flat log is its own temperature", flat, 10, 24 * 60, true, 144, 0, 5},
      {"a spike far down a long log, after many re-sums", longCold, 1, 30, true, 30, 1471, 0},
  };
  for (const Case& c : cases) {
    const std::vector<LogSample> log = Log(c.values, c.rate);
    const WindowKinetic got =
        WorstWindowKinetic(log, false, c.rate, c.windowMinutes, DEFAULT_ACTIVATION_ENERGY);
    EXPECT_EQ(got.filled, c.filled) << c.what;
    EXPECT_EQ(got.samples, c.samples) << c.what;
    // An unfilled window has no position or mean to compare, and a mismatch in filled has already
    // been reported above.
    if (!c.filled || !got.filled) continue;
    EXPECT_EQ(got.first, c.first) << c.what;
    const double expect =
        c.meanKinetic != 0
            ? c.meanKinetic
            : EveryWindowAlone(log, false, c.samples, DEFAULT_ACTIVATION_ENERGY).meanKinetic;
    EXPECT_NEAR(got.meanKinetic, expect, 1e-9) << c.what;
  }
}

}  // namespace
