// Test helpers: a temporary directory removed afterwards, and a bench written into it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "sim/bench_state.h"
#include "sim/bench_store.h"
#include "sim/civil_time.h"

namespace sim {

class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "strandsim-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string Join(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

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
