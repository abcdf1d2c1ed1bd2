// The logger's mission behaviour: start, clear, the passing of time sample by sample, and what
// each sample does to the counters, the ring, the histogram and the alarm periods.
#include <cstring>

#include "sim/logger/internal.h"
#include "sim/logger/logger.h"

namespace sim {

namespace {

// Runs a mission directly on the logger's memory image. LoggerStore starts one when a nonzero
// sample rate is written while none is running; LoggerAdvance then steps from one due sample to
// the next, and TakeSample enters each in the log, counters, histogram and alarm lists. Counters
// are kept as three little-endian bytes in memory, while the wait for the next sample and the
// open-alarm states sit beside it, so EmptyMissionRecord resets both kinds together.
uint8_t* Registers(Logger& logger) {
  return logger.memory + REGISTER_PAGE;
}

void CountHistogram(Logger& logger, uint8_t raw) {
  uint8_t* bin = logger.memory + HISTOGRAM_AREA + 2 * (raw >> 2);
  const uint32_t count = static_cast<uint32_t>(bin[0] | (bin[1] << 8));
  // A full bin stays at 65535; wrapping to 0 would make LoggerCheck report its logged samples as
  // missing.
  if (count == 0xFFFF) return;
  bin[0] = static_cast<uint8_t>((count + 1) & 0xFF);
  bin[1] = static_cast<uint8_t>((count + 1) >> 8);
}

// Extends the open period of one side, or opens a new one at `sampleNumber`.
void TrackAlarm(Logger& logger, uint16_t side, uint8_t& open, bool inAlarm, uint32_t sampleNumber) {
  if (!inAlarm) {
    open = ALARM_NONE;
    return;
  }
  // A period that could not be recorded stays so until a sample out of alarm closes it.
  if (open == ALARM_UNRECORDED) return;
  if (open == ALARM_RECORDED) {
    const uint8_t entries = AlarmEntries(logger, side);
    if (entries == 0) {  // the entry was emptied under a running mission: nothing to extend
      open = ALARM_UNRECORDED;
      return;
    }
    uint8_t& duration = logger.memory[side + 4 * (entries - 1) + 3];
    // The duration stops at 255 while the period stays open, so a period of 300 samples still
    // takes one entry, not two.
    if (duration < 255) ++duration;
    return;
  }
  const uint8_t entries = AlarmEntries(logger, side);
  if (entries >= ALARMS_PER_SIDE) {
    open = ALARM_UNRECORDED;
    return;
  }
  uint8_t* entry = logger.memory + side + 4 * entries;
  entry[0] = static_cast<uint8_t>(sampleNumber & 0xFF);
  entry[1] = static_cast<uint8_t>((sampleNumber >> 8) & 0xFF);
  entry[2] = static_cast<uint8_t>((sampleNumber >> 16) & 0xFF);
  entry[3] = 1;
  open = ALARM_RECORDED;
}

void EndMission(Logger& logger) {
  Registers(logger)[REG_STATUS] =
      static_cast<uint8_t>(Registers(logger)[REG_STATUS] & ~STATUS_MISSION);
  logger.nextSampleIn = 0;
}

void TakeSample(Logger& logger, int64_t at) {
  uint8_t* regs = Registers(logger);
  const uint32_t taken = LoggerCounter(logger, REG_MISSION_SAMPLES);
  // The stamp is the time of the first sample, so a start delay is already included in it.
  if (taken == 0) WriteMissionStamp(logger, at);
  const uint8_t raw = LoggerRawTemperature(logger.temperature, at);
  // Without roll-over the log keeps the first 2048 samples; with it, sample 2049 (taken = 2048)
  // overwrites entry 0. The counters, histogram and alarms go on either way.
  if ((regs[REG_CONTROL] & CONTROL_ROLL_OVER) || taken < LOG_SIZE) {
    logger.memory[LOG_AREA + taken % LOG_SIZE] = raw;
  }
  const uint32_t number = taken + 1;  // the first sample is number 1
  SetCounter(logger, REG_MISSION_SAMPLES, number);
  const uint32_t device = LoggerCounter(logger, REG_DEVICE_SAMPLES);
  if (device < COUNTER_MAX) SetCounter(logger, REG_DEVICE_SAMPLES, device + 1);
  CountHistogram(logger, raw);
  // Both comparisons are strict: a reading equal to a threshold is not an alarm.
  TrackAlarm(logger, LOW_ALARMS, logger.lowOpen, raw < regs[REG_LOW_THRESHOLD], number);
  TrackAlarm(logger, HIGH_ALARMS, logger.highOpen, raw > regs[REG_HIGH_THRESHOLD], number);
  // The counter has 24 bits, so one more sample would wrap it to 0 and look like a fresh mission.
  if (number == COUNTER_MAX) EndMission(logger);
}

void StartMission(Logger& logger) {
  uint8_t* regs = Registers(logger);
  EmptyMissionRecord(logger);
  regs[REG_STATUS] = static_cast<uint8_t>((regs[REG_STATUS] | STATUS_MISSION) & ~STATUS_CLEARED);
  logger.nextSampleIn =
      60u * static_cast<uint32_t>(regs[REG_DELAY_LOW] | (regs[REG_DELAY_HIGH] << 8));
  // Advancing by 0 seconds takes the first sample at once when the delay is 0. The mission flag
  // must be set before this call, because LoggerAdvance does nothing for a mission that is not
  // running.
  LoggerAdvance(logger, 0);
}

bool StoredByCopy(uint16_t address, bool missionRunning) {
  // A running mission keeps its sample rate; the time stamp, the counters and the mission
  // record belong to the logger.
  if (address == REGISTER_PAGE + REG_SAMPLE_RATE) return !missionRunning;
  return address <= REGISTER_PAGE + REG_STATUS;
}

}  // namespace

uint32_t LoggerCounter(const Logger& logger, uint8_t offset) {
  const uint8_t* bytes = logger.memory + REGISTER_PAGE + offset;
  return static_cast<uint32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16));
}

