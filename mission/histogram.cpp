// Decoding the histogram pages into 63 reported bins with Celsius bounds, and the
// "Temperature Histogram" block. Bin 63 (86.0-87.5 degrees) is left to the debug dump.
#include "mission/histogram.h"

#include "mission/date_time.h"
#include "mission/text_buffer.h"

namespace {

constexpr int16_t CELSIUS = 0;

// Converts for display only; the stored bounds remain Celsius, so one decoded record can be
// printed in either unit.
double Shown(float celsius, int16_t fahrenheit) {
  return static_cast<double>(fahrenheit != 0 ? CelsiusToFahrenheit(celsius) : celsius);
}

}  // namespace

void DecodeHistogram(Histogram& histogram) {
  for (int b = 0; b < HISTOGRAM_REPORTED_BINS; ++b) {
    const uint8_t* bytes = histogram.histogramPages + 2 * b;
    // Low byte first: 0x2C, 0x01 gives 300.
    histogram.counts[b] = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    // Each bin spans four raw values: bin 1 covers 4 to 7, and the last reported bin, 62, covers
    // 248 to 251, which still fits the eight-bit cast.
    histogram.lowBound[b] = RawToTemperature(static_cast<uint8_t>(4 * b), CELSIUS);
    histogram.highBound[b] = RawToTemperature(static_cast<uint8_t>(4 * b + 3), CELSIUS);
  }
}

// Prints the decoded counts and bounds, not the raw pages, so DecodeHistogram has to run first.
// Bins with a zero count are listed too.
int FormatHistogram(const Histogram& histogram, int16_t fahrenheit, char* text,
                    std::size_t textSize) {
  TextBuffer out = StartText(text, textSize);
  AppendText(out, "Temperature Histogram\n---------------------\nFormat: [Temp Range, Count] %s",
             fahrenheit != 0 ? "(Fahrenheit)\n" : "(Celsius)\n");
  for (int b = 0; b < HISTOGRAM_REPORTED_BINS; ++b) {
    AppendText(out, "%6.1f to %6.1f, %u\n", Shown(histogram.lowBound[b], fahrenheit),
               Shown(histogram.highBound[b], fahrenheit),
               static_cast<unsigned>(histogram.counts[b]));
  }
  return TextLength(out);
}
