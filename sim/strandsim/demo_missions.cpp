// The demo missions as a table: how long ago each was started and with which settings, and the
// temperatures its logger met. A mission is started as a mission start writes it (thresholds,
// control, start delay, then the sample rate) and then lives its age sample by sample.
#include "sim/strandsim/demo_missions.h"

#include <cstring>

namespace sim {

const char DEMO_KINDS[] = "clean, excursions, rolled-over, delayed or new";
const char DEMO_LOAD_KIND[] = "excursions";

namespace {

constexpr int64_t HOUR = 3600;
constexpr int64_t DAY = 24 * HOUR;
constexpr uint8_t ROLL_OVER = CONTROL_ROLL_OVER;

struct DemoMission {
  const char* kind;
  int64_t age;        // seconds since the mission was started
  uint8_t rate;       // minutes a sample; 0: never started
  uint16_t delay;     // start delay, minutes
  uint8_t control;    // the control byte (roll-over)
  uint8_t low, high;  // thresholds, raw (raw / 2 - 40 degrees)
  TemperatureModel model;
};

// Thresholds as raw bytes: 2 * (degrees + 40).
constexpr uint8_t Raw(int degrees) {
  return static_cast<uint8_t>(2 * (degrees + 40));
}

const DemoMission DEMO_MISSIONS[] = {
    // Two days of 15-minute samples kept well within 2 to 8 degrees: no alarm.
    {"clean", 2 * DAY, 15, 0, 0, Raw(2), Raw(8), {TEMPERATURE_WAVE, 5.0, 1.5, 11}},
    // Three days of 10-minute samples, a daily wave from about 12 to 28 degrees against 14 and
    // 26: alarm periods on both sides (the mission of `load --demo`).
    {"excursions", 3 * DAY, 10, 0, ROLL_OVER, Raw(14), Raw(26), {TEMPERATURE_WAVE, 20.0, 8.0, 7}},
    // Thirty-six hours of 1-minute samples with roll-over: 2161 samples, the log holds the
    // last 2048.
    {"rolled-over", 36 * HOUR, 1, 0, ROLL_OVER, Raw(0), Raw(10), {TEMPERATURE_WAVE, 4.0, 3.0, 23}},
    // Started half an hour ago with a start delay of 90 minutes: in progress, no sample yet.
    {"delayed", HOUR / 2, 10, 90, 0, Raw(2), Raw(8), {TEMPERATURE_WAVE, 5.0, 1.0, 31}},
    // Never started.
    {"new", 0, 0, 0, 0, 0, 0, {TEMPERATURE_CONSTANT, 21.5, 0.0, 0}},
};

void StartMission(Logger& logger, const DemoMission& mission) {
  const uint8_t thresholds[] = {mission.low, mission.high};
  LoggerStore(logger, REGISTER_PAGE + REG_LOW_THRESHOLD, thresholds, 2);
  LoggerStore(logger, REGISTER_PAGE + REG_CONTROL, &mission.control, 1);
  const uint8_t delay[] = {static_cast<uint8_t>(mission.delay & 0xFF),
                           static_cast<uint8_t>(mission.delay >> 8)};
  LoggerStore(logger, REGISTER_PAGE + REG_DELAY_LOW, delay, 2);
  LoggerStore(logger, REGISTER_PAGE + REG_SAMPLE_RATE, &mission.rate, 1);
}

const DemoMission* FindDemo(const char* kind) {
  for (const DemoMission& mission : DEMO_MISSIONS) {
    if (std::strcmp(kind, mission.kind) == 0) return &mission;
  }
  return nullptr;
}

}  // namespace

bool IsDemoKind(const char* kind) {
  return FindDemo(kind) != nullptr;
}

bool MakeDemoLogger(Logger& logger, const char* kind, int64_t localNow) {
  const DemoMission* found = FindDemo(kind);
  if (found == nullptr) return false;
  const DemoMission& mission = *found;
  logger.temperature = mission.model;
  if (mission.rate == 0) return true;
  LoggerSetClock(logger, localNow - mission.age);
  StartMission(logger, mission);
  LoggerAdvance(logger, mission.age);
  return true;
}

}  // namespace sim
