// Axis arithmetic for the chart.
#include "vanchart/drawing/chart_scale.h"

#include <cmath>
#include <cstdio>

namespace {

// The decimals that multiples of `step` need.
int DecimalsOf(double step) {
  int decimals = 0;
  while (decimals < 6 && std::fabs(step * std::pow(10.0, decimals) -
                                   std::round(step * std::pow(10.0, decimals))) > 1e-6) {
    ++decimals;
  }
  return decimals;
}

}  // namespace

double ScaleAt(const LinearScale& scale, double value) {
  const double span = scale.high - scale.low;
  if (span == 0) return (scale.from + scale.to) / 2;
  return scale.from + (value - scale.low) / span * (scale.to - scale.from);
}

double NiceStep(double span, int maxTicks) {
  if (!(span > 0) || maxTicks < 1) return 1;
  const double rough = span / maxTicks;
  double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (;;) {
    for (const double factor : {1.0, 2.0, 5.0}) {
      if (factor * power >= rough * (1 - 1e-9)) return factor * power;
    }
    power *= 10;
  }
}

std::vector<double> TicksBetween(double low, double high, double step) {
  std::vector<double> ticks;
  const double slack = step * 1e-9;
  const double scale = std::pow(10.0, DecimalsOf(step));
  for (double k = std::ceil((low - slack) / step); k * step <= high + slack; k += 1) {
    ticks.push_back(std::round(k * step * scale) / scale);
  }
  return ticks;
}

std::string TickLabel(double value, double step) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", DecimalsOf(step), value);
  std::string shown = text;
  if (shown.find_first_not_of("-0.") == std::string::npos && shown.front() == '-')
    shown.erase(0, 1);
  return shown;
}

const std::vector<int64_t>& TimeSteps() {
  static constexpr int64_t kDay = 1440;
  static const std::vector<int64_t> kSteps = {
      1,   2,   5,    10,       15,       30,        60,        120,       180,      240,
      360, 720, kDay, 2 * kDay, 7 * kDay, 14 * kDay, 30 * kDay, 60 * kDay, 90 * kDay};
  return kSteps;
}
