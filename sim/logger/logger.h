// The logger model: a plain record holding the logger's memory, scratchpad, identity, clock
// state, temperature model and device faults, with its bus face (reset, touch a byte) and its
// backend face (time, mission start and clear, sampling). It knows nothing of drivers or files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/logger/bus_stats.h"

namespace sim {

inline constexpr uint16_t LOGGER_MEMORY_SIZE = 0x1800;
inline constexpr uint16_t LOGGER_PAGE_SIZE = 32;
inline constexpr uint16_t LOGGER_PAGE_COUNT = LOGGER_MEMORY_SIZE / LOGGER_PAGE_SIZE;
inline constexpr uint16_t REGISTER_PAGE = 0x200;
inline constexpr uint16_t ALARM_AREA = 0x220;
inline constexpr uint16_t ALARM_AREA_END = 0x280;
inline constexpr uint16_t HISTOGRAM_AREA = 0x800;
inline constexpr uint16_t HISTOGRAM_AREA_END = 0x880;
inline constexpr uint16_t LOG_AREA = 0x1000;
inline constexpr uint16_t LOG_SIZE = 2048;
inline constexpr uint8_t LOGGER_FAMILY = 0x21;
inline constexpr uint8_t ALARMS_PER_SIDE = 12;
inline constexpr uint32_t COUNTER_MAX = 0xFFFFFF;
// The longest wait for a sample: a start delay of 65535 minutes.
inline constexpr uint32_t NEXT_SAMPLE_MAX = 65535u * 60u;

// Register page offsets (from 0x200) that the model itself works with.
inline constexpr uint8_t REG_LOW_THRESHOLD = 0x0B;
inline constexpr uint8_t REG_HIGH_THRESHOLD = 0x0C;
inline constexpr uint8_t REG_SAMPLE_RATE = 0x0D;
inline constexpr uint8_t REG_CONTROL = 0x0E;
inline constexpr uint8_t REG_DELAY_LOW = 0x12;
inline constexpr uint8_t REG_DELAY_HIGH = 0x13;
inline constexpr uint8_t REG_STATUS = 0x14;
inline constexpr uint8_t REG_STAMP = 0x15;
inline constexpr uint8_t REG_MISSION_SAMPLES = 0x1A;
inline constexpr uint8_t REG_DEVICE_SAMPLES = 0x1D;

inline constexpr uint8_t CONTROL_ROLL_OVER = 0x08;
inline constexpr uint8_t CONTROL_CLEAR_ENABLE = 0x40;
inline constexpr uint8_t STATUS_MISSION = 0x20;
inline constexpr uint8_t STATUS_CLEARED = 0x40;

enum TemperatureKind : uint8_t { TEMPERATURE_CONSTANT, TEMPERATURE_WAVE };

// constant: `mean` degrees Celsius; wave: a daily sine of `amplitude` around `mean`, lowest at
// 04:00 and highest at 16:00 of the logger's clock, plus noise of up to half a degree either
// way drawn from `seed` and the sample's time.
// What a model may ask of the logger: means within the sensor's range, amplitudes up to 100.
inline constexpr double TEMPERATURE_LOWEST = -40.0;
inline constexpr double TEMPERATURE_HIGHEST = 87.5;
inline constexpr double AMPLITUDE_MAX = 100.0;

struct TemperatureModel {
  uint8_t kind;
  double mean;
  double amplitude;
  uint32_t seed;
};

// A page whose CRC is sent wrong the next `count` times it is streamed.
struct CrcFault {
  uint16_t page;
  uint32_t count;
};
inline constexpr int CRC_FAULT_PAGES = 64;

// Faults that count down as they strike; 0 means off.
struct LoggerFaults {
  CrcFault crc[CRC_FAULT_PAGES];  // entries with a count of 0 are free
  uint32_t absent;                // resets that find no logger
  uint32_t noclear;               // clear commands that leave the memory as it is
  uint32_t scratch;               // scratchpad read-backs with one wrong data byte
  uint32_t nocopy;                // copies that are neither carried out nor confirmed
};

// An open alarm period: none, open and recorded in the last entry, open but not recorded
// (the side already held twelve entries when it began).
enum AlarmOpen : uint8_t { ALARM_NONE, ALARM_RECORDED, ALARM_UNRECORDED };

struct Logger {
  uint8_t memory[LOGGER_MEMORY_SIZE];
  uint8_t scratchpad[32];
  uint8_t ta1, ta2, es;
  uint8_t identity[8];  // family code first
  uint8_t attached;
  uint8_t clockRunning;
  uint32_t nextSampleIn;  // seconds to the next sample while a mission is in progress
  uint8_t lowOpen, highOpen;
  TemperatureModel temperature;
  LoggerFaults faults;
  uint8_t changed;  // set by the bus face whenever it changed state that must be kept
};

// The bus face's own state: what the logger is doing within the exchange since the last
// reset. It lives with the bus, not in the bench.
struct LoggerLink {
  uint8_t phase;
  uint16_t position;
  uint16_t address;
  uint16_t crc;
  uint8_t corruptByte;  // scratchpad read-back: data position to send wrong, 0xFF none
  uint8_t carried;      // what the exchange carries since the reset (BusCarried)
  uint8_t received[3];
  uint8_t peer[8];  // the identity of the logger that answered the reset that began it
  BusStats* stats;  // optional: where the logger counts the commands it carries out
};

// ---- Set-up and backend face

// A fresh logger: zeroed memory, the identity given, attached, clock running and set to
// `localSeconds`, no mission, constant 21.5 degrees.
void LoggerInit(Logger& logger, const uint8_t identity[8], int64_t localSeconds);

// Lets the logger live `seconds` (0 takes a sample that is due now); a stopped clock is the
// caller's business.
void LoggerAdvance(Logger& logger, int64_t seconds);

// The logger's clock as local seconds since 1970, and setting it (24-hour form kept as the
// hours byte has it, weekday recomputed).
int64_t LoggerClock(const Logger& logger);
void LoggerSetClock(Logger& logger, int64_t localSeconds);

// Stores bytes at an address as a scratchpad copy does, with the register page's rules, and
// starts a mission when the sample rate byte was written.
void LoggerStore(Logger& logger, uint16_t address, const uint8_t* bytes, uint16_t length);

// What a clear-memory command clears; sets status bit 6.
void LoggerClearMission(Logger& logger);

bool LoggerMissionRunning(const Logger& logger);
uint32_t LoggerCounter(const Logger& logger, uint8_t offset);

// The raw temperature byte the model gives at a local time.
uint8_t LoggerRawTemperature(const TemperatureModel& model, int64_t localSeconds);

// ---- Bus face

// A reset pulse: true when the logger answers with presence.
bool LoggerReset(Logger& logger, LoggerLink& link);

// A reset pulse with no logger on the bus: whatever exchange the link held is over.
void LoggerResetUnanswered(LoggerLink& link);

// The master sends `sent` (0xFF is a read slot); returns what the wire carried. A logger that
// is detached, or is not the one that answered the exchange's reset (it was put on the bus
// since), takes no part: the exchange is over and it drives nothing until the next reset.
uint8_t LoggerTouch(Logger& logger, LoggerLink& link, uint8_t sent);

// ---- Consistency

// Whether the logger's record agrees with itself where a bus-driven history keeps it so
// (counters, histogram total, ring, alarm entries); on false `why` names the first breach.
bool LoggerCheck(const Logger& logger, char* why, size_t whySize);

// ---- Faults

// Makes the next `count` streams of `page` carry a wrong CRC (0 takes the fault off the page);
// false when every entry is taken by other pages.
bool LoggerSetCrcFault(LoggerFaults& faults, uint16_t page, uint32_t count);

// The fault entry of `page`, or nullptr when its CRC is sent right.
CrcFault* LoggerCrcFault(LoggerFaults& faults, uint16_t page);

}  // namespace sim
