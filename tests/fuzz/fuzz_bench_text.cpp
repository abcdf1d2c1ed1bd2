// Fuzz target: the bench's text parser takes any bytes without harm; what it accepts formats
// back into a text that parses to the same bench, and what it refuses comes with one line that
// says why.
#include <cstdint>
#include <cstring>

#include "sim/bench/text.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static sim::BenchState state;
  static sim::BenchState again;
  static char text[sim::BENCH_TEXT_MAX];
  static char textAgain[sim::BENCH_TEXT_MAX];
  char error[128];
  std::memset(error, 'x', sizeof error);
  if (!sim::ParseBenchText(reinterpret_cast<const char*>(data), size, state, error, sizeof error)) {
    const size_t length = strnlen(error, sizeof error);
    FUZZ_CHECK(length > 0 && length < sizeof error);
    FUZZ_CHECK(std::strchr(error, '\n') == nullptr);
    return 0;
  }
  const size_t length = sim::FormatBenchText(state, text, sizeof text);
  FUZZ_CHECK(length > 0 && length == std::strlen(text));
  FUZZ_CHECK(sim::ParseBenchText(text, length, again, error, sizeof error));
  const size_t lengthAgain = sim::FormatBenchText(again, textAgain, sizeof textAgain);
  FUZZ_CHECK(lengthAgain == length && std::memcmp(text, textAgain, length) == 0);
  // A bench that loads can be brought up to date: up to a day of its logger's life.
  sim::BenchBringForward(again, again.anchor + (data[0] % 2 ? 86400 : 600));
  return 0;
}
