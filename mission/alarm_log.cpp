// Decoding the alarm pages into low and high alarm periods, and the "Temperature Alarms" block.
#include "mission/alarm_log.h"

#include "mission/date_time.h"
#include "mission/text_buffer.h"

namespace {

constexpr int ALARM_ENTRY_SIZE = 4;
constexpr int HIGH_HALF_OFFSET = ALARM_PERIODS * ALARM_ENTRY_SIZE;

// Decodes one half of the alarm pages; an entry whose sample number is 0 ends the half.
int16_t DecodeHalf(const uint8_t* entries, uint32_t startTime, uint32_t interval, uint32_t* begin,
                   uint32_t* end) {
  int16_t count = 0;
  for (int i = 0; i < ALARM_PERIODS; ++i) {
    const uint8_t* entry = entries + i * ALARM_ENTRY_SIZE;
    const uint32_t stamp = static_cast<uint32_t>(entry[0]) |
                           (static_cast<uint32_t>(entry[1]) << 8) |
                           (static_cast<uint32_t>(entry[2]) << 16);
    if (stamp == 0) break;
    const uint32_t duration = entry[3];
    // The first sample of the mission is number 1; a period ends at its last sample's time.
    begin[count] = startTime + (stamp - 1) * interval;
    end[count] = begin[count] + (duration - 1) * interval;
    ++count;
  }
  return count;
}

void AppendPeriods(TextBuffer& text, const char* kind, int count, const uint32_t* begin,
                   const uint32_t* end) {
  // A count outside 0-12 (a record not filled by DecodeAlarms) never reads past the arrays.
  if (count > ALARM_PERIODS) count = ALARM_PERIODS;
  for (int i = 0; i < count; ++i) {
    DateTime from{};
    DateTime to{};
    SecondsToDate(from, begin[i]);
    SecondsToDate(to, end[i]);
    AppendText(text, "%s", kind);
    AppendText(text, " %02d/%02d/%04d  %02d:%02d  to  ", from.month, from.day, from.year,
               from.hours, from.minutes);
    AppendText(text, " %02d/%02d/%04d  %02d:%02d\n", to.month, to.day, to.year, to.hours,
               to.minutes);
  }
}

}  // namespace

void DecodeAlarms(AlarmLog& alarms, const MissionStatus& status) {
  const uint32_t interval = status.sampleRate * 60u;
  alarms.lowCount = DecodeHalf(alarms.alarmPages, status.missionStartTime, interval,
                               alarms.lowBegin, alarms.lowEnd);
  alarms.highCount = DecodeHalf(alarms.alarmPages + HIGH_HALF_OFFSET, status.missionStartTime,
                                interval, alarms.highBegin, alarms.highEnd);
}

int FormatAlarms(const AlarmLog& alarms, char* text, std::size_t textSize) {
  TextBuffer out = StartText(text, textSize);
  AppendText(out,
             "Temperature Alarms\n------------------\nFormat: [(HIGH/LOW), Time/Date Range]\n");
  // All low periods first, although the header names HIGH first.
  AppendPeriods(out, "LOW  , ", alarms.lowCount, alarms.lowBegin, alarms.lowEnd);
  AppendPeriods(out, "HIGH , ", alarms.highCount, alarms.highBegin, alarms.highEnd);
  return TextLength(out);
}
