// Fuzz target: number entry fed any key stream ends (the end of the stream reads as Escape, as
// piped answers that run out do), reads no key past that end, and gives only in-range numbers.
#include <cstdint>
#include <cstdio>

#include "tests/fuzz/fuzz_check.h"
#include "vanstart/number_entry.h"

namespace {

const uint8_t* keys;
size_t keyCount;
size_t keysRead;
size_t escapesAfterEnd;

int NextKey() {
  if (keysRead < keyCount) return keys[keysRead++];
  ++escapesAfterEnd;
  return 27;
}

// The dialogue's questions: most characters and range.
struct Question {
  int16_t maxChars;
  int32_t minimum;
  int32_t maximum;
};
constexpr Question QUESTIONS[] = {
    {1, 0, 1}, {5, 0, 65535}, {3, 1, 255}, {3, -40, 185}, {3, -40, 85}};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The prompts and echoes are of no interest here.
  FUZZ_CHECK(std::freopen("/dev/null", "w", stdout) != nullptr);
  SetKeySource(NextKey);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const Question& q = QUESTIONS[data[0] % (sizeof QUESTIONS / sizeof QUESTIONS[0])];
  keys = data + 1;
  keyCount = size - 1;
  keysRead = 0;
  escapesAfterEnd = 0;
  int32_t value = -12345;
  const int16_t result = AskNumber("?", q.maxChars, value, q.minimum, q.maximum);
  FUZZ_CHECK(result == 0 || result == 1);
  if (result == 1) FUZZ_CHECK(value >= q.minimum && value <= q.maximum);
  FUZZ_CHECK(escapesAfterEnd <= 1);
  return 0;
}
