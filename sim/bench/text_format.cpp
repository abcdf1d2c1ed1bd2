// Writing a bench record as its text form: the bench's own lines, then each logger's section.
#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "sim/bench/text.h"

namespace sim {

namespace {

// Each piece of text goes through Put into one TextOut, which carries the caller's buffer, the
// length so far and a flag that stays set once something did not fit. The helpers therefore check
// no space themselves; FormatBenchText reads the flag once at the end. Keys, word counts and
// number bases must match what ParseBenchText accepts, since it refuses unknown keys and missing
// required lines.
struct TextOut {
  char* text;
  size_t size;
  size_t length;
  bool full;
};

void Put(TextOut& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void Put(TextOut& out, const char* format, ...) {
  // Without this, a short piece could still fit after a longer one was dropped, leaving a hole in
  // the text.
  if (out.full) return;
  va_list arguments;
  va_start(arguments, format);
  const int written =
      std::vsnprintf(out.text + out.length, out.size - out.length, format, arguments);
  va_end(arguments);
  // vsnprintf returns the length it wanted without the NUL, so with 10 bytes left 9 characters fit
  // and 10 are already cut.
  if (written < 0 || static_cast<size_t>(written) >= out.size - out.length) {
    out.full = true;
    return;
  }
  out.length += static_cast<size_t>(written);
}

void PutHex(TextOut& out, const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i)
    Put(out, "%02X", bytes[i]);
}

void PutMemory(TextOut& out, const uint8_t* memory) {
  for (uint32_t address = 0; address < LOGGER_MEMORY_SIZE; address += 16) {
    Put(out, "m %04X:", address);
    for (uint32_t i = 0; i < 16; ++i)
      Put(out, " %02X", memory[address + i]);
    Put(out, "\n");
  }
}

void PutLogger(TextOut& out, const BenchState& state, uint8_t index) {
  const Logger& logger = state.loggers[index];
  // Sections count from 1, so index 1 becomes "logger 2"; the parser insists on consecutive
  // numbers.
  Put(out, "logger %u\nplace %s\n", index + 1u, index == state.reader ? "reader" : "tray");
  Put(out, "identity ");
  PutHex(out, logger.identity, 8);
  Put(out, "\nattached %u\nclock %s\nnext-sample %" PRIu32 "\nalarm-open %u %u\n", logger.attached,
      logger.clockRunning ? "run" : "stop", logger.nextSampleIn, logger.lowOpen, logger.highOpen);
  const TemperatureModel& model = logger.temperature;
  if (model.kind == TEMPERATURE_WAVE) {
    // 17 significant digits bring a double back exactly when it is read again.
    Put(out, "temperature wave %.17g %.17g %" PRIu32 "\n", model.mean, model.amplitude, model.seed);
  } else {
    Put(out, "temperature constant %.17g\n", model.mean);
  }
  Put(out, "scratchpad %02X %02X %02X ", logger.ta1, logger.ta2, logger.es);
  PutHex(out, logger.scratchpad, 32);
  const LoggerFaults& faults = logger.faults;
  Put(out, "\n");
  for (const CrcFault& fault : faults.crc) {
    // A count of 0 means no fault, which the parser also assumes for a page without a line.
    if (fault.count != 0) Put(out, "fault crc %u %" PRIu32 "\n", fault.page, fault.count);
  }
  Put(out,
      "fault absent %" PRIu32 "\nfault noclear %" PRIu32 "\nfault scratch %" PRIu32
      "\nfault nocopy %" PRIu32 "\n",
      faults.absent, faults.noclear, faults.scratch, faults.nocopy);
  PutMemory(out, logger.memory);
}

void PutSlots(TextOut& out, const BenchState& state) {
  static const char* const KINDS[] = {"empty", "main", "sub", "id", "length"};
  for (uint8_t i = 0; i < SLOT_COUNT; ++i) {
    const SlotSetting& slot = state.slots[i];
    // KINDS is indexed by the kind's value, so its order matters; a value of 5 or more is written
    // as "empty".
    Put(out, "slot %02X %s", FIRST_SLOT + i, KINDS[slot.kind < 5 ? slot.kind : 0]);
    // The text may contain blanks, so it has to come last on its line.
    if (slot.kind == SLOT_ID) Put(out, " %s", slot.text);
    if (slot.kind == SLOT_LENGTH) Put(out, " %u", slot.length);
    Put(out, "\n");
  }
}

}  // namespace

size_t FormatBenchText(const BenchState& state, char* text, size_t size) {
  // A zero size starts out full, as not even the NUL would fit.
  TextOut out{text, size, 0, size == 0};
  Put(out, "strandsim-bench %d\nanchor %" PRId64 "\n", BENCH_VERSION, state.anchor);
  Put(out, "timing %s\nport %u %u\nport-fail %u\n",
      state.timing == TIMING_INSTANT ? "instant" : "realtime", state.portNumber, state.portType,
      state.portFail);
  Put(out, "fault short %" PRIu32 "\nfault readpage %u %" PRIu32 "\n", state.shortCount,
      state.readPageCode, state.readPageCount);
  PutSlots(out, state);
  for (uint8_t i = 0; i < STAT_COUNT; ++i) {
    Put(out, "stat %s %" PRIu64 "\n", BusStatName(i), state.stats.value[i]);
  }
  for (uint8_t i = 0; i < state.loggerCount && i < TRAY_MAX; ++i)
    PutLogger(out, state, i);
  Put(out, "end\n");
  return out.full ? 0 : out.length;
}

}  // namespace sim
