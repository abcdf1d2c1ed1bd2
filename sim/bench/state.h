// The bench as a plain record: the logger, the drivers' slots, the default-port answer, the
// driver-level faults, the timing and the kept bus figures, plus the PC time at which it was
// true (its anchor). The text form is in bench_text.h, the files in bench_store.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/logger/bus_stats.h"
#include "sim/logger/logger.h"

namespace sim {

inline constexpr int BENCH_VERSION = 1;
inline constexpr uint8_t FIRST_SLOT = 0x60;
inline constexpr uint8_t SLOT_COUNT = 7;
inline constexpr size_t SLOT_TEXT_MAX = 50;
// The anchor's range, PC seconds since the epoch: to the end of the year 9999. The PC's clock
// is read within it, so that the time between two anchors never overflows.
inline constexpr int64_t ANCHOR_MAX = 253402300799;

enum SlotKind : uint8_t { SLOT_EMPTY, SLOT_MAIN, SLOT_SUB, SLOT_ID, SLOT_LENGTH };
enum Timing : uint8_t { TIMING_REALTIME, TIMING_INSTANT };

struct SlotSetting {
  uint8_t kind;
  uint8_t length;                // SLOT_LENGTH: the length byte of the block
  char text[SLOT_TEXT_MAX + 1];  // SLOT_ID: the foreign ID text
};

struct BenchState {
  int64_t anchor;  // PC seconds since the epoch at which this record was true
  Logger logger;
  SlotSetting slots[SLOT_COUNT];
  uint8_t portFail;
  uint8_t portNumber, portType;  // what the default-port function answers in CH and CL
  uint8_t timing;
  uint32_t shortCount;   // setup and access calls that show the short indication
  uint8_t readPageCode;  // error of the failing read-page calls
  uint32_t readPageCount;
  BusStats stats;
};

// A fresh bench: a fresh logger with the default identity and the clock at `localSeconds`,
// main driver on 0x60, sub-driver on 0x61, port 1 type 1, realtime, no faults.
void BenchInit(BenchState& state, int64_t anchor, int64_t localSeconds);

// The default identity, family code first.
extern const uint8_t DEFAULT_IDENTITY[8];

// Brings the logger forward from the anchor to `now` (nothing when its clock is stopped or
// `now` lies before the anchor) and moves the anchor to `now`.
void BenchBringForward(BenchState& state, int64_t now);

}  // namespace sim
