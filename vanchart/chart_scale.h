// The chart's axes: a linear map from a value range onto pixels, "nice" tick steps for
// temperatures and counts, and tick steps for the time axis in minutes, aligned to midnight.
#pragma once

#include <cstdint>
#include <vector>

// Maps [low, high] onto [from, to] (to may be below from: the y axis grows upwards).
struct LinearScale {
  double low;
  double high;
  double from;
  double to;
};

double ScaleAt(const LinearScale& scale, double value);

// A step of 1, 2, 2.5 or 5 times a power of ten, the smallest that cuts `span` into at most
// `maxTicks` parts.
double NiceStep(double span, int maxTicks);

// Ticks at the multiples of `step` from the first at or above `low` to the last at or below
// `high` (with a little slack for rounding).
std::vector<double> TicksBetween(double low, double high, double step);

// A step in minutes (1 minute up to 90 days) that cuts `spanMinutes` into at most `maxTicks`
// parts; steps of a day or more fall on midnight because minute counts start at a midnight.
int64_t TimeStep(int64_t spanMinutes, int maxTicks);
