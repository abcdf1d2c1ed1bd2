// The tray of a bench: its loggers found by identity, a fresh one added, and the reader that
// puts one of them on the bus. It knows nothing of files or commands.
#pragma once

#include <cstdint>

#include "sim/bench/state.h"

namespace sim {

inline constexpr int TRAY_NOT_FOUND = -1;

// The logger in the reader; nullptr when the reader is empty.
Logger* ReaderLogger(BenchState& state);
const Logger* ReaderLogger(const BenchState& state);

// The index of the logger with this identity, or TRAY_NOT_FOUND.
int TrayFind(const BenchState& state, const uint8_t identity[8]);

// Adds a fresh logger (as LoggerInit makes it) off the bus; nullptr when the tray is full. The
// identity must not be in the tray already.
Logger* TrayAdd(BenchState& state, const uint8_t identity[8], int64_t localSeconds);

// Puts the logger at `index` in the reader, attached; the one there goes back to the tray.
void TrayInsert(BenchState& state, uint8_t index);

// Takes the logger out of the reader, which is empty afterwards.
void TrayTakeOut(BenchState& state);

// The first identity of the default series (the default identity with its serial number
// counted up, family code and last byte kept) that no logger of the tray has.
void TrayFreeIdentity(const BenchState& state, uint8_t identity[8]);

}  // namespace sim
