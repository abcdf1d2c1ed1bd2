// The names of the modelled bus figures and their addition.
#include "sim/bus_stats.h"

namespace sim {

namespace {

// Turns a BusStat number into its printed name, by a table whose entries must keep the enum's
// order, and sums counter sets figure by figure.
const char* const STAT_NAMES[STAT_COUNT] = {
    "resets",         "bytes",         "searches",          "wire_us",          "exchanges",
    "status_streams", "alarm_streams", "histogram_streams", "log_streams",      "other_streams",
    "pages_streamed", "page_reads",    "scratchpad_writes", "scratchpad_reads", "scratchpad_copies",
    "clears",
};

}  // namespace

// A number from STAT_COUNT up gives "?", not null.
const char* BusStatName(uint8_t stat) {
  return stat < STAT_COUNT ? STAT_NAMES[stat] : "?";
}

void AddBusStats(BusStats& into, const BusStats& from) {
  for (int i = 0; i < STAT_COUNT; ++i)
    into.value[i] += from.value[i];
}

}  // namespace sim
