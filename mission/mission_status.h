// The logger's register page (page 16, 0x0200-0x021F) and its decoded record: decoding a page
// read from the logger, encoding a new mission's page image from the PC clock, and the
// "Mission State" report block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mission/device_id.h"

inline constexpr int PAGE_SIZE = 32;
inline constexpr uint16_t REGISTER_PAGE = 16;
inline constexpr uint16_t REGISTER_PAGE_ADDRESS = 0x0200;
// Bound on the "Mission State" block; the longest the block can be is 478 characters.
inline constexpr int MISSION_STATUS_TEXT_MAX = 482;

// Offsets within the register page.
inline constexpr int REG_SAMPLE_RATE = 0x0D;
inline constexpr int REG_CONTROL = 0x0E;
inline constexpr int REG_STATUS = 0x14;
inline constexpr uint8_t CONTROL_CLEAR_ENABLE = 0x40;
inline constexpr uint8_t CONTROL_ROLL_OVER = 0x08;
inline constexpr uint8_t STATUS_MISSION_IN_PROGRESS = 0x20;
inline constexpr uint8_t STATUS_MEMORY_CLEARED = 0x40;

struct MissionStatus {
  uint16_t id[DEVICE_ID_LENGTH];
  uint8_t missionInProgress;
  uint8_t sampleRate;
  uint8_t rollOverEnabled;
  uint8_t rollOverOccurred;
  uint16_t startDelay;
  uint32_t missionStartTime;
  uint32_t deviceClock;
  uint32_t missionSamples;
  uint32_t deviceSamples;
  uint8_t highThreshold;
  uint8_t lowThreshold;
  uint8_t registerPage[PAGE_SIZE];
};

void DecodeStatus(MissionStatus& status);
void EncodeMissionStart(MissionStatus& status);

// Writes the block into `text` (never more than `textSize` bytes, NUL included) and returns the
// length of the whole block, as snprintf does.
int FormatMissionStatus(const MissionStatus& status, int16_t fahrenheit, char* text,
                        std::size_t textSize);
