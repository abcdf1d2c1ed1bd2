// The bench's text form: a small versioned file of `key value...` lines, the logger's memory
// as hex lines ("m 0200: 00 30 12 ..."), closed by "end". Parsing is pure, for fuzzing too.
#pragma once

#include <cstddef>

#include "sim/bench/state.h"

namespace sim {

inline constexpr size_t BENCH_TEXT_MAX = 40000;

// Writes the text of `state` into `text` (NUL-terminated); gives its length, 0 when it does
// not fit.
size_t FormatBenchText(const BenchState& state, char* text, size_t size);

// Reads a bench text of `length` bytes (no terminator needed) into `state`; on false `error`
// holds one line saying why and `state` must not be used.
bool ParseBenchText(const char* text, size_t length, BenchState& state, char* error,
                    size_t errorSize);

}  // namespace sim
