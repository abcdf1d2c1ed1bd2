// The histogram pages (64-67, 0x0800-0x087F): 64 bins of 16-bit counts, of which bins 0-62 are
// decoded with their Celsius bounds, and the "Temperature Histogram" report block.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int HISTOGRAM_BINS = 64;
inline constexpr int HISTOGRAM_REPORTED_BINS = 63;
inline constexpr int HISTOGRAM_PAGES_SIZE = 128;
inline constexpr int HISTOGRAM_TEXT_MAX = 1597;

struct Histogram {
  uint16_t counts[HISTOGRAM_BINS];
  float lowBound[HISTOGRAM_BINS];
  float highBound[HISTOGRAM_BINS];
  uint8_t histogramPages[HISTOGRAM_PAGES_SIZE];
};

void DecodeHistogram(Histogram& histogram);
int FormatHistogram(const Histogram& histogram, int16_t fahrenheit, char* text,
                    std::size_t textSize);
