// The BIOS timer tick count (0040:006C): 32 bits, about 18.2 ticks a second, counted from a
// monotonic clock and set back to 0 after a day's worth of ticks, as the BIOS does at midnight.
#pragma once

#include <cstdint>

// Ticks in one day of the BIOS clock; the count goes back to 0 when it reaches this value.
inline constexpr uint32_t BIOS_TICKS_PER_DAY = 0x1800B0;

uint32_t BiosTickCount();

// Test seam: replaces the source of the tick count; nullptr restores the monotonic clock.
using TickSource = uint32_t (*)();
void SetBiosTickSource(TickSource source);
