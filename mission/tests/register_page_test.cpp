// Decoding the register page, and encoding a new mission's image from the PC clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "mission/date_time.h"
#include "mission/device_id.h"
#include "mission/mission_status.h"
#include "test_support.h"

namespace {

using Bytes = std::initializer_list<std::pair<int, uint8_t>>;

// A page with a plain clock (2001-03-15 08:20:12, 24-hour form) and the given bytes on top.
MissionStatus Decoded(Bytes bytes) {
  // The seven clock bytes are binary-coded decimal from offset 0: seconds, minutes, hours,
  // weekday, date, month and year, with the century flag in the top bit of the month (0x83 is
  // March, 20xx). The given bytes are written after them and so can replace parts of the clock.
  // Everything else on the page stays zero.
  MissionStatus status{};
  const uint8_t clock[] = {0x12, 0x20, 0x08, 0x04, 0x15, 0x83, 0x01};
  std::memcpy(status.registerPage, clock, sizeof clock);
  for (const auto& [offset, value] : bytes)
    status.registerPage[offset] = value;
  DecodeStatus(status);
  return status;
}

DateTime DateOf(uint32_t time) {
  DateTime date{};
  SecondsToDate(date, time);
  return date;
}

}  // namespace

TEST(DecodeStatus, ReadsTheSettingsAndFlags) {
  // The id is not on the register page: DecodeStatus takes it from this global, which therefore
  // has to be filled before the decode.
  for (int i = 0; i < DEVICE_ID_LENGTH; ++i)
    CurrentDeviceId[i] = static_cast<uint16_t>(0x21 + i);
  // Bit 0x08 of byte 0x0E is the roll-over setting and bit 0x20 of byte 0x14 the in-progress flag.
  // The start delay has its low byte first: 0x9C40 is 40000.
  const MissionStatus s = Decoded({{0x0B, 0x64},
                                   {0x0C, 0x82},
                                   {0x0D, 0x0A},
                                   {0x0E, 0x48},
                                   {0x12, 0x40},
                                   {0x13, 0x9C},
                                   {0x14, 0x20}});
  for (int i = 0; i < DEVICE_ID_LENGTH; ++i)
    EXPECT_EQ(s.id[i], 0x21 + i);
  EXPECT_EQ(s.lowThreshold, 0x64);
  EXPECT_EQ(s.highThreshold, 0x82);
  EXPECT_EQ(s.sampleRate, 10);
  EXPECT_EQ(s.rollOverEnabled, 1);
  EXPECT_EQ(s.startDelay, 40000);
  EXPECT_EQ(s.missionInProgress, 1);
  // The opposite masks: every bit is set except the one tested, so a decoder that looks at a
  // neighbouring bit reports 1 here.
  const MissionStatus other = Decoded({{0x0E, 0xF7}, {0x14, 0xDF}});
  EXPECT_EQ(other.rollOverEnabled, 0);
  EXPECT_EQ(other.missionInProgress, 0);
  // The global outlives the test, so it is cleared for the tests that run afterwards.
  for (uint16_t& entry : CurrentDeviceId)
    entry = 0;
}

// Both counters are three bytes, low byte first: 00 80 01 is 0x018000 = 98304. The second decode
// swaps the two values, so that reading one counter in place of the other, or dropping its top
// byte, fails.
TEST(DecodeStatus, ReadsBothCountersInFull) {
  const MissionStatus a =
      Decoded({{0x1A, 0x00}, {0x1B, 0x80}, {0x1C, 0x01}, {0x1D, 0xFF}, {0x1E, 0xFF}, {0x1F, 0xFF}});
  EXPECT_EQ(a.missionSamples, 98304u);
  EXPECT_EQ(a.deviceSamples, 16777215u);
  const MissionStatus b =
      Decoded({{0x1A, 0xFF}, {0x1B, 0xFF}, {0x1C, 0xFF}, {0x1D, 0x00}, {0x1E, 0x80}, {0x1F, 0x01}});
  EXPECT_EQ(b.missionSamples, 16777215u);
  EXPECT_EQ(b.deviceSamples, 98304u);
}

// Roll-over needs both the setting and more than 2048 samples. At exactly 2048 the ring is full
// but no sample has been overwritten yet, and with the setting off even 5000 samples do not count
// as a roll-over.
TEST(DecodeStatus, SeesRollOverOnlyPastAFullRing) {
  struct Case {
    uint8_t low, high;  // mission samples counter, bytes 0x1A and 0x1B
    uint8_t control;
    uint8_t occurred;
  };
  const Case cases[] = {{0x00, 0x08, 0x48, 0},   // 2048 samples: full, not wrapped
                        {0x01, 0x08, 0x48, 1},   // 2049
                        {0x88, 0x13, 0x40, 0}};  // 5000, roll-over off
  for (const Case& c : cases) {
    const MissionStatus s = Decoded({{0x1A, c.low}, {0x1B, c.high}, {0x0E, c.control}});
    EXPECT_EQ(s.rollOverOccurred, c.occurred) << s.missionSamples;
  }
}

