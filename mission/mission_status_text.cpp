// The "Mission State" block of both tools' printouts, written from the decoded mission record.
#include <ctime>

#include "mission/date_time.h"
#include "mission/mission_status.h"
#include "mission/pc_clock.h"
#include "mission/text_buffer.h"

namespace {

// The newline is part of the returned word, so the "%s" formats that print it end their own lines.
const char* YesNo(uint8_t flag) {
  return flag != 0 ? "yes\n" : "no\n";
}

// The label is passed through "%s", so a caller supplies its own trailing space. A time past the
// range of SecondsToDate prints as 01/01/1970.
void AppendDateTime(TextBuffer& text, const char* label, uint32_t time) {
  DateTime date{};
  SecondsToDate(date, time);
  AppendText(text, "%s%02d/%02d/%04d  %02d:%02d:%02d\n", label, date.month, date.day, date.year,
             date.hours, date.minutes, date.seconds);
}

void AppendStartTime(TextBuffer& text, const MissionStatus& status) {
  // The delay is tested first, so a nonzero delay prints "na" even when missionStartTime holds a
  // decoded time.
  if (status.startDelay != 0) {
    AppendText(text, "Mission Start time: na\n");
  } else if (status.missionStartTime == 0) {
    // Zero is what DecodeMissionStart returns when the stamp has no month or day.
    AppendText(text, "Mission Start time: not started yet\n");
  } else {
    AppendDateTime(text, "Mission Start time: ", status.missionStartTime);
  }
}

// The PC's local time read now, at formatting, not when the page was decoded.
void AppendPcTime(TextBuffer& text) {
  // tm_mon counts from 0 and tm_year from 1900, hence the offsets in the arguments.
  const std::tm now = PcLocalTime(PcClockNow());
  AppendText(text, "Current PC Time: %02d/%02d/%04d  %02d:%02d:%02d\n", now.tm_mon + 1, now.tm_mday,
             now.tm_year + 1900, now.tm_hour, now.tm_min, now.tm_sec);
}

}  // namespace

int FormatMissionStatus(const MissionStatus& status, int16_t fahrenheit, char* text,
                        std::size_t textSize) {
  TextBuffer out = StartText(text, textSize);
  AppendText(out, "Mission State\n-------------\n");
  AppendText(out, "Serial Number of VX7140: ");
  // Each entry holds one byte of the identity: two digits each, family code last.
  for (int i = DEVICE_ID_LENGTH - 1; i >= 0; --i) {
    // Entries are 16 bits wide, and the mask holds each to two digits. The sample identity 21 2C
    // 1B 0A 00 00 00 5E prints as 5E0000000A1B2C21.
    AppendText(out, "%02X", static_cast<unsigned>(status.id[i] & 0xFF));
  }
  // The leading newline ends the serial number line, which the loop leaves open.
  AppendText(out,
             status.missionInProgress != 0 ? "\nMission is in progress\n" : "\nMission is ended\n");
  AppendText(out, "Sample rate: %u minute(s)\n", static_cast<unsigned>(status.sampleRate));
  AppendText(out, "Roll-Over Enabled: %s", YesNo(status.rollOverEnabled));
  AppendText(out, "Roll-Over Occurred: %s", YesNo(status.rollOverOccurred));
  AppendStartTime(out, status);
  AppendText(out, "Mission Start delay: %u minute(s)\n", static_cast<unsigned>(status.startDelay));
  AppendText(out, "Mission Samples: %u\n", static_cast<unsigned>(status.missionSamples));
  AppendText(out, "Device total samples: %u\n", static_cast<unsigned>(status.deviceSamples));
  AppendText(out, "Temperature displayed in: %s",
             fahrenheit != 0 ? "(Fahrenheit)\n" : "(Celsius)\n");
  // Thresholds stay raw in the record and are converted only here: raw 0x8C is 140, so 140 / 2 -
  // 40 gives 30.0 Celsius, or 86.0 Fahrenheit.
  AppendText(out, "High Threshold: %6.1f\n",
             static_cast<double>(RawToTemperature(status.highThreshold, fahrenheit)));
  AppendText(out, "Low Threshold: %6.1f\n",
             static_cast<double>(RawToTemperature(status.lowThreshold, fahrenheit)));
  AppendDateTime(out, "Current Real-Time Clock from VX7140: ", status.deviceClock);
  AppendPcTime(out);
  return TextLength(out);
}
