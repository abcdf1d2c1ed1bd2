// The logger's bus identity as the system keeps it: eight 16-bit entries, one byte each, entry 0
// the family code. CurrentDeviceId is the identity last read from the sub-driver; the status
// decoder copies it into the mission record.
#pragma once

#include <cstdint>

inline constexpr int DEVICE_ID_LENGTH = 8;
inline constexpr uint8_t VANTOR_FAMILY_CODE = 0x21;

extern uint16_t CurrentDeviceId[DEVICE_ID_LENGTH];