TEST(DecodeStatus, ReadsClockHoursInBothForms) {
  // Bit 0x40 selects the 12-hour form, in which bit 0x20 means PM: 0x71 is 11 PM, so 23. Without
  // bit 0x40 the byte is a plain 24-hour value, as 0x23 shows.
  const std::pair<uint8_t, int> cases[] = {
      {0x23, 23}, {0x71, 23}, {0x41, 1}, {0x52, 12}, {0x00, 0}};
  for (const auto& [byte, hours] : cases) {
    EXPECT_EQ(DateOf(Decoded({{0x02, byte}}).deviceClock).hours, hours) << int{byte};
  }
}

// The top bit of the month byte decides between 20xx and 19xx: 0x81 with year 01 is January 2001,
// and 0x01 with year 99 is January 1999.
TEST(DecodeStatus, ReadsTheCenturyBitOfTheClock) {
  const MissionStatus a = Decoded({{0x04, 0x01}, {0x05, 0x81}, {0x06, 0x01}});
  EXPECT_EQ(a.deviceClock, Seconds(2001, 1, 1, 8, 20, 12));
  const MissionStatus b = Decoded({{0x04, 0x01}, {0x05, 0x01}, {0x06, 0x99}});
  EXPECT_EQ(b.deviceClock, Seconds(1999, 1, 1, 8, 20, 12));
}

// With the century bit set, the year is 20xx, even while a mission runs. Without it, an ended
// mission's two digits are split by value: 00 to 70 give 2000 to 2070, and 71 gives 1971. A
// running mission without the bit ignores its year byte, so 99 becomes 2001, the year of the
// clock.
TEST(DecodeStatus, ChoosesTheStampYear) {
  struct Case {
    const char* what;
    uint8_t month, year, status;
    uint32_t expected;
  };
  const Case cases[] = {
      {"ended, 70", 0x06, 0x70, 0x00, Seconds(2070, 6, 2, 10, 45)},
      {"ended, 71", 0x06, 0x71, 0x00, Seconds(1971, 6, 2, 10, 45)},
      {"ended, 00", 0x06, 0x00, 0x00, Seconds(2000, 6, 2, 10, 45)},
      {"century bit", 0x86, 0x05, 0x20, Seconds(2005, 6, 2, 10, 45)},
      {"in progress", 0x06, 0x99, 0x20, Seconds(2001, 6, 2, 10, 45)},  // the clock's year
  };
  for (const Case& c : cases) {
    const MissionStatus s = Decoded({{0x15, 0x45},
                                     {0x16, 0x10},
                                     {0x17, 0x02},
                                     {0x18, c.month},
                                     {0x19, c.year},
                                     {0x14, c.status}});
    EXPECT_EQ(s.missionStartTime, c.expected) << c.what;
  }
}

// The stamp of a mission started just before New Year 2000, read just after it: the year comes
// from the logger clock less the samples taken, never from the stamp's year byte.
TEST(DecodeStatus, TakesARunningStampsYearFromTheSamplesTaken) {
  // The clock reads 00:10 on 1 January 2000, and 12 samples a minute apart reach back before
  // midnight, into 1999. The stamp of 31 December 23:59 therefore belongs to 1999, whichever year
  // byte it carries. Taking the year straight from the clock would put the start almost a year in
  // the future.
  for (uint8_t yearByte : {uint8_t{0x99}, uint8_t{0x00}}) {
    const MissionStatus s = Decoded({{0x00, 0x00},
                                     {0x01, 0x10},
                                     {0x02, 0x00},
                                     {0x04, 0x01},
                                     {0x05, 0x81},
                                     {0x06, 0x00},
                                     {0x0D, 1},
                                     {0x14, 0x20},
                                     {0x15, 0x59},
                                     {0x16, 0x23},
                                     {0x17, 0x31},
                                     {0x18, 0x12},
                                     {0x19, yearByte},
                                     {0x1A, 12}});
    EXPECT_EQ(s.deviceClock, Seconds(2000, 1, 1, 0, 10, 0));
    EXPECT_EQ(s.missionStartTime, Seconds(1999, 12, 31, 23, 59, 0)) << int{yearByte};
  }
}

// Hour byte 0x71 means 11 PM in the stamp just as it does in the clock.
TEST(DecodeStatus, ReadsStampHoursByTheSameRule) {
  const MissionStatus s =
      Decoded({{0x15, 0x05}, {0x16, 0x71}, {0x17, 0x09}, {0x18, 0x83}, {0x19, 0x01}});
  EXPECT_EQ(s.missionStartTime, Seconds(2001, 3, 9, 23, 5));
}

// A stamp counts only if both its month and its date are non-zero. Otherwise the start time is 0,
// the value that the status text prints as "not started yet".
TEST(DecodeStatus, GivesNoStartTimeWithoutAStamp) {
  EXPECT_EQ(Decoded({}).missionStartTime, 0u);
  EXPECT_EQ(Decoded({{0x17, 0x09}, {0x19, 0x01}}).missionStartTime, 0u);  // month 0
  EXPECT_EQ(Decoded({{0x18, 0x83}, {0x19, 0x01}}).missionStartTime, 0u);  // date 0
}

