// The bus as the sub-driver drives it: resets and bytes handed to the bus face of the logger in
// the reader (nobody answers when it is empty), each counted in the call's figures with its
// modelled time at the bus's standard speed.
#include "sim/bench/tray.h"
#include "sim/drivers/driver_call.h"

namespace sim {

namespace {

constexpr uint64_t BIT_US = 65;
constexpr uint64_t RESET_US = 1000;  // reset pulse, presence wait and recovery
constexpr uint64_t SEARCH_BITS = 8 + 64 * 3;

// The byte handed to the logger in the reader; with the reader empty the wire carries only
// what the master drives. A change the logger makes to what the bench keeps marks the call.
uint8_t Touch(DriverCall& call, uint8_t sent) {
  Logger* logger = ReaderLogger(call.state);
  if (logger == nullptr) return sent;
  logger->changed = 0;
  const uint8_t carried = LoggerTouch(*logger, call.link.logger, sent);
  if (logger->changed) call.changed = 1;
  return carried;
}

}  // namespace

bool WireReset(DriverCall& call) {
  ++call.stats.value[STAT_RESETS];
  call.stats.value[STAT_WIRE_US] += RESET_US;
  call.link.logger.stats = &call.stats;
  Logger* logger = ReaderLogger(call.state);
  if (logger == nullptr) {
    LoggerResetUnanswered(call.link.logger);
    return false;
  }
  logger->changed = 0;
  const bool present = LoggerReset(*logger, call.link.logger);
  if (logger->changed) call.changed = 1;
  return present;
}

uint8_t WireTouch(DriverCall& call, uint8_t sent) {
  ++call.stats.value[STAT_BYTES];
  call.stats.value[STAT_WIRE_US] += 8 * BIT_US;
  call.link.logger.stats = &call.stats;
  return Touch(call, sent);
}

uint8_t WireSearchByte(DriverCall& call, uint8_t sent) {
  return Touch(call, sent);
}

void WireSearch(DriverCall& call) {
  ++call.stats.value[STAT_SEARCHES];
  call.stats.value[STAT_WIRE_US] += SEARCH_BITS * BIT_US;
}

}  // namespace sim
