// The "Mission State" block, line by line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "mission/mission_status.h"
#include "test_support.h"

namespace {

// A mission in progress as decoded: serial 5E0000000A1B2C21, every 10 minutes since
// 03/14/2001 09:30, thresholds 2.5 and 30.0 degrees.
MissionStatus RunningMission() {
  MissionStatus s{};
  // Lowest byte first: the block prints the entries from the last to the first, so 0x5E leads and
  // 0x21 ends the serial number.
  const uint16_t id[] = {0x21, 0x2C, 0x1B, 0x0A, 0x00, 0x00, 0x00, 0x5E};
  for (int i = 0; i < DEVICE_ID_LENGTH; ++i)
    s.id[i] = id[i];
  s.missionInProgress = 1;
  s.sampleRate = 10;
  s.missionStartTime = Seconds(2001, 3, 14, 9, 30, 0);
  s.missionSamples = 137;
  s.deviceSamples = 2911;
  // Thresholds are raw half degrees above -40: 140 / 2 - 40 = 30.0 and 85 / 2 - 40 = 2.5.
  s.highThreshold = 140;
  s.lowThreshold = 85;
  s.deviceClock = Seconds(2001, 3, 15, 8, 20, 12);
  return s;
}

std::string Text(const MissionStatus& s, int16_t fahrenheit) {
  return TextOf(
      [&](char* text, std::size_t size) { return FormatMissionStatus(s, fahrenheit, text, size); });
}

}  // namespace

TEST(FormatMissionStatus, WritesTheWholeBlock) {
  // Must be alive while the text is written, since the last line takes the PC time at that moment.
  // It is three seconds ahead of the device clock, so that a mix-up of the two times would show.
  FixedPcClock clock(Seconds(2001, 3, 15, 8, 20, 15));
  EXPECT_EQ(Text(RunningMission(), 0),
            "Mission State\n"
            "-------------\n"
            "Serial Number of VX7140: 5E0000000A1B2C21\n"
            "Mission is in progress\n"
            "Sample rate: 10 minute(s)\n"
            "Roll-Over Enabled: no\n"
            "Roll-Over Occurred: no\n"
            "Mission Start time: 03/14/2001  09:30:00\n"
            "Mission Start delay: 0 minute(s)\n"
            "Mission Samples: 137\n"
            "Device total samples: 2911\n"
            "Temperature displayed in: (Celsius)\n"
            "High Threshold:   30.0\n"
            "Low Threshold:    2.5\n"
            "Current Real-Time Clock from VX7140: 03/15/2001  08:20:12\n"
            "Current PC Time: 03/15/2001  08:20:15\n");
}

// Each case changes a fresh running mission and looks for a piece of the text. Several pieces run
// over a line break, which also pins the order of neighbouring lines.
TEST(FormatMissionStatus, WritesEachFieldAsItsLineSays) {
  FixedPcClock clock(Seconds(2001, 3, 15, 8, 20, 15));
  struct Case {
    const char* what;
    void (*change)(MissionStatus&);
    int16_t fahrenheit;
    const char* line;
  };
  // The values sit where a narrower or signed type would fail: a delay of 40000 is negative in a
  // signed 16-bit number, and 98304 and 16777215 need more than 16 bits. Raw 250 gives 250 / 2 -
  // 40 = 85.0 Celsius, or 185.0 Fahrenheit, while raw 0 is -40.0 in both units. A start delay
  // replaces the start time with "na" even though a stamp is present, and a device clock of
  // 3153600001 seconds is printed as the start of 1970.
  const Case cases[] = {
      {"ended", [](MissionStatus& s) { s.missionInProgress = 0; }, 0, "C21\nMission is ended\n"},
      {"roll-over", [](MissionStatus& s) { s.rollOverEnabled = s.rollOverOccurred = 1; }, 0,
       "Roll-Over Enabled: yes\nRoll-Over Occurred: yes\n"},
      {"delay hides the start", [](MissionStatus& s) { s.startDelay = 5; }, 0,
       "Mission Start time: na\nMission Start delay: 5 minute(s)\n"},
      {"no stamp", [](MissionStatus& s) { s.missionStartTime = 0; }, 0,
       "Mission Start time: not started yet\n"},
      {"long delay", [](MissionStatus& s) { s.startDelay = 40000; }, 0,
       "Mission Start delay: 40000 minute(s)\n"},
      {"samples", [](MissionStatus& s) { s.missionSamples = 98304; }, 0,
       "Mission Samples: 98304\n"},
      {"all samples", [](MissionStatus& s) { s.deviceSamples = 16777215; }, 0,
       "Device total samples: 16777215\n"},
      {"high, C", [](MissionStatus& s) { s.highThreshold = 250; }, 0, "High Threshold:   85.0\n"},
      {"high, F", [](MissionStatus& s) { s.highThreshold = 250; }, 1,
       "(Fahrenheit)\nHigh Threshold:  185.0\n"},
      {"low, C", [](MissionStatus& s) { s.lowThreshold = 0; }, 0, "Low Threshold:  -40.0\n"},
      {"low, F", [](MissionStatus& s) { s.lowThreshold = 0; }, 1, "Low Threshold:  -40.0\n"},
      {"clock out of range", [](MissionStatus& s) { s.deviceClock = 3153600001u; }, 0,
       "Current Real-Time Clock from VX7140: 01/01/1970  00:00:00\n"},
      {"Fahrenheit start time", [](MissionStatus&) {}, 1,
       "Mission Start time: 03/14/2001  09:30:00\n"},
  };
  for (const Case& c : cases) {
    // A new copy for each case, so that no change carries over to the next one.
    MissionStatus s = RunningMission();
    c.change(s);
    EXPECT_NE(Text(s, c.fahrenheit).find(c.line), std::string::npos) << c.what;
  }
}

// The PC time is read when the block is written, not when the page was decoded.
TEST(FormatMissionStatus, ReadsThePcClockWhenWriting) {
  FixedPcClock clock(Seconds(2001, 3, 15, 8, 20, 15));
  const MissionStatus s = RunningMission();
  EXPECT_NE(Text(s, 0).find("\nCurrent PC Time: 03/15/2001  08:20:15\n"), std::string::npos);
  // Only the PC clock moves; the status is const, so a different last line can come only from a
  // new reading of the clock.
  clock.Set(Seconds(2069, 12, 31, 23, 5, 9));
  const std::string later = Text(s, 0);
  // The last line is 38 characters long, its newline included, so this also proves that nothing
  // follows it.
  EXPECT_EQ(later.substr(later.size() - 38), "Current PC Time: 12/31/2069  23:05:09\n");
}
