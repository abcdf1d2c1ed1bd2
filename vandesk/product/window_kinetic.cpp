// The sliding window of mean kinetic temperatures.
#include "vandesk/product/window_kinetic.h"

#include <algorithm>
#include <cmath>

#include "vanchart/statistics/mission_statistics.h"

namespace {

constexpr double KELVIN_AT_ZERO_CELSIUS = 273.15;
// Two windows' sums this close are alike: rounding in the running sum cannot then move the worst
// window off the earliest of equal ones.
constexpr double ALIKE = 1 + 1e-12;

double ToKelvin(double value, bool fahrenheit) {
  return (fahrenheit ? (value - 32) * 5 / 9 : value) + KELVIN_AT_ZERO_CELSIUS;
}

double FromKelvin(double kelvin, bool fahrenheit) {
  const double celsius = kelvin - KELVIN_AT_ZERO_CELSIUS;
  return fahrenheit ? celsius * 9 / 5 + 32 : celsius;
}

}  // namespace

// MKT = (dH/R) / -ln((1/n) sum exp(-dH/(R Ti))). Each sample's term is taken relative to the
// log's largest, so none underflows whatever the energy; the window's sum then gains the
// entering term and loses the leaving one. That running sum is taken afresh once every window's
// length, so rounding cannot pile up over a long log, at twice the additions in all.
WindowKinetic WorstWindowKinetic(const std::vector<LogSample>& log, bool fahrenheit, int sampleRate,
                                 int64_t windowMinutes, double activationEnergy) {
  WindowKinetic worst;
  worst.samples = static_cast<std::size_t>((windowMinutes + sampleRate - 1) / sampleRate);
  if (worst.samples == 0 || log.size() < worst.samples) return worst;
  const double ratio = activationEnergy * 1000 / GAS_CONSTANT;  // kelvin
  std::vector<double> exponents(log.size());
  double largest = -HUGE_VAL;
  for (std::size_t i = 0; i < log.size(); ++i) {
    exponents[i] = -ratio / ToKelvin(log[i].temperature, fahrenheit);
    largest = std::max(largest, exponents[i]);
  }
  std::vector<double> terms(log.size());
  for (std::size_t i = 0; i < log.size(); ++i)
    terms[i] = std::exp(exponents[i] - largest);

  const std::size_t k = worst.samples;
  double sum = 0;
  double worstSum = -1;
  for (std::size_t first = 0; first + k <= log.size(); ++first) {
    if (first % k == 0) {
      sum = 0;
      for (std::size_t i = first; i < first + k; ++i)
        sum += terms[i];
    } else {
      sum += terms[first + k - 1] - terms[first - 1];
    }
    if (sum > worstSum * ALIKE) {
      worstSum = sum;
      worst.first = first;
    }
  }
  worst.filled = true;
  const double logMean = largest + std::log(worstSum / static_cast<double>(k));
  double coolest = log[worst.first].temperature;
  double warmest = coolest;
  for (std::size_t i = worst.first; i < worst.first + k; ++i) {
    coolest = std::min(coolest, log[i].temperature);
    warmest = std::max(warmest, log[i].temperature);
  }
  // A weighted mean of the window's samples, so within them but for rounding.
  worst.meanKinetic = std::clamp(FromKelvin(ratio / -logMean, fahrenheit), coolest, warmest);
  return worst;
}