void SetCounter(Logger& logger, uint8_t offset, uint32_t value) {
  uint8_t* bytes = logger.memory + REGISTER_PAGE + offset;
  bytes[0] = static_cast<uint8_t>(value & 0xFF);
  bytes[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
  bytes[2] = static_cast<uint8_t>((value >> 16) & 0xFF);
}

uint8_t AlarmEntries(const Logger& logger, uint16_t side) {
  uint8_t entries = 0;
  while (entries < ALARMS_PER_SIDE) {
    const uint8_t* entry = logger.memory + side + 4 * entries;
    // Samples are numbered from 1, so a start of 0 can mark an unused entry.
    if ((entry[0] | entry[1] | entry[2]) == 0) break;
    ++entries;
  }
  return entries;
}

void EmptyMissionRecord(Logger& logger) {
  // The eight bytes are five of stamp and three of mission samples; the device sample counter
  // follows directly and must survive.
  std::memset(logger.memory + REGISTER_PAGE + REG_STAMP, 0, 8);  // stamp and mission samples
  std::memset(logger.memory + ALARM_AREA, 0, ALARM_AREA_END - ALARM_AREA);
  std::memset(logger.memory + HISTOGRAM_AREA, 0, HISTOGRAM_AREA_END - HISTOGRAM_AREA);
  std::memset(logger.memory + LOG_AREA, 0, LOG_SIZE);
  logger.lowOpen = ALARM_NONE;
  logger.highOpen = ALARM_NONE;
  logger.nextSampleIn = 0;
}

void LoggerInit(Logger& logger, const uint8_t identity[8], int64_t localSeconds) {
  std::memset(&logger, 0, sizeof logger);
  std::memcpy(logger.identity, identity, 8);
  logger.attached = 1;
  logger.clockRunning = 1;
  logger.temperature.kind = TEMPERATURE_CONSTANT;
  logger.temperature.mean = 21.5;
  // This comes after the memset because LoggerSetClock takes the hour form from the hours byte,
  // and a zero there means 24-hour.
  LoggerSetClock(logger, localSeconds);
}

bool LoggerMissionRunning(const Logger& logger) {
  const uint8_t* regs = logger.memory + REGISTER_PAGE;
  return (regs[REG_STATUS] & STATUS_MISSION) && regs[REG_SAMPLE_RATE] != 0;
}

void LoggerAdvance(Logger& logger, int64_t seconds) {
  if (seconds < 0) return;
  int64_t clock = LoggerClock(logger);
  int64_t remaining = seconds;
  // With a rate of 10 minutes and 300 seconds to wait, advancing 1000 seconds samples at 300 and
  // 900, leaving 100 seconds over and a wait of 500.
  while (LoggerMissionRunning(logger) && logger.nextSampleIn <= remaining) {
    remaining -= logger.nextSampleIn;
    clock += logger.nextSampleIn;
    // The wait is reloaded before sampling, since TakeSample may end the mission and set it to 0.
    logger.nextSampleIn = 60u * Registers(logger)[REG_SAMPLE_RATE];
    TakeSample(logger, clock);
  }
  // The loop stopped because the wait exceeds what remains, so this cannot go below zero.
  if (LoggerMissionRunning(logger)) logger.nextSampleIn -= static_cast<uint32_t>(remaining);
  clock += remaining;
  if (seconds > 0) LoggerSetClock(logger, clock);
}

void LoggerStore(Logger& logger, uint16_t address, const uint8_t* bytes, uint16_t length) {
  // Taken once before the first byte is stored, so the whole block is judged by the state it
  // found.
  const bool running = LoggerMissionRunning(logger);
  bool rateWritten = false;
  for (uint16_t i = 0; i < length; ++i) {
    const uint32_t target = static_cast<uint32_t>(address) + i;
    if (target >= LOGGER_MEMORY_SIZE || !StoredByCopy(static_cast<uint16_t>(target), running)) {
      continue;
    }
    uint8_t value = bytes[i];
    // The mission flag is the logger's own: only a mission start sets it.
    if (target == REGISTER_PAGE + REG_STATUS) {
      value = static_cast<uint8_t>((value & ~STATUS_MISSION) |
                                   (logger.memory[target] & STATUS_MISSION));
    }
    logger.memory[target] = value;
    if (target == REGISTER_PAGE + REG_SAMPLE_RATE) rateWritten = true;
  }
  // Starting waits until the whole block is stored: the control and delay bytes lie after the
  // rate, and the start reads them.
  if (rateWritten && !running && Registers(logger)[REG_SAMPLE_RATE] != 0) StartMission(logger);
}

void LoggerClearMission(Logger& logger) {
  uint8_t* regs = Registers(logger);
  EmptyMissionRecord(logger);
  regs[REG_STATUS] = static_cast<uint8_t>((regs[REG_STATUS] & ~STATUS_MISSION) | STATUS_CLEARED);
  // Clearing uses up the enable bit.
  regs[REG_CONTROL] = static_cast<uint8_t>(regs[REG_CONTROL] & ~CONTROL_CLEAR_ENABLE);
}

}  // namespace sim
