// A mission profile: the settings the mission dialogue asks for, kept in a small text file so a
// logger can be started again without the dialogue. One "name = value" a line, '#' starts a
// comment; every value is one the dialogue itself accepts, and the file is checked whole before
// any of it is used.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mission/mission_status.h"

// The largest profile read; a longer file is not a profile.
inline constexpr std::size_t PROFILE_SIZE_MAX = 64 * 1024;

enum ProfileResult : int16_t {
  PROFILE_OK = 0,
  PROFILE_BAD = 1,         // a line is wrong or a setting is missing
  PROFILE_UNREADABLE = 2,  // the file cannot be read
};

// The dialogue's answers, as a user would type them.
struct MissionProfile {
  bool fahrenheit;        // unit = F: the thresholds are in Fahrenheit
  uint16_t startDelay;    // minutes, 0 to 65535
  uint8_t sampleRate;     // minutes, 1 to 255
  bool rollOverEnabled;   // roll-over = yes
  int32_t highThreshold;  // whole degrees in the profile's unit: -40 to 85 C, -40 to 185 F
  int32_t lowThreshold;
};

struct ProfileMessage {
  char text[320];
};

// Reads the profile's text; `source` names it in the message ("PATH:LINE: what is wrong, and
// the allowed values"). `unit` may be left out (Celsius, as the dialogue asks by default);
// every other setting must be given once.
ProfileResult ParseProfile(const char* text, std::size_t size, const char* source,
                           MissionProfile& profile, ProfileMessage& message);

// The same from a file.
ProfileResult ReadProfileFile(const char* path, MissionProfile& profile, ProfileMessage& message);

// Writes the answers into the mission record as the dialogue writes them: start delay, sample
// rate, roll-over and the two thresholds as raw temperature bytes. Nothing else is touched.
void ApplyProfile(const MissionProfile& profile, MissionStatus& status);
