// A fresh bench and the bringing forward of its logger to the present.
#include "sim/bench/state.h"

#include <cstring>

namespace sim {

const uint8_t DEFAULT_IDENTITY[8] = {0x21, 0x6B, 0x3A, 0x05, 0x00, 0x00, 0x00, 0x9E};

void BenchInit(BenchState& state, int64_t anchor, int64_t localSeconds) {
  std::memset(&state, 0, sizeof state);
  state.anchor = anchor;
  LoggerInit(state.logger, DEFAULT_IDENTITY, localSeconds);
  state.slots[0].kind = SLOT_MAIN;
  state.slots[1].kind = SLOT_SUB;
  state.portNumber = 1;
  state.portType = 1;
  state.timing = TIMING_REALTIME;
}

void BenchBringForward(BenchState& state, int64_t now) {
  if (now <= state.anchor) return;  // a PC clock set back waits until it catches up
  if (state.logger.clockRunning) LoggerAdvance(state.logger, now - state.anchor);
  state.anchor = now;
}

}  // namespace sim
