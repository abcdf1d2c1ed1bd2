// Fuzz target: the simulated logger fed any bus traffic (resets, command and data bytes, read
// slots, time passing, in any order) keeps its record consistent (ring, counters, histogram,
// alarm entries) and never drives a bit the master did not leave free.
#include <cstdint>

#include "sim/logger/logger.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

const uint8_t IDENTITY[8] = {0x21, 0x6B, 0x3A, 0x05, 0x00, 0x00, 0x00, 0x9E};
constexpr int64_t START = 1797600000;  // a clock in 2026

enum Op : uint8_t { OP_RESET, OP_READ_SLOTS = 6, OP_ADVANCE = 7 };

void CheckConsistent(const sim::Logger& logger) {
  char why[256] = "";
  if (!sim::LoggerCheck(logger, why, sizeof why)) {
    std::fprintf(stderr, "logger inconsistent: %s\n", why);
    std::abort();
  }
}

uint8_t Touch(sim::Logger& logger, sim::LoggerLink& link, uint8_t sent) {
  const uint8_t wire = sim::LoggerTouch(logger, link, sent);
  FUZZ_CHECK((wire & ~sent & 0xFF) == 0);  // the device can only pull bits low
  return wire;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static sim::Logger logger;
  sim::LoggerInit(logger, IDENTITY, START);
  sim::LoggerLink link{};
  // The first byte may start a mission directly, so short inputs reach the sampling paths.
  if (data[0] & 1) {
    const uint8_t control = (data[0] & 2) ? sim::CONTROL_ROLL_OVER : 0;
    const uint8_t rate = static_cast<uint8_t>((data[0] >> 2) | 1);
    sim::LoggerStore(logger, sim::REGISTER_PAGE + sim::REG_CONTROL, &control, 1);
    sim::LoggerStore(logger, sim::REGISTER_PAGE + sim::REG_SAMPLE_RATE, &rate, 1);
  }
  for (size_t i = 1; i + 1 < size; i += 2) {
    const uint8_t op = data[i] % 8;
    const uint8_t argument = data[i + 1];
    if (op == OP_RESET) {
      sim::LoggerReset(logger, link);
    } else if (op == OP_READ_SLOTS) {
      for (int slot = 0; slot < argument % 40; ++slot)
        Touch(logger, link, 0xFF);
    } else if (op == OP_ADVANCE) {
      sim::LoggerAdvance(logger, argument * 37);
    } else {
      Touch(logger, link, argument);
    }
    CheckConsistent(logger);
  }
  return 0;
}
