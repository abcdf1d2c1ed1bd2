// The bench as a plain record: the tray of loggers and which of them is in the reader, the
// drivers' slots, the default-port answer, the driver-level faults, the timing and the kept bus
// figures, plus the PC time at which it was true (its anchor). The tray's own operations are in
// tray.h, the text form in text.h, the files in store.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/logger/bus_stats.h"
#include "sim/logger/logger.h"

namespace sim {

// The version written; a version 1 bench (one logger, always in the reader) is read as well.
inline constexpr int BENCH_VERSION = 2;
inline constexpr uint8_t FIRST_SLOT = 0x60;
inline constexpr uint8_t SLOT_COUNT = 7;
inline constexpr size_t SLOT_TEXT_MAX = 50;
// The anchor's range, PC seconds since the epoch: to the end of the year 9999. The PC's clock
// is read within it, so that the time between two anchors never overflows.
inline constexpr int64_t ANCHOR_MAX = 253402300799;

// The tray: up to TRAY_MAX loggers in the order they were added, each living on by itself; at
// most one of them is in the reader, and only that one is on the bus.
inline constexpr uint8_t TRAY_MAX = 16;
inline constexpr uint8_t READER_EMPTY = 0xFF;

enum SlotKind : uint8_t { SLOT_EMPTY, SLOT_MAIN, SLOT_SUB, SLOT_ID, SLOT_LENGTH };
enum Timing : uint8_t { TIMING_REALTIME, TIMING_INSTANT };

struct SlotSetting {
  uint8_t kind;
  uint8_t length;                // SLOT_LENGTH: the length byte of the block
  char text[SLOT_TEXT_MAX + 1];  // SLOT_ID: the foreign ID text
};

struct BenchState {
  int64_t anchor;  // PC seconds since the epoch at which this record was true
  uint8_t loggerCount;
  uint8_t reader;  // the index of the logger in the reader, or READER_EMPTY
  SlotSetting slots[SLOT_COUNT];
  uint8_t portFail;
  uint8_t portNumber, portType;  // what the default-port function answers in CH and CL
  uint8_t timing;
  uint32_t shortCount;   // setup and access calls that show the short indication
  uint8_t readPageCode;  // error of the failing read-page calls
  uint32_t readPageCount;
  BusStats stats;
  Logger loggers[TRAY_MAX];  // the first loggerCount are in use
};

// A fresh bench: one fresh logger in the reader, with the default identity and the clock at
// `localSeconds`; main driver on 0x60, sub-driver on 0x61, port 1 type 1, realtime, no faults.
void BenchInit(BenchState& state, int64_t anchor, int64_t localSeconds);

// The default identity, family code first.
extern const uint8_t DEFAULT_IDENTITY[8];

// Brings every logger of the tray forward from the anchor to `now` (nothing for one whose clock
// is stopped, nothing at all when `now` lies before the anchor) and moves the anchor to `now`.
void BenchBringForward(BenchState& state, int64_t now);

}  // namespace sim
