// The logger's raw temperature byte (raw / 2 - 40 degrees Celsius) and the Fahrenheit display.
#include "mission/date_time.h"

float RawToTemperature(uint8_t raw, int16_t fahrenheit) {
  const float celsius = static_cast<float>(raw / 2.0 - 40.0);
  if (fahrenheit == 0) return celsius;
  return CelsiusToFahrenheit(celsius);
}

float CelsiusToFahrenheit(float celsius) {
  // Worked in double and rounded once to single precision.
  return static_cast<float>(static_cast<double>(celsius) * 9.0 / 5.0 + 32.0);
}
