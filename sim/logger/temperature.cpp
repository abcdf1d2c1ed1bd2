// The temperature models that give each sample its raw byte: a constant, and a daily wave with
// noise drawn from a seed and the sample's time, so that the same bench gives the same samples.
#include <cmath>

#include "sim/logger/logger.h"

namespace sim {

namespace {

constexpr double PI = 3.14159265358979323846;

uint64_t Mix(uint64_t value) {
  value += 0x9E3779B97F4A7C15ull;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  return value ^ (value >> 31);
}

// Noise in [-0.5, 0.5) degrees.
double Noise(uint32_t seed, int64_t localSeconds) {
  const uint64_t bits =
      Mix((static_cast<uint64_t>(seed) << 32) ^ static_cast<uint64_t>(localSeconds));
  return static_cast<double>(bits >> 11) / 9007199254740992.0 - 0.5;
}

double Celsius(const TemperatureModel& model, int64_t localSeconds) {
  if (model.kind != TEMPERATURE_WAVE) return model.mean;
  const int64_t inDay = ((localSeconds % 86400) + 86400) % 86400;
  const double phase = 2.0 * PI * static_cast<double>(inDay - 4 * 3600) / 86400.0;
  return model.mean - model.amplitude * std::cos(phase) + Noise(model.seed, localSeconds);
}

}  // namespace

uint8_t LoggerRawTemperature(const TemperatureModel& model, int64_t localSeconds) {
  const double raw = std::floor((Celsius(model, localSeconds) + 40.0) * 2.0 + 0.5);
  if (!(raw >= 0.0)) return 0;  // also catches NaN
  if (raw >= 255.0) return 255;
  return static_cast<uint8_t>(raw);
}

}  // namespace sim
