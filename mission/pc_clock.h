// The PC's clock as the mission data reads it: one seam, so that a test can set the moment.
#pragma once

#include <ctime>

// Seconds of the PC's clock now (time(nullptr) unless a test source is set).
std::time_t PcClockNow();

// The PC's local broken-down time at `when` (localtime_r).
std::tm PcLocalTime(std::time_t when);

// Test seam: replaces the source of PcClockNow; nullptr restores the system clock.
using PcClockSource = std::time_t (*)();
void SetPcClockSource(PcClockSource source);
