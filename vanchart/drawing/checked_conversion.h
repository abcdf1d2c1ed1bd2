// Conversions of a computed length or position to a whole number that hold for any double: a
// value beyond the range, infinite or not a number ends at a bound instead of being undefined.
#pragma once

#include <cmath>
#include <cstdint>

// `value` rounded down and kept within [low, high]; not a number gives `low`.
inline int64_t FloorWithin(double value, int64_t low, int64_t high) {
  if (!(value >= static_cast<double>(low))) return low;
  if (!(value < static_cast<double>(high))) return high;
  return static_cast<int64_t>(std::floor(value));
}
