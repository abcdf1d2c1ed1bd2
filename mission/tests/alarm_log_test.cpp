// Decoding the alarm pages into periods, and the "Temperature Alarms" block.
#include "mission/alarm_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "test_support.h"

namespace {

// Start of the test missions; expected period times are offsets from it.
const uint32_t T = Seconds(2001, 3, 14, 9, 30);

// The start time and the sample interval are the only mission values set, so the expected times
// follow from these two alone.
MissionStatus Mission(uint8_t sampleRate) {
  MissionStatus s{};
  s.missionStartTime = T;
  s.sampleRate = sampleRate;
  return s;
}

// Each half takes 48 bytes, twelve entries of four: a 24-bit sample number, low byte first, then
// the duration in samples. The high half starts at byte 48.
void SetEntry(AlarmLog& alarms, int half, int entry, uint32_t stamp, uint8_t duration) {
  uint8_t* bytes = alarms.alarmPages + half * 48 + entry * 4;
  bytes[0] = static_cast<uint8_t>(stamp & 0xFF);
  bytes[1] = static_cast<uint8_t>((stamp >> 8) & 0xFF);
  bytes[2] = static_cast<uint8_t>((stamp >> 16) & 0xFF);
  bytes[3] = duration;
}

constexpr int LOW = 0;
constexpr int HIGH = 1;

}  // namespace

TEST(DecodeAlarms, TimesAPeriodFromItsFirstToItsLastSample) {
  struct Case {
    uint32_t stamp;
    uint8_t duration;
    uint32_t begin, end;  // after T
  };
  // Stamps count from 1 and the duration includes the first sample. At 10 minutes, stamp 5 begins
  // 4 * 600 = 2400 seconds after T, and its third sample lies 2 * 600 later, at 3600. For stamp
  // 16777215 the offset exceeds 32 bits, so the expected value wraps in unsigned arithmetic.
  const Case cases[] = {{5, 3, 2400, 3600},
                        {1, 1, 0, 0},
                        {65536, 1, 65535u * 600, 65535u * 600},  // bytes 00 00 01
                        {16777215, 255, 16777214u * 600, 16777214u * 600 + 152400},
                        {2, 255, 600, 600 + 152400}};
  for (const Case& c : cases) {
    AlarmLog alarms{};
    // The same entry goes into both halves, so low and high periods must decode alike.
    SetEntry(alarms, LOW, 0, c.stamp, c.duration);
    SetEntry(alarms, HIGH, 0, c.stamp, c.duration);
    DecodeAlarms(alarms, Mission(10));
    ASSERT_EQ(alarms.lowCount, 1) << c.stamp;
    ASSERT_EQ(alarms.highCount, 1) << c.stamp;
    EXPECT_EQ(alarms.lowBegin[0], T + c.begin) << c.stamp;
    EXPECT_EQ(alarms.lowEnd[0], T + c.end) << c.stamp;
    EXPECT_EQ(alarms.highBegin[0], T + c.begin) << c.stamp;
    EXPECT_EQ(alarms.highEnd[0], T + c.end) << c.stamp;
  }
}

TEST(DecodeAlarms, StopsEachHalfAtItsFirstEmptyEntry) {
  AlarmLog alarms{};
  SetEntry(alarms, LOW, 1, 7, 2);  // behind an empty entry 0: never read
  SetEntry(alarms, HIGH, 0, 3, 1);
  SetEntry(alarms, HIGH, 1, 9, 1);
  SetEntry(alarms, HIGH, 3, 20, 1);  // behind the empty entry 2
  DecodeAlarms(alarms, Mission(1));
  EXPECT_EQ(alarms.lowCount, 0);
  ASSERT_EQ(alarms.highCount, 2);
  // Stamp 9 is the ninth sample, eight one-minute intervals after the first.
  EXPECT_EQ(alarms.highBegin[1], T + 8 * 60);
}

TEST(DecodeAlarms, ReadsTwelvePeriodsInEachHalf) {
  AlarmLog alarms{};
  // With all twelve entries in use no empty one ends the low half, so decoding must stop at the
  // count; the next four bytes already belong to the high half.
  for (int i = 0; i < ALARM_PERIODS; ++i) {
    SetEntry(alarms, LOW, i, static_cast<uint32_t>(100 * i + 1), 2);
    SetEntry(alarms, HIGH, i, static_cast<uint32_t>(100 * i + 50), 3);
  }
  DecodeAlarms(alarms, Mission(1));
  EXPECT_EQ(alarms.lowCount, 12);
  EXPECT_EQ(alarms.highCount, 12);
  // Low entry 11 has stamp 1101 and so begins at minute 1100. High entry 11 has stamp 1150, begins
  // at minute 1149 and ends two intervals later, at 1151.
  EXPECT_EQ(alarms.lowBegin[11], T + 1100 * 60);
  EXPECT_EQ(alarms.highEnd[11], T + 1151 * 60);
}

TEST(FormatAlarms, WritesTheHeaderAloneWithoutPeriods) {
  const AlarmLog alarms{};
  EXPECT_EQ(TextOf([&](char* t, std::size_t n) { return FormatAlarms(alarms, t, n); }),
            "Temperature Alarms\n------------------\nFormat: [(HIGH/LOW), Time/Date Range]\n");
}

TEST(FormatAlarms, WritesLowPeriodsBeforeHighOnes) {
  AlarmLog alarms{};
  // The high period is set first and is earlier than the second low one, so neither setup order
  // nor time order could produce the expected text.
  alarms.highCount = 1;
  // Seconds are dropped, not rounded: 09:50:59 must print as 09:50.
  alarms.highBegin[0] = Seconds(2001, 3, 14, 9, 50, 59);
  alarms.highEnd[0] = Seconds(2001, 3, 14, 10, 10, 1);
  alarms.lowCount = 2;
  alarms.lowBegin[0] = Seconds(2001, 3, 1, 0, 0);
  alarms.lowEnd[0] = Seconds(2001, 3, 1, 0, 0);
  alarms.lowBegin[1] = Seconds(2001, 12, 31, 23, 50);
  alarms.lowEnd[1] = Seconds(2002, 1, 1, 1, 40);
  EXPECT_EQ(TextOf([&](char* t, std::size_t n) { return FormatAlarms(alarms, t, n); }),
            "Temperature Alarms\n------------------\nFormat: [(HIGH/LOW), Time/Date Range]\n"
            "LOW  ,  03/01/2001  00:00  to   03/01/2001  00:00\n"
            "LOW  ,  12/31/2001  23:50  to   01/01/2002  01:40\n"
            "HIGH ,  03/14/2001  09:50  to   03/14/2001  10:10\n");
}
