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
  // Then, for each kind of traffic the bus carried, its bytes, resets and wire time.
  STAT_CARRIED_FIRST,
  STAT_COUNT = STAT_CARRIED_FIRST + 3 * 8
};

// What a driver call carried on the bus, by the command the logger took in it (a call that
// only resets and selects is "other").
enum BusCarried : uint8_t {
  CARRIED_SEARCH,
  CARRIED_STATUS,
  CARRIED_ALARM,
  CARRIED_HISTOGRAM,
  CARRIED_LOG,
  CARRIED_SCRATCHPAD,
  CARRIED_CLEAR,
  CARRIED_OTHER,
  CARRIED_COUNT
};

static_assert(STAT_COUNT == STAT_CARRIED_FIRST + 3 * CARRIED_COUNT);

struct BusStats {
  uint64_t value[STAT_COUNT];
};

// The name of a figure as printed and stored ("resets", "wire_us", ...).
const char* BusStatName(uint8_t stat);

// Adds every figure of `from` into `into`.
void AddBusStats(BusStats& into, const BusStats& from);

// Books the bytes, resets and wire time of `stats` (one call's) under what the call carried.
void BookCarried(BusStats& stats, uint8_t carried);

}  // namespace sim
