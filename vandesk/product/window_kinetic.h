// The worst mean kinetic temperature over any window of a given length in a log: the window slid
// over the samples once, so the cost grows with the samples alone, whatever the window's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vanchart/report/chart_report.h"

struct WindowKinetic {
  bool filled = false;      // the log holds at least one whole window
  std::size_t samples = 0;  // a window's samples: the window's minutes over the sample rate,
                            // rounded up, so a window spans at least its length
  std::size_t first = 0;    // the worst window's first sample, when filled
  double meanKinetic = 0;   // its mean kinetic temperature, in the log's unit
};

// Over `log` (oldest first, one sample every `sampleRate` minutes, temperatures in Fahrenheit
// when `fahrenheit`), the window of `windowMinutes` whose mean kinetic temperature is the
// highest, for `activationEnergy` in kJ/mol. Of two windows alike, the earlier. `sampleRate`
// and `windowMinutes` from 1.
WindowKinetic WorstWindowKinetic(const std::vector<LogSample>& log, bool fahrenheit, int sampleRate,
                                 int64_t windowMinutes, double activationEnergy);
