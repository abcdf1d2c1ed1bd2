// Fuzz target: the bench's text parser takes any bytes without harm. What it accepts holds
// every number within its range and a tray that is whole (its reader empty or one of its
// loggers, no identity twice), and formats back into a text that parses to the same bench;
// that text taken apart again (one line left out, or one written twice) is refused unless the
// line was optional. What it refuses comes with one line that says why, and a version that
// does not fit is named as written.
#include <cstdint>
#include <cstring>
#include <string>

#include "sim/bench/text.h"
#include "sim/bench/tray.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

void CheckLoggerRanges(const sim::Logger& logger) {
  FUZZ_CHECK(logger.nextSampleIn <= sim::NEXT_SAMPLE_MAX);
  FUZZ_CHECK(logger.temperature.mean >= sim::TEMPERATURE_LOWEST &&
             logger.temperature.mean <= sim::TEMPERATURE_HIGHEST);
  FUZZ_CHECK(logger.temperature.amplitude >= 0.0 &&
             logger.temperature.amplitude <= sim::AMPLITUDE_MAX);
  FUZZ_CHECK(logger.es <= 31 && logger.attached <= 1);
  for (const sim::CrcFault& fault : logger.faults.crc)
    FUZZ_CHECK(fault.count == 0 || fault.page < sim::LOGGER_PAGE_COUNT);
}

// Every number within its range; the tray within its size, the reader empty or one of its
// loggers, no identity twice.
void CheckRanges(const sim::BenchState& state) {
  FUZZ_CHECK(state.anchor >= 0 && state.anchor <= sim::ANCHOR_MAX && state.portFail <= 1);
  FUZZ_CHECK(state.loggerCount <= sim::TRAY_MAX);
  FUZZ_CHECK(state.reader == sim::READER_EMPTY || state.reader < state.loggerCount);
  for (uint8_t i = 0; i < state.loggerCount; ++i) {
    CheckLoggerRanges(state.loggers[i]);
    for (uint8_t j = 0; j < i; ++j)
      FUZZ_CHECK(std::memcmp(state.loggers[i].identity, state.loggers[j].identity, 8) != 0);
  }
  for (const sim::SlotSetting& slot : state.slots)
    FUZZ_CHECK(slot.kind <= sim::SLOT_LENGTH && std::strlen(slot.text) <= sim::SLOT_TEXT_MAX);
}

// The formatted text with its line number `pick` (after the version line, before "end") left
// out, or written twice: refused, unless a CRC fault's line was left out.
void CheckTakenApart(const std::string& text, uint32_t pick, bool twice) {
  static sim::BenchState state;
  char error[128];
  size_t lines = 0;
  for (char c : text)
    lines += c == '\n';
  const size_t chosen = 1 + pick % (lines - 2);
  size_t at = 0;
  for (size_t line = 0; line < chosen; ++line)
    at = text.find('\n', at) + 1;
  const size_t next = text.find('\n', at) + 1;
  const std::string line = text.substr(at, next - at);
  const std::string changed = twice ? text.substr(0, next) + line + text.substr(next)
                                    : text.substr(0, at) + text.substr(next);
  const bool accepted =
      sim::ParseBenchText(changed.data(), changed.size(), state, error, sizeof error);
  FUZZ_CHECK(accepted == (!twice && line.rfind("fault crc ", 0) == 0));
}

// A refused first line "strandsim-bench DIGITS" of another version names DIGITS.
void CheckVersionNamed(const uint8_t* data, size_t size, const char* error) {
  static const char HEAD[] = "strandsim-bench ";
  const size_t head = sizeof HEAD - 1;
  if (size <= head || std::memcmp(data, HEAD, head) != 0) return;
  size_t digits = 0;
  while (head + digits < size && data[head + digits] >= '0' && data[head + digits] <= '9')
    ++digits;
  if (digits == 0 || digits > 40 || (head + digits < size && data[head + digits] != '\n')) return;
  const std::string version(reinterpret_cast<const char*>(data) + head, digits);
  const size_t significant = version.find_first_not_of('0');
  if (significant != std::string::npos &&
      (version.substr(significant) == "1" || version.substr(significant) == "2")) {
    return;
  }
  FUZZ_CHECK(std::strstr(error, ("bench version " + version + ",").c_str()) != nullptr);
}

// A full bench text (a fresh bench with a fault on two pages and a second logger in the tray)
// to splice the input into, so that every line reader meets any bytes within an otherwise
// whole text.
const std::string& BaseText() {
  static std::string base;
  if (base.empty()) {
    static sim::BenchState state;
    static char text[sim::BENCH_TEXT_MAX];
    sim::BenchInit(state, 1797600000, 1797600000);
    sim::LoggerSetCrcFault(state.loggers[0].faults, 130, 2);
    sim::LoggerSetCrcFault(state.loggers[0].faults, 17, 1);
    const uint8_t second[8] = {0x21, 1, 2, 3, 4, 5, 6, 7};
    sim::TrayAdd(state, second, 1797500000);
    base.assign(text, sim::FormatBenchText(state, text, sizeof text));
  }
  return base;
}

void CheckText(const char* input, size_t size, uint32_t choice) {
  static sim::BenchState state;
  static sim::BenchState again;
  static char text[sim::BENCH_TEXT_MAX];
  static char textAgain[sim::BENCH_TEXT_MAX];
  char error[128];
  std::memset(error, 'x', sizeof error);
  if (!sim::ParseBenchText(input, size, state, error, sizeof error)) {
    const size_t length = strnlen(error, sizeof error);
    FUZZ_CHECK(length > 0 && length < sizeof error);
    FUZZ_CHECK(std::strchr(error, '\n') == nullptr);
    CheckVersionNamed(reinterpret_cast<const uint8_t*>(input), size, error);
    return;
  }
  CheckRanges(state);
  const size_t length = sim::FormatBenchText(state, text, sizeof text);
  FUZZ_CHECK(length > 0 && length == std::strlen(text));
  FUZZ_CHECK(sim::ParseBenchText(text, length, again, error, sizeof error));
  const size_t lengthAgain = sim::FormatBenchText(again, textAgain, sizeof textAgain);
  FUZZ_CHECK(lengthAgain == length && std::memcmp(text, textAgain, length) == 0);
  CheckTakenApart(std::string(text, length), choice >> 1, (choice & 1) != 0);
  // A bench that loads can be brought up to date: up to a day of its logger's life.
  sim::BenchBringForward(again, again.anchor + (choice % 2 ? 86400 : 600));
}

}  // namespace

// The input as a text of its own, and spliced in place of one line of a whole text (the first
// two bytes choose the line).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t choice = 0;
  for (size_t i = 0; i < size; ++i)
    choice = choice * 31 + data[i];
  CheckText(reinterpret_cast<const char*>(data), size, choice);
  if (size < 2) return 0;
  const std::string& base = BaseText();
  size_t lines = 0;
  for (char c : base)
    lines += c == '\n';
  const size_t chosen = static_cast<size_t>(data[0] | data[1] << 8) % lines;
  size_t at = 0;
  for (size_t line = 0; line < chosen; ++line)
    at = base.find('\n', at) + 1;
  const size_t next = base.find('\n', at) + 1;
  const std::string spliced = base.substr(0, at) +
                              std::string(reinterpret_cast<const char*>(data) + 2, size - 2) +
                              "\n" + base.substr(next);
  CheckText(spliced.data(), spliced.size(), choice);
  return 0;
}
