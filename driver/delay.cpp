// The millisecond clock on the BIOS tick count (55 ms counted a tick) and the busy wait on it.
#include "driver/driver_gate.h"
#include "platform/bios_ticks.h"

namespace {

constexpr uint32_t MS_PER_TICK = 55;

}  // namespace

uint32_t ClockMs() {
  return BiosTickCount() * MS_PER_TICK;
}

// Waits until the tick count has advanced by ceil(ms / 55) + 1 ticks: at least `ms` and less
// than ms + 110 milliseconds. The ticks are counted as they pass rather than compared with a
// target reading, so the wait still ends when the count goes back to 0 at midnight or is set
// back to any value: a reading lower than the last one counts as no tick and becomes the new
// base. That never ends a wait early and makes it at most one tick longer for each reset.
uint32_t DelayMs(uint32_t ms) {
  const uint64_t ticksNeeded = (static_cast<uint64_t>(ms) + MS_PER_TICK - 1) / MS_PER_TICK + 1;
  uint32_t last = BiosTickCount();
  uint64_t ticksPassed = 0;
  uint32_t reading = last;
  while (ticksPassed < ticksNeeded) {
    reading = BiosTickCount();
    if (reading > last) ticksPassed += reading - last;
    last = reading;
  }
  return reading * MS_PER_TICK;
}
