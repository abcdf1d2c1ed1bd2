// The logger's consistency check: it holds through any mix of bus traffic and time from a
// fresh logger (as a fuzzer would drive it), and it notices a record broken on purpose.
#include <gtest/gtest.h>

#include <random>

#include "sim/logger/logger.h"
#include "sim/logger/tests/test_identity.h"

namespace sim {
namespace {

void Select(Logger& logger, LoggerLink& link) {
  LoggerReset(logger, link);
  LoggerTouch(logger, link, 0x55);
  for (uint8_t byte : logger.identity)
    LoggerTouch(logger, link, byte);
}

// Writes `count` random bytes at a random register-page address and copies them.
void RandomCopy(Logger& logger, LoggerLink& link, std::mt19937& random) {
  const uint16_t address = static_cast<uint16_t>(0x200 + random() % 32);
  const uint16_t count = static_cast<uint16_t>(1 + random() % (32 - (address & 0x1F)));
  Select(logger, link);
  LoggerTouch(logger, link, 0x0F);
  LoggerTouch(logger, link, static_cast<uint8_t>(address & 0xFF));
  LoggerTouch(logger, link, static_cast<uint8_t>(address >> 8));
  for (uint16_t i = 0; i < count; ++i) {
    // Sample rates and start delays stay short so that missions sample between clears.
    uint8_t byte = static_cast<uint8_t>(random());
    if (address + i == REGISTER_PAGE + REG_SAMPLE_RATE) byte %= 4;
    if (address + i == REGISTER_PAGE + REG_DELAY_LOW) byte %= 8;
    if (address + i == REGISTER_PAGE + REG_DELAY_HIGH) byte = 0;
    LoggerTouch(logger, link, byte);
  }
  Select(logger, link);
  for (uint8_t byte : {uint8_t{0x55}, logger.ta1, logger.ta2, logger.es})
    LoggerTouch(logger, link, byte);
}

TEST(LoggerCheck, HoldsThroughRandomTrafficAndTime) {
  static Logger logger;
  LoggerInit(logger, TEST_IDENTITY, 1700000000);
  LoggerLink link{};
  std::mt19937 random(2026);
  char why[128] = "";
  for (int step = 0; step < 3000; ++step) {
    switch (random() % 6) {
      case 0:
        RandomCopy(logger, link, random);
        break;
      case 1:  // clear, enabled or not
        Select(logger, link);
        LoggerTouch(logger, link, 0x3C);
        break;
      case 2:
        logger.temperature =
            TemperatureModel{TEMPERATURE_WAVE, static_cast<double>(random() % 60) - 10.0,
                             static_cast<double>(random() % 30), static_cast<uint32_t>(random())};
        break;
      case 3: {  // a read stream, cut anywhere
        Select(logger, link);
        for (uint8_t byte : {uint8_t{0xA5}, uint8_t{0x00}, uint8_t{0x08}})
          LoggerTouch(logger, link, byte);
        for (auto i = random() % 200; i > 0; --i)
          LoggerTouch(logger, link, 0xFF);
        break;
      }
      default:
        LoggerAdvance(logger, static_cast<int64_t>(random() % 20000));
    }
    ASSERT_TRUE(LoggerCheck(logger, why, sizeof why)) << "step " << step << ": " << why;
  }
  EXPECT_GT(LoggerCounter(logger, REG_DEVICE_SAMPLES), 2048u);  // the run did sample
}

TEST(LoggerCheck, NoticesABrokenRecord) {
  static Logger logger;
  LoggerInit(logger, TEST_IDENTITY, 1700000000);
  const uint8_t rate = 1;
  LoggerStore(logger, REGISTER_PAGE + REG_SAMPLE_RATE, &rate, 1);
  LoggerAdvance(logger, 600);
  char why[128] = "";
  ASSERT_TRUE(LoggerCheck(logger, why, sizeof why)) << why;
  struct Breach {
    uint16_t address;
    uint8_t value;
    const char* named;
  };
  const Breach breaches[] = {
      {HISTOGRAM_AREA + 2, 1, "histogram total"},
      {LOG_AREA + 100, 7, "log entry past the samples"},
      {ALARM_AREA + 3, 0, "alarm entry after the last"},
      {REGISTER_PAGE + REG_DEVICE_SAMPLES, 0, "device samples"},
  };
  for (const Breach& breach : breaches) {
    static Logger broken;
    broken = logger;
    broken.memory[breach.address] = breach.value;
    if (breach.address == ALARM_AREA + 3) broken.memory[ALARM_AREA + 4 * 5 + 3] = 1;
    EXPECT_FALSE(LoggerCheck(broken, why, sizeof why)) << breach.named;
    EXPECT_NE(std::string(why).find(breach.named), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace sim
