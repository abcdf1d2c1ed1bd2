// The new mission's dialogue: the erase question and the questions for start delay, sample
// rate, roll-over and the two alarm thresholds, answered into TheMissionStatus.
#pragma once

#include <cstdint>

// 1 when every question was answered, 0 when the user pressed Escape. Declining to erase the
// current mission ends the process with exit code 0.
int16_t AskMissionParameters(int16_t fahrenheit);

// A threshold answer, in Fahrenheit when `fahrenheit` is non-zero, as a raw temperature byte
// (half degrees Celsius from -40).
uint8_t EncodeThreshold(int32_t answer, int16_t fahrenheit);
