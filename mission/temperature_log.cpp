// Putting the log ring back in time order with the time of its oldest sample, and the
// "Log Data" block.
#include "mission/temperature_log.h"

#include "mission/date_time.h"
#include "mission/text_buffer.h"

namespace {

constexpr int16_t CELSIUS = 0;
constexpr uint32_t RING = LOG_SAMPLES;

}  // namespace

void DecodeLog(TemperatureLog& log, const MissionStatus& status) {
  const uint32_t interval = status.sampleRate * 60u;  // at most 15 300
  log.interval = static_cast<int16_t>(interval);
  if (status.rollOverOccurred != 0) {
    // The ring has wrapped: the oldest kept sample lies where the next one will be written.
    const uint32_t start = status.missionSamples % RING;
    log.sampleCount = LOG_SAMPLES;
    log.firstSampleTime = status.missionStartTime + (status.missionSamples - RING) * interval;
    for (uint32_t k = 0; k < RING; ++k) {
      log.temperatures[k] = RawToTemperature(log.logPages[(start + k) % RING], CELSIUS);
    }
    return;
  }
  // Without roll-over the logger keeps the first 2048 samples.
  const uint32_t count = status.missionSamples < RING ? status.missionSamples : RING;
  log.sampleCount = static_cast<int16_t>(count);
  log.firstSampleTime = status.missionStartTime;
  for (uint32_t k = 0; k < count; ++k) {
    log.temperatures[k] = RawToTemperature(log.logPages[k], CELSIUS);
  }
}

int FormatLog(const TemperatureLog& log, int16_t fahrenheit, char* text, std::size_t textSize) {
  TextBuffer out = StartText(text, textSize);
  AppendText(out, "Log Data\n--------\nFormat: [Time/Date , Temperature] %s",
             fahrenheit != 0 ? "(Fahrenheit)\n" : "(Celsius)\n");
  // A count above the ring (a record not filled by DecodeLog) never reads past it.
  const int count = log.sampleCount < LOG_SAMPLES ? log.sampleCount : LOG_SAMPLES;
  const uint32_t interval = static_cast<uint32_t>(log.interval);
  uint32_t t = log.firstSampleTime;
  for (int i = 0; i < count; ++i) {
    DateTime date{};
    SecondsToDate(date, t);
    const float celsius = log.temperatures[i];
    const float shown = fahrenheit != 0 ? CelsiusToFahrenheit(celsius) : celsius;
    AppendText(out, "%02d/%02d/%04d  %02d:%02d ,%6.1f\n", date.month, date.day, date.year,
               date.hours, date.minutes, static_cast<double>(shown));
    t += interval;
  }
  return TextLength(out);
}
