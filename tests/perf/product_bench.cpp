// The product verdict's benchmark: on the largest log there is (a report given by its path), the
// worst mean kinetic temperature over windows from an hour to the whole log, by the sliding sum
// against every window worked out alone, and the sliding sum on that log repeated ten and a
// hundred times, per sample, to show it linear in the samples whatever the window.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "median_time.h"
#include "vanchart/report/report_reader.h"
#include "vanchart/statistics/mission_statistics.h"
#include "vandesk/product/product_verdict.h"
#include "vandesk/product/window_kinetic.h"

namespace {

// Every window's figure on its own, the way a direct reading of the rule works it out.
double EveryWindowAlone(const ChartReport& report, std::size_t samples) {
  ChartReport window = report;
  double worst = -1e300;
  for (std::size_t first = 0; first + samples <= report.log.size(); ++first) {
    window.log.assign(report.log.begin() + static_cast<std::ptrdiff_t>(first),
                      report.log.begin() + static_cast<std::ptrdiff_t>(first + samples));
    const double value = ComputeStatistics(window, DEFAULT_ACTIVATION_ENERGY).meanKinetic;
    if (value > worst) worst = value;
  }
  return worst;
}

// The log followed by itself `times` times over, one sample interval on.
std::vector<LogSample> Repeated(const ChartReport& report, int times) {
  std::vector<LogSample> log;
  const int64_t start = MinutesSince1970(report.log.front().time);
  for (int round = 0; round < times; ++round) {
    for (const LogSample& sample : report.log) {
      log.push_back({MinuteFromCount(start + static_cast<int64_t>(log.size()) * report.sampleRate),
                     sample.temperature});
    }
  }
  return log;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: product_bench REPORT RUNS\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  ChartReport report;
  ReadFailure failure;
  if (!ReadReport(text.str(), report, failure) || report.log.empty()) {
    std::fprintf(stderr, "product_bench: %s is no report with samples\n", argv[1]);
    return 1;
  }
  const int runs = std::atoi(argv[2]) > 0 ? std::atoi(argv[2]) : 25;
  const MissionStatistics stats = ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY);
  const int64_t logMinutes = static_cast<int64_t>(report.log.size()) * report.sampleRate;
  const int32_t wholeHours = static_cast<int32_t>(logMinutes / 60);

  std::printf("The worst MKT over a window, on a log of %zu samples every %d min (%lld h)\n\n",
              report.log.size(), report.sampleRate, static_cast<long long>(logMinutes / 60));
  std::printf(
      "window     samples   sliding ms   us/sample   every window alone ms   alone/sliding\n");
  for (const int32_t hours : {1, 24, 168, wholeHours}) {
    const int64_t window = int64_t{hours} * 60;
    WindowKinetic found;
    const double sliding = TimeMs(runs, [&] {
      found = WorstWindowKinetic(report.log, report.fahrenheit, report.sampleRate, window,
                                 DEFAULT_ACTIVATION_ENERGY);
    });
    double alone = 0;
    const double aloneMs =
        TimeMs(hours == 1 ? runs : 3, [&] { alone = EveryWindowAlone(report, found.samples); });
    if (found.filled && (found.meanKinetic - alone > 1e-9 || alone - found.meanKinetic > 1e-9)) {
      std::fprintf(stderr, "product_bench: the two ways disagree at %d h\n", hours);
      return 1;
    }
    std::printf("%4d h  %10zu  %11.3f  %10.4f  %22.3f  %14.1f\n", hours, found.samples, sliding,
                sliding * 1000 / static_cast<double>(report.log.size()), aloneMs,
                aloneMs / sliding);
  }

  std::printf("\nThe sliding sum on the log repeated, a 24 h window\n\n");
  std::printf("samples    ms   us/sample\n");
  for (const int times : {1, 10, 100}) {
    const std::vector<LogSample> log = Repeated(report, times);
    const double ms = TimeMs(runs, [&] {
      WorstWindowKinetic(log, report.fahrenheit, report.sampleRate, 24 * 60,
                         DEFAULT_ACTIVATION_ENERGY);
    });
    std::printf("%7zu  %7.3f  %9.4f\n", log.size(), ms,
                ms * 1000 / static_cast<double>(log.size()));
  }

  ProductRules rules{"bench", false, 8, 2, 60, 60, 24, 8};
  const double verdictMs = TimeMs(runs, [&] { JudgeAgainstProduct(report, stats, rules); });
  std::printf("\nthe whole product verdict on the log (24 h window): %.3f ms\n", verdictMs);
  return 0;
}
