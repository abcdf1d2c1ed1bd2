// A fresh bench and the bringing forward of its loggers to the present.
#include "sim/bench/state.h"

#include <cstring>

namespace sim {

const uint8_t DEFAULT_IDENTITY[8] = {0x21, 0x6B, 0x3A, 0x05, 0x00, 0x00, 0x00, 0x9E};

void BenchInit(BenchState& state, int64_t anchor, int64_t localSeconds) {
  std::memset(&state, 0, sizeof state);
  state.anchor = anchor;
  state.loggerCount = 1;
  state.reader = 0;
  LoggerInit(state.loggers[0], DEFAULT_IDENTITY, localSeconds);
  state.slots[0].kind = SLOT_MAIN;
  state.slots[1].kind = SLOT_SUB;
  state.portNumber = 1;
  state.portType = 1;
  state.timing = TIMING_REALTIME;
}

void BenchBringForward(BenchState& state, int64_t now) {
  if (now <= state.anchor) return;  // a PC clock set back waits until it catches up
  for (uint8_t i = 0; i < state.loggerCount; ++i) {
    Logger& logger = state.loggers[i];
    if (logger.clockRunning) LoggerAdvance(logger, now - state.anchor);
  }
  state.anchor = now;
}

}  // namespace sim
