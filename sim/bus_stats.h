// The modelled bus figures that the bench keeps: one counter per kind of traffic, named as
// `strandsim stats` prints them.
#pragma once

#include <cstdint>

namespace sim {

enum BusStat : uint8_t {
  STAT_RESETS,
  STAT_BYTES,
  STAT_SEARCHES,
  STAT_WIRE_US,
  STAT_EXCHANGES,
  STAT_STATUS_STREAMS,
  STAT_ALARM_STREAMS,
  STAT_HISTOGRAM_STREAMS,
  STAT_LOG_STREAMS,
  STAT_OTHER_STREAMS,
  STAT_PAGES_STREAMED,
  STAT_PAGE_READS,
  STAT_SCRATCHPAD_WRITES,
  STAT_SCRATCHPAD_READS,
  STAT_SCRATCHPAD_COPIES,
  STAT_CLEARS,
  STAT_COUNT
};

struct BusStats {
  uint64_t value[STAT_COUNT];
};

// The name of a figure as printed and stored ("resets", "wire_us", ...).
const char* BusStatName(uint8_t stat);

// Adds every figure of `from` into `into`.
void AddBusStats(BusStats& into, const BusStats& from);

}  // namespace sim
