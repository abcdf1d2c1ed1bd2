// The chart's axes: a linear map from a value range onto a length, round tick steps (1, 2 or 5
// times a power of ten) for temperatures and counts in either unit, the tick labels, and the
// steps of the time axis in minutes, aligned to midnight.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Maps [low, high] onto [from, to] (to may be below from: the y axis grows upwards).
struct LinearScale {
  double low;
  double high;
  double from;
  double to;
};

double ScaleAt(const LinearScale& scale, double value);

// The most ticks an axis ever gets, whatever its span: more would not have room for labels.
inline constexpr int AXIS_TICKS_MAX = 32;

// The smallest step of 1, 2 or 5 times a power of ten that cuts `span` into at most `maxTicks`
// parts; 1 for a span that is not a positive finite number.
double NiceStep(double span, int maxTicks);

// Ticks at the multiples of `step` from the first at or above `low` to the last at or below
// `high` (with a little slack for rounding), each rounded to the step's decimals; none when there
// would be more than AXIS_TICKS_MAX (a step too fine for the span, or too fine to tell apart the
// values it steps between).
std::vector<double> TicksBetween(double low, double high, double step);

// A tick value with as many decimals as its step needs ("20", "2.5", "0.05"), never "-0".
std::string TickLabel(double value, double step);

// The steps of the time axis in minutes, from 1 minute to 90 days, smallest first; steps of a
// day or more fall on midnight because minute counts start at a midnight.
const std::vector<int64_t>& TimeSteps();
