// The hexadecimal dump of all raw pages: register, alarm, histogram and the stored log bytes.
#include "mission/temperature_log.h"
#include "mission/text_buffer.h"

namespace {

// Each byte as "%02X ", with a line break after every 16th byte of the section.
void AppendBytes(TextBuffer& text, const uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    AppendText(text, "%02X ", bytes[i]);
    if ((i + 1) % 16 == 0) AppendText(text, "\n");
  }
}

}  // namespace

int FormatDebugDump(const MissionStatus& status, const AlarmLog& alarms, const Histogram& histogram,
                    const TemperatureLog& log, char* text, std::size_t textSize) {
  TextBuffer out = StartText(text, textSize);
  AppendText(out, "Debug Dump\n----------\nRegister Page:\n");
  AppendBytes(out, status.registerPage, PAGE_SIZE);
  AppendText(out, "Alarms:\n");
  AppendBytes(out, alarms.alarmPages, ALARM_PAGES_SIZE);
  AppendText(out, "Histogram:\n");
  AppendBytes(out, histogram.histogramPages, HISTOGRAM_PAGES_SIZE);
  AppendText(out, "Log:\n");
  // The stored bytes in storage order, as many as were decoded, never more than the ring.
  const int stored = log.sampleCount < LOG_SAMPLES ? log.sampleCount : LOG_SAMPLES;
  AppendBytes(out, log.logPages, stored);
  return TextLength(out);
}
