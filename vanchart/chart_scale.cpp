// Axis arithmetic for the chart.
#include "vanchart/chart_scale.h"

#include <cmath>

// Turns values into pixel positions and picks tick steps, with no shared state. A scale with no
// width maps each value to the middle of its pixel range.
double ScaleAt(const LinearScale& scale, double value) {
  const double span = scale.high - scale.low;
  if (span == 0) return (scale.from + scale.to) / 2;
  return scale.from + (value - scale.low) / span * (scale.to - scale.from);
}

double NiceStep(double span, int maxTicks) {
  if (!(span > 0)) return 1;
  const double rough = span / maxTicks;
  // Span 68 with 8 ticks gives rough 8.5 and power 1; 5 is still too small, so the next round
  // returns 10.
  double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (;;) {
    for (const double factor : {1.0, 2.0, 2.5, 5.0}) {
      if (factor * power >= rough) return factor * power;
    }
    power *= 10;
  }
}

std::vector<double> TicksBetween(double low, double high, double step) {
  std::vector<double> ticks;
  const double slack = step * 1e-9;
  for (double k = std::ceil((low - slack) / step); k * step <= high + slack; k += 1) {
    ticks.push_back(k * step);
  }
  return ticks;
}

int64_t TimeStep(int64_t spanMinutes, int maxTicks) {
  static constexpr int64_t kDay = 1440;
  static constexpr int64_t kSteps[] = {
      1,   2,   5,    10,       15,       30,        60,        120,       180,      240,
      360, 720, kDay, 2 * kDay, 7 * kDay, 14 * kDay, 30 * kDay, 60 * kDay, 90 * kDay};
  for (const int64_t step : kSteps) {
    // The quotient must stay below the limit: 1440 minutes with 8 ticks passes over 180 (8 parts)
    // and takes 240 (6).
    if (spanMinutes / step < maxTicks) return step;
  }
  return 90 * kDay;
}
