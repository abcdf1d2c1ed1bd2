// The temperatures a logger can report and how vanfetch prints them: the logger's byte counts
// half degrees Celsius from -40 (0) to 87.5 (255); vanfetch shows it with one decimal, "%6.1f",
// in Celsius or converted to Fahrenheit (-40.0 to 189.5 in steps of 0.9). These 256 texts in
// each unit are the only temperatures a report can hold.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr double LOGGER_LOWEST_CELSIUS = -40.0;
inline constexpr double LOGGER_HIGHEST_CELSIUS = 87.5;
inline constexpr int LOGGER_TEMPERATURE_STEPS = 256;

// The text vanfetch prints for the logger's byte `raw`, six characters wide ("  21.5").
std::string_view LoggerTemperatureText(uint8_t raw, bool fahrenheit);

// "-40.0 to 87.5 in steps of 0.5" or "-40.0 to 189.5 in steps of 0.9", for messages.
const char* LoggerRangeText(bool fahrenheit);

// True when `text` is exactly one of those texts: `raw` is its byte and `value` the number it
// shows.
bool ParseLoggerTemperature(std::string_view text, bool fahrenheit, uint8_t& raw, double& value);
