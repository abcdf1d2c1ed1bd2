// The longest text of each report block fits its stated bound, and every formatter stays inside
// the caller's buffer, NUL-terminated, when the buffer is too small.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "mission/alarm_log.h"
#include "mission/date_time.h"
#include "mission/histogram.h"
#include "mission/mission_status.h"
#include "mission/temperature_log.h"
#include "test_support.h"

namespace {

using Formatter = std::function<int(char*, std::size_t)>;

// The longest status: widest numbers everywhere, Fahrenheit, a dated start time.
MissionStatus LongestStatus(uint16_t startDelay) {
  MissionStatus s{};
  for (uint16_t& entry : s.id)
    entry = 0xFFFF;  // one byte of each entry is shown
  s.missionInProgress = 1;
  s.sampleRate = 255;
  s.rollOverEnabled = 1;
  s.rollOverOccurred = 1;
  s.startDelay = startDelay;
  s.missionStartTime = Seconds(2069, 12, 6, 23, 59, 59);
  s.missionSamples = 16777215;
  s.deviceSamples = 16777215;
  s.highThreshold = 255;
  s.lowThreshold = 0;
  s.deviceClock = Seconds(2069, 12, 6, 23, 59, 59);
  return s;
}

AlarmLog FullAlarms() {
  AlarmLog alarms{};
  alarms.lowCount = alarms.highCount = ALARM_PERIODS;
  for (int i = 0; i < ALARM_PERIODS; ++i) {
    alarms.lowBegin[i] = alarms.highBegin[i] = Seconds(2069, 12, 6, 23, 59);
    alarms.lowEnd[i] = alarms.highEnd[i] = Seconds(2069, 12, 7, 0, 0);
  }
  return alarms;
}

Histogram FullHistogram() {
  Histogram h{};
  std::memset(h.histogramPages, 0xFF, sizeof h.histogramPages);
  DecodeHistogram(h);
  return h;
}

TemperatureLog FullLog() {
  TemperatureLog log{};
  log.sampleCount = LOG_SAMPLES;
  log.interval = 15300;
  log.firstSampleTime = Seconds(2040, 1, 1);
  for (int i = 0; i < LOG_SAMPLES; ++i)
    log.temperatures[i] = RawToTemperature(0, 0);
  return log;
}

struct Block {
  const char* name;
  int bound;
  Formatter format;
};

std::vector<Block> LongestBlocks() {
  static const MissionStatus status = LongestStatus(0);
  static const AlarmLog alarms = FullAlarms();
  static const Histogram histogram = FullHistogram();
  static const TemperatureLog log = FullLog();
  return {
      {"status", MISSION_STATUS_TEXT_MAX,
       [](char* t, std::size_t n) { return FormatMissionStatus(status, 1, t, n); }},
      {"alarms", ALARMS_TEXT_MAX,
       [](char* t, std::size_t n) { return FormatAlarms(alarms, t, n); }},
      {"histogram", HISTOGRAM_TEXT_MAX,
       [](char* t, std::size_t n) { return FormatHistogram(histogram, 1, t, n); }},
      {"log", LOG_TEXT_MAX, [](char* t, std::size_t n) { return FormatLog(log, 1, t, n); }},
      {"dump", DEBUG_DUMP_TEXT_MAX,
       [](char* t, std::size_t n) {
         return FormatDebugDump(status, alarms, histogram, log, t, n);
       }},
  };
}

}  // namespace

TEST(TextBounds, TheLongestBlocksReachTheirBounds) {
  FixedPcClock clock(Seconds(2069, 12, 31, 23, 59, 59));
  for (const Block& block : LongestBlocks()) {
    std::vector<char> buffer(static_cast<std::size_t>(block.bound) + 1 + 8, '#');
    const int length = block.format(buffer.data(), static_cast<std::size_t>(block.bound) + 1);
    EXPECT_LE(length, block.bound) << block.name;
    EXPECT_EQ(std::strlen(buffer.data()), static_cast<std::size_t>(length)) << block.name;
    EXPECT_EQ(std::string(buffer.end() - 8, buffer.end()), "########") << block.name;
    // Each bound is the exact longest text, except the status block's (see below).
    if (block.bound != MISSION_STATUS_TEXT_MAX) {
      EXPECT_EQ(length, block.bound) << block.name;
    }
  }
}

// The dated start time comes only with a start delay of 0, and the widest delay only with
// "na": the longest status block is 478 characters, within the bound of 482.
TEST(TextBounds, TheLongestStatusBlockIs478) {
  FixedPcClock clock(Seconds(2069, 12, 31, 23, 59, 59));
  for (uint16_t delay : {uint16_t{0}, uint16_t{65535}}) {
    const MissionStatus s = LongestStatus(delay);
    const std::string text =
        TextOf([&](char* t, std::size_t n) { return FormatMissionStatus(s, 1, t, n); });
    EXPECT_EQ(text.size(), delay == 0 ? 478u : 464u);
  }
}

// A short buffer holds the start of the text and its NUL; nothing is written past it, and the
// full length is still returned.
TEST(TextBounds, ShortBuffersAreNeverOverrun) {
  FixedPcClock clock(Seconds(2069, 12, 31, 23, 59, 59));
  for (const Block& block : LongestBlocks()) {
    const std::string full = TextOf(block.format);
    const std::size_t sizes[] = {0, 1, 2, 17, full.size() / 2, full.size()};
    for (std::size_t size : sizes) {
      std::vector<char> buffer(size + 8, '#');
      const int length = block.format(buffer.data(), size);
      EXPECT_EQ(length, static_cast<int>(full.size())) << block.name << " " << size;
      if (size > 0) {
        EXPECT_EQ(std::string(buffer.data()), full.substr(0, size - 1));
      }
      EXPECT_EQ(std::string(buffer.end() - 8, buffer.end()), "########")
          << block.name << " " << size;
    }
  }
}
