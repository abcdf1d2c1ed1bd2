// Fuzz target: any histogram pages decode into 63 reported bins and format, in both units, as
// exactly 63 bin lines under the header, within the histogram block's bound.
#include <cstdint>
#include <cstring>

#include "mission/histogram.h"
#include "tests/fuzz/fuzz_check.h"

static int CountLines(const char* text) {
  int lines = 0;
  for (; *text != '\0'; ++text)
    lines += *text == '\n';
  return lines;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < HISTOGRAM_PAGES_SIZE) return 0;
  Histogram histogram{};
  std::memcpy(histogram.histogramPages, data, HISTOGRAM_PAGES_SIZE);
  DecodeHistogram(histogram);
  char text[HISTOGRAM_TEXT_MAX + 1];
  for (int16_t fahrenheit = 0; fahrenheit <= 1; ++fahrenheit) {
    CheckFormatted(text, FormatHistogram(histogram, fahrenheit, text, sizeof text),
                   HISTOGRAM_TEXT_MAX);
    FUZZ_CHECK(CountLines(text) == 3 + HISTOGRAM_REPORTED_BINS);
  }
  return 0;
}