// Times are unsigned seconds from 1970, so a date before that cannot be held and becomes 0.
TEST(DecodeStatus, ShowsAnUnsetClockAs1970) {
  MissionStatus s{};
  DecodeStatus(s);  // year byte 00 without the century bit: 1900
  EXPECT_EQ(s.deviceClock, 0u);
}

// A corrupt page decodes without reading past a table or overflowing (the sanitizer build
// checks); a month byte beyond 13 counts as the end of the year.
TEST(DecodeStatus, DecodesAnyByteAtAnyOffset) {
  for (int offset = 0; offset < PAGE_SIZE; ++offset) {
    for (int value = 0; value < 256; ++value) {
      MissionStatus s{};
      // The rest of the page is 0xFF, so the byte under test meets neighbours that are themselves
      // out of range.
      std::memset(s.registerPage, 0xFF, PAGE_SIZE);
      s.registerPage[offset] = static_cast<uint8_t>(value);
      DecodeStatus(s);
      DateTime date{};
      SecondsToDate(date, s.deviceClock);
      ASSERT_GE(date.year, 1970);
    }
  }
  // The low bits 0x1F read as 1 * 10 + 15 = 25. Counted as the end of the year, that month plus
  // date 1 gives 1 January of the next year.
  const MissionStatus s = Decoded({{0x04, 0x01}, {0x05, 0x9F}, {0x06, 0x01}});  // month 25
  EXPECT_EQ(s.deviceClock, Seconds(2002, 1, 1, 8, 20, 12));
}

// One second past 23:59:59 changes all seven bytes at once, the weekday to 6 for Saturday and the
// month to 0x81 with its century bit. The second encoding stays in 1999, so its month is a plain
// 0x12 and its weekday 5.
TEST(EncodeMissionStart, SetsTheClockOneSecondAhead) {
  FixedPcClock clock(Seconds(1999, 12, 31, 23, 59, 59));
  MissionStatus s{};
  EncodeMissionStart(s);
  const uint8_t expected[] = {0x00, 0x00, 0x00, 0x06, 0x01, 0x81, 0x00};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(s.registerPage[i], expected[i]) << "byte " << i;

  clock.Set(Seconds(1999, 12, 31, 23, 59, 57));
  EncodeMissionStart(s);
  const uint8_t before[] = {0x58, 0x59, 0x23, 0x05, 0x31, 0x12, 0x99};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(s.registerPage[i], before[i]) << "byte " << i;
}

TEST(EncodeMissionStart, WritesTheSettingsAndZeroesTheRest) {
  FixedPcClock clock(Seconds(2026, 12, 18, 13, 45, 0));
  for (uint8_t rollOver : {uint8_t{1}, uint8_t{0}}) {
    MissionStatus s{};
    // Filled with ones, so that a byte the encoder fails to write cannot pass for a zero.
    std::memset(s.registerPage, 0xFF, PAGE_SIZE);
    s.rollOverEnabled = rollOver;
    s.sampleRate = 10;
    s.startDelay = 300;
    s.highThreshold = 0x82;
    s.lowThreshold = 0x64;
    s.missionSamples = 77;
    EncodeMissionStart(s);
    const uint8_t* page = s.registerPage;
    EXPECT_EQ(page[0x0B], 0x64);
    EXPECT_EQ(page[0x0C], 0x82);
    EXPECT_EQ(page[0x0D], 0x0A);
    EXPECT_EQ(page[0x0E], rollOver != 0 ? 0x48 : 0x40);
    // The delay of 300 is 0x012C, stored low byte first.
    EXPECT_EQ(page[0x12], 0x2C);
    EXPECT_EQ(page[0x13], 0x01);
    for (int i : {0x07, 0x08, 0x09, 0x0A, 0x0F, 0x10, 0x11})
      EXPECT_EQ(page[i], 0) << i;
    // This range holds the status flags, the start stamp and both sample counters, so a new image
    // carries nothing over from the last mission.
    for (int i = 0x14; i < PAGE_SIZE; ++i)
      EXPECT_EQ(page[i], 0) << i;
    EXPECT_EQ(s.missionSamples, 77u);  // decoded fields stay until the next decode
  }
}

TEST(EncodeMissionStart, GivesAnImageThatDecodesToThePcClock) {
  FixedPcClock clock(Seconds(2026, 12, 18, 13, 45, 0));
  MissionStatus s{};
  s.sampleRate = 5;
  s.startDelay = 40000;
  // Encoding comes first: it turns the settings in the fields into page bytes, and DecodeStatus
  // then overwrites those fields from the page.
  EncodeMissionStart(s);
  DecodeStatus(s);
  EXPECT_EQ(s.deviceClock, Seconds(2026, 12, 18, 13, 45, 1));
  EXPECT_EQ(s.sampleRate, 5);
  EXPECT_EQ(s.startDelay, 40000);
  EXPECT_EQ(s.missionInProgress, 0);
  // The image has zeros in place of a stamp, so no start time can be decoded, although the
  // settings are all in place.
  EXPECT_EQ(s.missionStartTime, 0u);
}
