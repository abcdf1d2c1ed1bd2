// The PC's clock as the bench reads it.
#pragma once

#include <cstdint>

namespace sim {

// The PC's clock now, as local seconds (the broken-down local time, no zone correction), and
// the PC's time as plain seconds since the epoch (the bench's anchor), held to 0 to ANCHOR_MAX.
int64_t PcLocalSeconds(int64_t epochSeconds);
int64_t PcNow();

}  // namespace sim
