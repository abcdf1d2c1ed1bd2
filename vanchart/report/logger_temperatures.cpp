// The 256 printed temperatures of each unit, worked out once as the system works them out: the
// byte to degrees Celsius in single precision, Fahrenheit from that in double precision rounded
// once to single, then printed.
#include "vanchart/report/logger_temperatures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kTextWidth = 6;

struct PrintedTemperatures {
  std::array<std::array<char, 16>, LOGGER_TEMPERATURE_STEPS> texts;
  std::array<double, LOGGER_TEMPERATURE_STEPS> values;
};

double ShownValue(int raw, bool fahrenheit) {
  const auto celsius = static_cast<float>(raw / 2.0 - 40.0);
  if (!fahrenheit) return static_cast<double>(celsius);
  return static_cast<double>(static_cast<float>(static_cast<double>(celsius) * 9.0 / 5.0 + 32.0));
}

PrintedTemperatures MakeTable(bool fahrenheit) {
  PrintedTemperatures table{};
  for (int raw = 0; raw < LOGGER_TEMPERATURE_STEPS; ++raw) {
    const auto at = static_cast<std::size_t>(raw);
    std::snprintf(table.texts[at].data(), table.texts[at].size(), "%6.1f",
                  ShownValue(raw, fahrenheit));
    table.values[at] = std::strtod(table.texts[at].data(), nullptr);
  }
  return table;
}

const PrintedTemperatures& TableOf(bool fahrenheit) {
  static const PrintedTemperatures kCelsius = MakeTable(false);
  static const PrintedTemperatures kFahrenheit = MakeTable(true);
  return fahrenheit ? kFahrenheit : kCelsius;
}

}  // namespace

std::string_view LoggerTemperatureText(uint8_t raw, bool fahrenheit) {
  return TableOf(fahrenheit).texts[raw].data();
}

const char* LoggerRangeText(bool fahrenheit) {
  return fahrenheit ? "-40.0 to 189.5 in steps of 0.9" : "-40.0 to 87.5 in steps of 0.5";
}

bool ParseLoggerTemperature(std::string_view text, bool fahrenheit, uint8_t& raw, double& value) {
  if (text.size() != kTextWidth) return false;
  const std::string digits(text);
  char* end = nullptr;
  const double shown = std::strtod(digits.c_str(), &end);
  if (end != digits.c_str() + digits.size() || !std::isfinite(shown)) return false;
  // The byte whose text it can only be, give or take one for the rounding to one decimal; the
  // text itself must then be that byte's to the character.
  const double celsius = fahrenheit ? (shown - 32) * 5 / 9 : shown;
  const double nearest = std::round((std::clamp(celsius, -41.0, 88.5) + 40) * 2);
  const PrintedTemperatures& table = TableOf(fahrenheit);
  for (const double candidate : {nearest - 1, nearest, nearest + 1}) {
    if (candidate < 0 || candidate >= LOGGER_TEMPERATURE_STEPS) continue;
    const auto at = static_cast<std::size_t>(candidate);
    if (text != table.texts[at].data()) continue;
    raw = static_cast<uint8_t>(at);
    value = table.values[at];
    return true;
  }
  return false;
}
