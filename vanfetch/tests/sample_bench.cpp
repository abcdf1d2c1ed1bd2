// The sample bench and the report expected of it.
#include "vanfetch/tests/sample_bench.h"

#include <cstdio>
#include <vector>

#include "mission/sample_mission.h"

namespace {

// Keeps one static set of sample records that feeds both sides of the end-to-end tests.
// LoadSampleBench pokes its raw pages into the simulated logger through strandsim, while
// SampleStatusText and SampleReport decode and format the same records in this process to get the
// expected text. The two text functions set the global CurrentDeviceId and zero it again before
// they return.
struct SampleRecords {
  MissionStatus status;
  AlarmLog alarms;
  Histogram histogram;
  TemperatureLog log;
};

// Every call refills the same static object, so a reference from an earlier call sees the rebuilt
// records too.
SampleRecords& Sample() {
  static SampleRecords sample;
  BuildSampleMission(sample.status, sample.alarms, sample.histogram, sample.log);
  return sample;
}

// Two upper-case digits a byte, so 0x0A gives "0A"; `pair` has room for them and the final null.
std::string Hex(const uint8_t* bytes, int count) {
  std::string text;
  char pair[3];
  for (int i = 0; i < count; ++i) {
    std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
    text += pair;
  }
  return text;
}

}  // namespace

bool LoadSampleBench(const TestBench& bench, std::string& why) {
  SampleRecords& s = Sample();
  // Pages are 32 bytes apart: 0x220 / 32 is alarm page 17, 0x800 / 32 histogram page 64 and 0x1000
  // / 32 log page 128, the first pages named in the download's progress lines.
  const std::vector<std::vector<std::string>> commands = {
      {"load", "--force"},
      {"timing", "instant"},
      {"clock", "stop"},
      {"port", "1", "1"},
      {"serial", SAMPLE_SERIAL},
      {"poke", "0x200", Hex(s.status.registerPage, PAGE_SIZE)},
      {"poke", "0x220", Hex(s.alarms.alarmPages, ALARM_PAGES_SIZE)},
      {"poke", "0x800", Hex(s.histogram.histogramPages, HISTOGRAM_PAGES_SIZE)},
      {"poke", "0x1000", Hex(s.log.logPages, LOG_SAMPLES)},
  };
  for (const std::vector<std::string>& command : commands) {
    const ProgramRun run = bench.Sim(command);
    if (run.exitCode != 0) {
      why = "strandsim " + command[0] + ": " + run.err;
      return false;
    }
  }
  return true;
}

std::string SampleStatusText(int fahrenheit) {
  SampleRecords& s = Sample();
  for (int i = 0; i < DEVICE_ID_LENGTH; ++i)
    CurrentDeviceId[i] = SAMPLE_DEVICE_ID[i];
  DecodeStatus(s.status);
  // Cleared before formatting, so the sample identity can reach the text only through the decoded
  // status.
  for (uint16_t& entry : CurrentDeviceId)
    entry = 0;
  std::vector<char> text(1000);
  FormatMissionStatus(s.status, static_cast<int16_t>(fahrenheit), text.data(), text.size());
  return MaskPcTime(text.data());
}

std::string SampleReport(int fahrenheit, int debugDump) {
  SampleRecords& s = Sample();
  for (int i = 0; i < DEVICE_ID_LENGTH; ++i)
    CurrentDeviceId[i] = SAMPLE_DEVICE_ID[i];
  const int16_t unit = static_cast<int16_t>(fahrenheit);
  std::vector<char> text(57000);
  std::string report;
  // The status is decoded first because DecodeAlarms and DecodeLog take it as input.
  DecodeStatus(s.status);
  FormatMissionStatus(s.status, unit, text.data(), text.size());
  // The formatters share one buffer, so each text is appended before the next call overwrites it.
  report.append("\n").append(text.data()).append("\n");
  DecodeAlarms(s.alarms, s.status);
  FormatAlarms(s.alarms, text.data(), text.size());
  report += std::string(text.data()) + "\n";
  DecodeHistogram(s.histogram);
  FormatHistogram(s.histogram, unit, text.data(), text.size());
  report += std::string(text.data()) + "\n";
  DecodeLog(s.log, s.status);
  FormatLog(s.log, unit, text.data(), text.size());
  report += std::string(text.data()) + "\n";
  if (debugDump != 0) {
    FormatDebugDump(s.status, s.alarms, s.histogram, s.log, text.data(), text.size());
    report += std::string(text.data()) + "\n";
  }
  for (uint16_t& entry : CurrentDeviceId)
    entry = 0;
  return MaskPcTime(report);
}
