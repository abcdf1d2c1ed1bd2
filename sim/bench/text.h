// The bench's text form: a small versioned file of `key value...` lines, first the bench's own,
// then one section a logger of the tray, opened by "logger N" and holding where it is ("place
// reader" or "place tray") and its memory as hex lines ("m 0200: 00 30 12 ..."), closed by
// "end". Version 1, the form of a bench with one logger and no sections, is read as a tray
// holding that logger in the reader. Parsing is pure, for fuzzing too.
#pragma once

#include <cstddef>

#include "sim/bench/state.h"

namespace sim {

// Room for the bench's own lines and a full tray, each logger with every CRC fault set.
inline constexpr size_t BENCH_LOGGER_TEXT_MAX = 24576;
inline constexpr size_t BENCH_TEXT_MAX = 4096 + TRAY_MAX * BENCH_LOGGER_TEXT_MAX;

// Writes the text of `state` into `text` (NUL-terminated); gives its length, 0 when it does
// not fit.
size_t FormatBenchText(const BenchState& state, char* text, size_t size);

// Reads a bench text of `length` bytes (no terminator needed) into `state`; on false `error`
// holds one line saying why and `state` must not be used.
bool ParseBenchText(const char* text, size_t length, BenchState& state, char* error,
                    size_t errorSize);

}  // namespace sim
