// The benchmarks' timing: a piece of work run a number of times and the median of its times, so
// that one slow run on a busy machine does not move the figure.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// The middle value (the upper of the two middle ones for an even count); 0 when there is none.
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The median milliseconds of `runs` calls of `work`.
inline double TimeMs(int runs, const std::function<void()>& work) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const Clock::time_point start = Clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return Median(times);
}
