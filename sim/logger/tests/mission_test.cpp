// The logger living through time: a mission sampled for two simulated days with roll-over on
// and off (counters, ring, histogram, alarms), the start delay and time stamp, the limits of
// alarm periods, the clock's calendar, and that time passes the same in one step or many.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sim/logger/civil_time.h"
#include "sim/logger/logger.h"
#include "sim/logger/tests/test_identity.h"

namespace sim {
namespace {

constexpr uint8_t LOW_RAW = 100;   // 10 C
constexpr uint8_t HIGH_RAW = 140;  // 30 C

int64_t At(int year, int month, int day, int hour, int minute, int second) {
  return CivilToSeconds(CivilTime{year, month, day, hour, minute, second});
}

// A logger with thresholds, roll-over as asked, the clock at 2026-03-01 00:00:00.
void StartMission(Logger& logger, bool rollOver, uint8_t rate, uint16_t delay) {
  LoggerInit(logger, TEST_IDENTITY, At(2026, 3, 1, 0, 0, 0));
  const uint8_t settings[] = {LOW_RAW, HIGH_RAW};
  LoggerStore(logger, REGISTER_PAGE + REG_LOW_THRESHOLD, settings, 2);
  const uint8_t control[] = {static_cast<uint8_t>(rollOver ? CONTROL_ROLL_OVER : 0),
                             0,
                             0,
                             0,
                             static_cast<uint8_t>(delay & 0xFF),
                             static_cast<uint8_t>(delay >> 8)};
  LoggerStore(logger, REGISTER_PAGE + REG_CONTROL, control, sizeof control);
  LoggerStore(logger, REGISTER_PAGE + REG_SAMPLE_RATE, &rate, 1);
}

// The planted day: 20 C, but 5 C in hour 3 and 35 C in hour 15 (the hour of the sample number,
// one sample a minute from sample 1 in the first minute).
uint8_t PlantedRaw(uint32_t sample) {
  const uint32_t hour = (sample - 1) / 60 % 24;
  if (hour == 3) return 90;
  if (hour == 15) return 150;
  return 120;
}

void LiveTwoDays(Logger& logger) {
  for (uint32_t hour = 0; hour < 48; ++hour) {
    logger.temperature =
        TemperatureModel{TEMPERATURE_CONSTANT, PlantedRaw(hour * 60 + 1) / 2.0 - 40.0, 0, 0};
    LoggerAdvance(logger, 3600);
  }
}

uint32_t Entry(const Logger& logger, uint32_t address, uint8_t* duration) {
  const uint8_t* entry = logger.memory + address;
  *duration = entry[3];
  return static_cast<uint32_t>(entry[0] | (entry[1] << 8) | (entry[2] << 16));
}

uint32_t Bin(const Logger& logger, uint8_t raw) {
  const uint8_t* bin = logger.memory + HISTOGRAM_AREA + 2 * (raw / 4);
  return static_cast<uint32_t>(bin[0] | (bin[1] << 8));
}

class TwoDayMission : public ::testing::TestWithParam<bool> {};

TEST_P(TwoDayMission, CountersRingHistogramAndAlarmsFollowTheSamples) {
  const bool rollOver = GetParam();
  static Logger logger;
  StartMission(logger, rollOver, 1, 1);  // the first sample one minute after the start
  LiveTwoDays(logger);

  const uint32_t samples = 48 * 60;
  EXPECT_EQ(LoggerCounter(logger, REG_MISSION_SAMPLES), samples);
  EXPECT_EQ(LoggerCounter(logger, REG_DEVICE_SAMPLES), samples);
  EXPECT_TRUE(logger.memory[REGISTER_PAGE + REG_STATUS] & STATUS_MISSION);
  for (uint32_t index = 0; index < LOG_SIZE; ++index) {
    // With roll-over the newest sample k lies at (k - 1) mod 2048; without, the first 2048 stay.
    const uint32_t sample =
        (rollOver && index < samples - LOG_SIZE) ? index + LOG_SIZE + 1 : index + 1;
    ASSERT_EQ(logger.memory[LOG_AREA + index], PlantedRaw(sample)) << "index " << index;
  }
  EXPECT_EQ(Bin(logger, 120), samples - 4 * 60);
  EXPECT_EQ(Bin(logger, 90), 2u * 60);
  EXPECT_EQ(Bin(logger, 150), 2u * 60);

  const uint32_t lowBegins[] = {3 * 60 + 1, 27 * 60 + 1};
  const uint32_t highBegins[] = {15 * 60 + 1, 39 * 60 + 1};
  for (uint32_t i = 0; i < 2; ++i) {
    uint8_t duration = 0;
    EXPECT_EQ(Entry(logger, ALARM_AREA + 4 * i, &duration), lowBegins[i]);
    EXPECT_EQ(duration, 60);
    EXPECT_EQ(Entry(logger, ALARM_AREA + 48 + 4 * i, &duration), highBegins[i]);
    EXPECT_EQ(duration, 60);
  }
  uint8_t duration = 0;
  EXPECT_EQ(Entry(logger, ALARM_AREA + 8, &duration), 0u);
  EXPECT_EQ(Entry(logger, ALARM_AREA + 56, &duration), 0u);

  char why[128];
  EXPECT_TRUE(LoggerCheck(logger, why, sizeof why)) << why;
}

INSTANTIATE_TEST_SUITE_P(RollOver, TwoDayMission, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "On" : "Off";
                         });

TEST(LoggerMission, HonoursTheStartDelayAndStampsTheFirstSample) {
  static Logger logger;
  StartMission(logger, true, 10, 90);
  LoggerAdvance(logger, 90 * 60 - 1);
  EXPECT_EQ(LoggerCounter(logger, REG_MISSION_SAMPLES), 0u);
  EXPECT_EQ(logger.memory[REGISTER_PAGE + REG_STAMP + 3], 0);  // no stamp yet
  LoggerAdvance(logger, 1);
  EXPECT_EQ(LoggerCounter(logger, REG_MISSION_SAMPLES), 1u);
  // 2026-03-01 01:30: minutes, hours, date, month with the century bit, year.
  const uint8_t stamp[] = {0x30, 0x01, 0x01, 0x83, 0x26};
  EXPECT_EQ(0, std::memcmp(logger.memory + REGISTER_PAGE + REG_STAMP, stamp, 5));
  LoggerAdvance(logger, 10 * 60 - 1);
  EXPECT_EQ(LoggerCounter(logger, REG_MISSION_SAMPLES), 1u);
  LoggerAdvance(logger, 1);
  EXPECT_EQ(LoggerCounter(logger, REG_MISSION_SAMPLES), 2u);
}

TEST(LoggerMission, ARunningMissionKeepsItsRateAndAClearEndsIt) {
  static Logger logger;
  StartMission(logger, true, 1, 0);
  EXPECT_EQ(LoggerCounter(logger, REG_MISSION_SAMPLES), 1u);  // delay 0: the first at once
  const uint8_t rate = 5;
  LoggerStore(logger, REGISTER_PAGE + REG_SAMPLE_RATE, &rate, 1);
  EXPECT_EQ(logger.memory[REGISTER_PAGE + REG_SAMPLE_RATE], 1);
  const uint8_t enable = CONTROL_CLEAR_ENABLE;
  LoggerStore(logger, REGISTER_PAGE + REG_CONTROL, &enable, 1);
  LoggerClearMission(logger);
  LoggerAdvance(logger, 3600);
  EXPECT_EQ(LoggerCounter(logger, REG_MISSION_SAMPLES), 0u);
  EXPECT_EQ(LoggerCounter(logger, REG_DEVICE_SAMPLES), 1u);
}

TEST(LoggerMission, AlarmDurationsStopAt255AndASideKeepsTwelvePeriods) {
  static Logger logger;
  StartMission(logger, true, 1, 1);
  const TemperatureModel cold{TEMPERATURE_CONSTANT, 0.0, 0, 0};
  const TemperatureModel mild{TEMPERATURE_CONSTANT, 20.0, 0, 0};
  logger.temperature = cold;
  LoggerAdvance(logger, 300 * 60);
  for (int period = 0; period < 12; ++period) {
    logger.temperature = mild;
    LoggerAdvance(logger, 60);
    logger.temperature = cold;
    LoggerAdvance(logger, 120);
  }
  uint8_t duration = 0;
  EXPECT_EQ(Entry(logger, ALARM_AREA, &duration), 1u);
  EXPECT_EQ(duration, 255);
  EXPECT_EQ(Entry(logger, ALARM_AREA + 4 * 11, &duration), 302u + 3 * 10);
  EXPECT_EQ(duration, 2);
  char why[128];
  EXPECT_TRUE(LoggerCheck(logger, why, sizeof why)) << why;
}

TEST(LoggerMission, TimePassesTheSameInOneStepOrInMany) {
  static Logger once;
  static Logger steps;
  StartMission(once, false, 7, 3);
  once.temperature = TemperatureModel{TEMPERATURE_WAVE, 18.0, 9.0, 42};
  steps = once;
  LoggerAdvance(once, 217 * 1200);
  for (int i = 0; i < 1200; ++i)
    LoggerAdvance(steps, 217);
  EXPECT_EQ(0, std::memcmp(once.memory, steps.memory, LOGGER_MEMORY_SIZE));
  EXPECT_EQ(once.nextSampleIn, steps.nextSampleIn);
}

TEST(LoggerMission, ClockCrossesTheCenturyAndKeepsTheTwelveHourForm) {
  static Logger logger;
  LoggerInit(logger, TEST_IDENTITY, At(1999, 12, 31, 23, 59, 59));
  LoggerAdvance(logger, 1);
  const uint8_t clock2000[] = {0x00, 0x00, 0x00, 0x06, 0x01, 0x81, 0x00};  // a Saturday
  EXPECT_EQ(0, std::memcmp(logger.memory + REGISTER_PAGE, clock2000, 7));

  logger.memory[REGISTER_PAGE + 2] = 0x71;  // 11 PM in the 12-hour form
  LoggerAdvance(logger, 3600);
  EXPECT_EQ(logger.memory[REGISTER_PAGE + 2], 0x52);  // 12 AM
  EXPECT_EQ(logger.memory[REGISTER_PAGE + 4], 0x02);
}

}  // namespace
}  // namespace sim
