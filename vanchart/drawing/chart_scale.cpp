// Axis arithmetic for the chart.
#include "vanchart/drawing/chart_scale.h"

#include <cmath>
#include <cstdio>

#include "vanchart/drawing/checked_conversion.h"

namespace {

// The decimals that multiples of `step` need.
int DecimalsOf(double step) {
  // Multiplies by rising powers of ten until the product is whole within 1e-6, a tolerance for
  // rounding error: 20 gives 0, 2.5 gives 1, 0.05 gives 2.
  int decimals = 0;
  while (decimals < 6 && std::fabs(step * std::pow(10.0, decimals) -
                                   std::round(step * std::pow(10.0, decimals))) > 1e-6) {
    ++decimals;
  }
  return decimals;
}

}  // namespace

// Values outside [low, high] are not clamped: with {0, 10, 200, 100}, 5 lands at 150 and 12 at 80.
// An empty span maps to the middle instead of dividing by zero.
double ScaleAt(const LinearScale& scale, double value) {
  const double span = scale.high - scale.low;
  if (span == 0) return (scale.from + scale.to) / 2;
  return scale.from + (value - scale.low) / span * (scale.to - scale.from);
}

double NiceStep(double span, int maxTicks) {
  if (!(span > 0) || !std::isfinite(span) || maxTicks < 1) return 1;
  // A span of 45 in at most 14 parts: rough is 3.21, power is 1, and 5 is the first candidate to
  // reach it, which makes 9 parts.
  const double rough = span / maxTicks;
  if (!std::isnormal(rough)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  // rough lies within [power, 10 power), so one of these is at or above it.
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (factor * power >= rough * (1 - 1e-9)) return factor * power;
  }
  return 10 * power;
}

std::vector<double> TicksBetween(double low, double high, double step) {
  std::vector<double> ticks;
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(low) || !std::isfinite(high)) {
    return ticks;
  }
  const double slack = step * 1e-9;
  // Multiples of the step, not values: low 0.3, high 2.1 and step 0.5 give 1 to 4, so ticks 0.5 to
  // 2.
  const double first = std::ceil((low - slack) / step);
  const double last = std::floor((high + slack) / step);
  // Beyond 2^53 a multiple of the step and the next one are the same double.
  if (!(last >= first) || !(last - first < AXIS_TICKS_MAX) || std::fabs(first) > 0x1p53) {
    return ticks;
  }
  const double scale = std::pow(10.0, DecimalsOf(step));
  const int64_t count = FloorWithin(last - first, 0, AXIS_TICKS_MAX - 1) + 1;
  for (int64_t i = 0; i < count; ++i) {
    const double k = first + static_cast<double>(i);
    // Each tick is worked out from its own multiple, so errors do not add up; the rounding turns 3
    // * 0.1, slightly above 0.3 in doubles, into 0.3.
    ticks.push_back(std::round(k * step * scale) / scale);
  }
  return ticks;
}

std::string TickLabel(double value, double step) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", DecimalsOf(step), value);
  std::string shown = text;
  // A label of nothing but zeros, point and sign is a zero, so "-0.0" becomes "0.0".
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
