// Test helpers: a bench written into a temporary directory.
#pragma once

#include <string>

#include "sim/bench/pc_clock.h"
#include "sim/bench/state.h"
#include "sim/bench/store.h"
#include "tests/support/temp_dir.h"

namespace sim {

using testsupport::TempDir;

// Writes a fresh bench (instant timing) with the clock at the PC's time, after `adjust`.
template <typename Adjust>
bool WriteFreshBench(const std::string& dir, Adjust adjust) {
  static BenchState state;
  const int64_t now = PcNow();
  BenchInit(state, now, PcLocalSeconds(now));
  state.timing = TIMING_INSTANT;
  adjust(state);
  char error[BENCH_ERROR_MAX];
  return BenchWrite(dir.c_str(), state, nullptr, error, sizeof error);
}

inline bool WriteFreshBench(const std::string& dir) {
  return WriteFreshBench(dir, [](BenchState&) {});
}

}  // namespace sim
