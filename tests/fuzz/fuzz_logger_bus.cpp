// Fuzz target: the simulated logger fed any bus traffic (resets, command and data bytes, read
// slots, time passing, in any order), with its faults armed and its temperature, clock and
// contact changed between any two steps, keeps its record consistent (ring, counters,
// histogram, alarm entries) and never drives a bit the master did not leave free.
#include <cstdint>

#include "sim/logger/logger.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

const uint8_t IDENTITY[8] = {0x21, 0x6B, 0x3A, 0x05, 0x00, 0x00, 0x00, 0x9E};
constexpr int64_t START = 1797600000;  // a clock in 2026

// The ops of the input's pairs; 1 to 5 touch the bus with the argument byte.
enum Op : uint8_t {
  OP_RESET,
  OP_READ_SLOTS = 6,
  OP_ADVANCE = 7,
  OP_CRC_FAULT = 8,  // a page's CRC sent wrong for its next streams
  OP_ABSENT = 9,     // resets that find no logger
  OP_NOCLEAR = 10,   // clears that clear nothing
  OP_SCRATCH = 11,   // scratchpad read-backs with a wrong byte
  OP_NOCOPY = 12,    // copies neither carried out nor confirmed
  OP_TEMPERATURE = 13,
  OP_CLOCK_CONTACT = 14,  // the clock stopped or started, the logger taken off the bus or back
  OP_CRC_CLEARED = 15,
  OPS = 16,
};

// Arms or changes what the op stands for; false for an op of the bus itself.
bool Change(sim::Logger& logger, uint8_t op, uint8_t argument) {
  const auto page = static_cast<uint16_t>(argument % sim::LOGGER_PAGE_COUNT);
  switch (op) {
    case OP_CRC_FAULT:
      sim::LoggerSetCrcFault(logger.faults, page, 1u + argument % 3u);
      return true;
    case OP_CRC_CLEARED:
      sim::LoggerSetCrcFault(logger.faults, page, 0);
      return true;
    case OP_ABSENT:
      logger.faults.absent = argument % 4u;
      return true;
    case OP_NOCLEAR:
      logger.faults.noclear = argument % 4u;
      return true;
    case OP_SCRATCH:
      logger.faults.scratch = argument % 4u;
      return true;
    case OP_NOCOPY:
      logger.faults.nocopy = argument % 4u;
      return true;
    case OP_TEMPERATURE:
      logger.temperature = {(argument & 1) != 0 ? sim::TEMPERATURE_WAVE : sim::TEMPERATURE_CONSTANT,
                            static_cast<double>(argument % 128) - 40.0,
                            static_cast<double>(argument % 101), argument};
      return true;
    case OP_CLOCK_CONTACT:
      if ((argument & 1) != 0) logger.clockRunning = logger.clockRunning != 0 ? 0 : 1;
      if ((argument & 2) != 0) logger.attached = logger.attached != 0 ? 0 : 1;
      return true;
    default:
      return false;
  }
}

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
    const uint8_t op = data[i] % OPS;
    const uint8_t argument = data[i + 1];
    if (Change(logger, op, argument)) {
      // armed; the next bus op meets it
    } else if (op == OP_RESET) {
      sim::LoggerReset(logger, link);
    } else if (op == OP_READ_SLOTS) {
      for (int slot = 0; slot < argument % 40; ++slot)
        Touch(logger, link, 0xFF);
    } else if (op == OP_ADVANCE) {
      if (logger.clockRunning != 0) sim::LoggerAdvance(logger, argument * 37);
    } else {
      Touch(logger, link, argument);
    }
    CheckConsistent(logger);
  }
  return 0;
}
