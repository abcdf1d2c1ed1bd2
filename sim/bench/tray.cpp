// The tray's loggers by identity, adding one, and the reader.
#include "sim/bench/tray.h"

#include <cstring>

namespace sim {

Logger* ReaderLogger(BenchState& state) {
  return state.reader < state.loggerCount ? &state.loggers[state.reader] : nullptr;
}

const Logger* ReaderLogger(const BenchState& state) {
  return state.reader < state.loggerCount ? &state.loggers[state.reader] : nullptr;
}

int TrayFind(const BenchState& state, const uint8_t identity[8]) {
  for (uint8_t i = 0; i < state.loggerCount; ++i) {
    if (std::memcmp(state.loggers[i].identity, identity, 8) == 0) return i;
  }
  return TRAY_NOT_FOUND;
}

Logger* TrayAdd(BenchState& state, const uint8_t identity[8], int64_t localSeconds) {
  if (state.loggerCount >= TRAY_MAX) return nullptr;
  Logger& logger = state.loggers[state.loggerCount++];
  LoggerInit(logger, identity, localSeconds);
  return &logger;
}

void TrayInsert(BenchState& state, uint8_t index) {
  if (index >= state.loggerCount) return;
  state.reader = index;
  state.loggers[index].attached = 1;
}

void TrayTakeOut(BenchState& state) {
  state.reader = READER_EMPTY;
}

void TrayFreeIdentity(const BenchState& state, uint8_t identity[8]) {
  // Bytes 1 to 6 are the serial number, low byte first. A tray of TRAY_MAX loggers leaves one
  // of the first TRAY_MAX + 1 numbers free.
  uint64_t base = 0;
  for (int i = 6; i >= 1; --i)
    base = base << 8 | DEFAULT_IDENTITY[i];
  std::memcpy(identity, DEFAULT_IDENTITY, 8);
  for (uint64_t step = 0; step <= TRAY_MAX; ++step) {
    const uint64_t number = base + step;
    for (int i = 1; i <= 6; ++i)
      identity[i] = static_cast<uint8_t>(number >> (8 * (i - 1)));
    if (TrayFind(state, identity) == TRAY_NOT_FOUND) return;
  }
}

}  // namespace sim
