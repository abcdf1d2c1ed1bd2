// The names of the modelled bus figures and their addition.
#include "sim/logger/bus_stats.h"

namespace sim {

namespace {

// Names the bus figures and sums them, both overall and by kind of traffic. The names must stand
// in the order of BusStat, since the figure's number is the index; the last 24 go in threes of
// bytes, resets and wire time, in the order of BusCarried.
const char* const STAT_NAMES[STAT_COUNT] = {
    "resets",
    "bytes",
    "searches",
    "wire_us",
    "exchanges",
    "status_streams",
    "alarm_streams",
    "histogram_streams",
    "log_streams",
    "other_streams",
    "pages_streamed",
    "page_reads",
    "scratchpad_writes",
    "scratchpad_reads",
    "scratchpad_copies",
    "clears",
    "search_bytes",
    "search_resets",
    "search_wire_us",
    "status_bytes",
    "status_resets",
    "status_wire_us",
    "alarm_bytes",
    "alarm_resets",
    "alarm_wire_us",
    "histogram_bytes",
    "histogram_resets",
    "histogram_wire_us",
    "log_bytes",
    "log_resets",
    "log_wire_us",
    "scratchpad_bytes",
    "scratchpad_resets",
    "scratchpad_wire_us",
    "clear_bytes",
    "clear_resets",
    "clear_wire_us",
    "other_bytes",
    "other_resets",
    "other_wire_us",
};

}  // namespace

const char* BusStatName(uint8_t stat) {
  return stat < STAT_COUNT ? STAT_NAMES[stat] : "?";
}

void AddBusStats(BusStats& into, const BusStats& from) {
  for (int i = 0; i < STAT_COUNT; ++i)
    into.value[i] += from.value[i];
}

void BookCarried(BusStats& stats, uint8_t carried) {
  if (carried >= CARRIED_COUNT) carried = CARRIED_OTHER;
  // Log traffic, kind 4, starts 12 places after the first booked figure, at "log_bytes".
  uint64_t* booked = stats.value + STAT_CARRIED_FIRST + 3 * carried;
  // The totals are added whole, so `stats` must hold a single call's figures and be booked once; a
  // second booking would count them twice.
  booked[0] += stats.value[STAT_BYTES];
  booked[1] += stats.value[STAT_RESETS];
  booked[2] += stats.value[STAT_WIRE_US];
}

}  // namespace sim
