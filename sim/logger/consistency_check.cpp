// The logger's consistency check: what a history of bus traffic and time, from a fresh or
// cleared logger, always keeps in agreement (a `poke` can break any of it on purpose).
#include <cstdio>

#include "sim/logger/internal.h"
#include "sim/logger/logger.h"

namespace sim {

namespace {

// Compares the parts of the logger's record with one another and stops at the first disagreement,
// which Fail words into the caller's buffer if there is one. The mission sample counter is the
// yardstick: the device counter, the histogram total, the log's filled length and the alarm
// periods are each held against it. The logger is only read.
bool Fail(char* why, size_t whySize, const char* text, uint32_t value) {
  if (why && whySize) std::snprintf(why, whySize, "%s (%u)", text, value);
  return false;
}

uint32_t Bin(const Logger& logger, uint8_t bin) {
  const uint8_t* bytes = logger.memory + HISTOGRAM_AREA + 2 * bin;
  return static_cast<uint32_t>(bytes[0] | (bytes[1] << 8));
}

bool CheckSide(const Logger& logger, uint16_t side, uint32_t samples, char* why, size_t whySize) {
  const uint8_t entries = AlarmEntries(logger, side);
  uint32_t earliest = 1;  // the next period cannot begin before this sample
  for (uint8_t i = 0; i < ALARMS_PER_SIDE; ++i) {
    const uint8_t* entry = logger.memory + side + 4 * i;
    const uint32_t begin = static_cast<uint32_t>(entry[0] | (entry[1] << 8) | (entry[2] << 16));
    if (i >= entries) {
      // AlarmEntries stops at the first entry with a zero start, so anything left in a later entry
      // means a gap in the list.
      if (begin != 0 || entry[3] != 0) return Fail(why, whySize, "alarm entry after the last", i);
      continue;
    }
    if (entry[3] == 0) return Fail(why, whySize, "alarm period of no samples", i);
    if (begin < earliest) return Fail(why, whySize, "alarm periods out of order", i);
    // A period starting at sample 10 with duration 3 covers samples 10 to 12, so at least 12
    // samples must have been taken.
    if (begin + entry[3] - 1u > samples)
      return Fail(why, whySize, "alarm period past the samples", i);
    // Continuing that example, sample 13 must have been out of alarm to close the period, so the
    // next one starts at 14 or later.
    earliest = begin + entry[3] + 1u;  // periods are parted by at least one sample
  }
  return true;
}

}  // namespace

bool LoggerCheck(const Logger& logger, char* why, size_t whySize) {
  const uint32_t samples = LoggerCounter(logger, REG_MISSION_SAMPLES);
  const uint32_t device = LoggerCounter(logger, REG_DEVICE_SAMPLES);
  if (device < samples && device != COUNTER_MAX) {
    return Fail(why, whySize, "device samples below mission samples", device);
  }
  uint32_t total = 0;
  bool saturated = false;
  for (uint8_t bin = 0; bin < 64; ++bin) {
    total += Bin(logger, bin);
    saturated = saturated || Bin(logger, bin) == 0xFFFF;
  }
  // Bins stop at 65535, so once one is full the total may rightly fall short of the samples.
  if (total != samples && !saturated)
    return Fail(why, whySize, "histogram total is not the samples", total);
  const uint32_t stored = samples < LOG_SIZE ? samples : LOG_SIZE;
  for (uint32_t i = 0; i < stored; ++i) {
    // The shift by 2 matches CountHistogram, where four neighbouring raw values share a bin.
    if (Bin(logger, logger.memory[LOG_AREA + i] >> 2) == 0) {
      return Fail(why, whySize, "logged sample missing from the histogram", i);
    }
  }
  for (uint32_t i = stored; i < LOG_SIZE; ++i) {
    if (logger.memory[LOG_AREA + i] != 0)
      return Fail(why, whySize, "log entry past the samples", i);
  }
  if (logger.es > 31) return Fail(why, whySize, "ending offset past the scratchpad", logger.es);
  if (!CheckSide(logger, LOW_ALARMS, samples, why, whySize)) return false;
  return CheckSide(logger, HIGH_ALARMS, samples, why, whySize);
}

}  // namespace sim
