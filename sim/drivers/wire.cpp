// The bus as the sub-driver drives it: resets and bytes handed to the logger's bus face, each
// counted in the call's figures with its modelled time at the bus's standard speed.
#include "sim/drivers/driver_call.h"

namespace sim {

namespace {

constexpr uint64_t BIT_US = 65;
constexpr uint64_t RESET_US = 1000;  // reset pulse, presence wait and recovery
constexpr uint64_t SEARCH_BITS = 8 + 64 * 3;

}  // namespace

bool WireReset(DriverCall& call) {
  ++call.stats.value[STAT_RESETS];
  call.stats.value[STAT_WIRE_US] += RESET_US;
  call.link.logger.stats = &call.stats;
  return LoggerReset(call.state.logger, call.link.logger);
}

uint8_t WireTouch(DriverCall& call, uint8_t sent) {
  ++call.stats.value[STAT_BYTES];
  call.stats.value[STAT_WIRE_US] += 8 * BIT_US;
  call.link.logger.stats = &call.stats;
  return LoggerTouch(call.state.logger, call.link.logger, sent);
}

void WireSearch(DriverCall& call) {
  ++call.stats.value[STAT_SEARCHES];
  call.stats.value[STAT_WIRE_US] += SEARCH_BITS * BIT_US;
}

}  // namespace sim
