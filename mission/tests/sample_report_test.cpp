// The sample mission decoded and written as a whole report, compared with its golden text, and
// the sample's pages checked for agreeing with each other.
#include "mission/sample_mission.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "mission/date_time.h"
#include "test_support.h"

namespace {

// Runs the built-in sample mission through the whole path from raw pages to report text.
// DecodedSample builds the pages and decodes them, the status first because the alarms and the log
// are decoded with it. The tests then check the decoded values, check that log, alarms and
// histogram tell the same story, and compare each text block with a stored file.
struct Sample {
  MissionStatus status;
  AlarmLog alarms;
  Histogram histogram;
  TemperatureLog log;
};

// Every call rebuilds and decodes the same static object, so references from earlier calls see the
// new contents too. The device id global must be set before DecodeStatus reads it, and is cleared
// again so that other tests do not see the sample's id.
Sample& DecodedSample() {
  static Sample sample;
  BuildSampleMission(sample.status, sample.alarms, sample.histogram, sample.log);
  for (int i = 0; i < DEVICE_ID_LENGTH; ++i)
    CurrentDeviceId[i] = SAMPLE_DEVICE_ID[i];
  DecodeStatus(sample.status);
  DecodeAlarms(sample.alarms, sample.status);
  DecodeHistogram(sample.histogram);
  DecodeLog(sample.log, sample.status);
  for (uint16_t& entry : CurrentDeviceId)
    entry = 0;
  return sample;
}

// Compares with golden/<name>; MISSION_UPDATE_GOLDEN=1 rewrites the file instead.
void ExpectGolden(const std::string& name, const std::string& text) {
  const std::string path = std::string(MISSION_GOLDEN_DIR) + "/" + name;
  // Only the presence of the variable counts, so even the value 0 rewrites the files. Nothing is
  // compared in that mode.
  if (std::getenv("MISSION_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  std::ifstream file(path, std::ios::binary);
  // Leaves this helper only; the calling test goes on to its next block.
  ASSERT_TRUE(file.is_open()) << path;
  std::stringstream golden;
  golden << file.rdbuf();
  EXPECT_EQ(text, golden.str()) << name;
}

}  // namespace

TEST(SampleMission, DecodesAsARunningRolledOverMission) {
  const Sample& s = DecodedSample();
  EXPECT_EQ(s.status.missionInProgress, 1);
  EXPECT_EQ(s.status.rollOverOccurred, 1);
  EXPECT_EQ(s.status.missionSamples, SAMPLE_MISSION_SAMPLES);
  EXPECT_EQ(s.status.missionStartTime, Seconds(2001, 3, 14, 9, 30));
  EXPECT_EQ(s.status.deviceClock, Seconds(2001, 3, 31, 18, 6, 12));
  EXPECT_EQ(s.alarms.lowCount, 3);
  EXPECT_EQ(s.alarms.highCount, 2);
  // The ring has lost the first 452 samples, so the oldest one kept was taken 452 intervals of 600
  // seconds after the start.
  EXPECT_EQ(s.log.firstSampleTime, Seconds(2001, 3, 14, 9, 30) + 452u * 600u);
}

// Every kept sample lies outside the thresholds exactly when an alarm period covers its time,
// and the histogram counts every sample of the mission.
TEST(SampleMission, AgreesAcrossItsPages) {
  const Sample& s = DecodedSample();
  const float low = RawToTemperature(s.status.lowThreshold, 0);
  const float high = RawToTemperature(s.status.highThreshold, 0);
  const auto within = [](uint32_t t, int count, const uint32_t* begin, const uint32_t* end) {
    for (int i = 0; i < count; ++i) {
      // Both ends of a period belong to it, so a sample taken exactly at its begin or end time is
      // covered.
      if (t >= begin[i] && t <= end[i]) return true;
    }
    return false;
  };
  for (int k = 0; k < s.log.sampleCount; ++k) {
    const uint32_t t = s.log.firstSampleTime + static_cast<uint32_t>(k) * 600u;
    const float celsius = s.log.temperatures[k];
    // Comparing the two truth values checks both directions: a cold sample outside the alarm
    // periods fails, and so does a normal sample inside one. A temperature equal to the threshold
    // is not an alarm.
    EXPECT_EQ(celsius < low, within(t, s.alarms.lowCount, s.alarms.lowBegin, s.alarms.lowEnd)) << k;
    EXPECT_EQ(celsius > high, within(t, s.alarms.highCount, s.alarms.highBegin, s.alarms.highEnd))
        << k;
  }
  uint32_t counted = 0;
  // The histogram does not lose old samples as the log ring does, so its sum has to match the full
  // mission count and not the 2048 samples kept.
  for (int b = 0; b < HISTOGRAM_REPORTED_BINS; ++b)
    counted += s.histogram.counts[b];
  EXPECT_EQ(counted, SAMPLE_MISSION_SAMPLES);
}

TEST(SampleMission, WritesTheGoldenReport) {
  // The status block prints the PC time, so its golden text can match only with the clock fixed at
  // this moment.
  FixedPcClock clock(Seconds(2001, 3, 31, 18, 6, 15));
  const Sample& s = DecodedSample();
  ExpectGolden("status.txt", TextOf([&](char* t, std::size_t n) {
                 return FormatMissionStatus(s.status, 0, t, n);
               }));
  ExpectGolden("alarms.txt",
               TextOf([&](char* t, std::size_t n) { return FormatAlarms(s.alarms, t, n); }));
  ExpectGolden("histogram.txt", TextOf([&](char* t, std::size_t n) {
                 return FormatHistogram(s.histogram, 0, t, n);
               }));
  ExpectGolden("log.txt",
               TextOf([&](char* t, std::size_t n) { return FormatLog(s.log, 0, t, n); }));
  ExpectGolden("dump.txt", TextOf([&](char* t, std::size_t n) {
                 return FormatDebugDump(s.status, s.alarms, s.histogram, s.log, t, n);
               }));
}
