// The BIOS tick count from the monotonic clock (1193182 / 65536 ticks a second, wrapped at a
// day's worth of ticks), with a seam through which tests set the count themselves.
#include "platform/bios_ticks.h"

#include <time.h>

namespace {

constexpr uint64_t TIMER_INPUT_HZ = 1193182;  // the timer chip's input; 65536 counts per tick
constexpr uint64_t NANOSECONDS = 1000000000;

TickSource tickSource = nullptr;

uint32_t MonotonicTicks() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t seconds = static_cast<uint64_t>(now.tv_sec);
  uint64_t nanoseconds = static_cast<uint64_t>(now.tv_nsec);
  uint64_t counts = seconds * TIMER_INPUT_HZ + nanoseconds * TIMER_INPUT_HZ / NANOSECONDS;
  return static_cast<uint32_t>((counts / 65536) % BIOS_TICKS_PER_DAY);
}

}  // namespace

uint32_t BiosTickCount() {
  return tickSource != nullptr ? tickSource() : MonotonicTicks();
}

void SetBiosTickSource(TickSource source) {
  tickSource = source;
}
