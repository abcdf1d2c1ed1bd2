// Runs missions on the simulated logger and formats what its pages hold into reports.
#include "tests/fuzz/bench_reports.h"

#include <cstring>
#include <ctime>

#include "mission/alarm_log.h"
#include "mission/device_id.h"
#include "mission/histogram.h"
#include "mission/mission_status.h"
#include "mission/pc_clock.h"
#include "mission/temperature_log.h"
#include "sim/logger/logger.h"

namespace {

// Must agree with the identity printed in ConsoleCapture, which shows these bytes from last to
// first: 9E000000053A6B21.
constexpr uint8_t kIdentity[8] = {0x21, 0x6B, 0x3A, 0x05, 0x00, 0x00, 0x00, 0x9E};
constexpr std::size_t kBlockSize = 57000;  // vanfetch's report buffer
constexpr int64_t kMinute = 60;
constexpr int64_t kDay = 86400;

// The raw byte of a temperature in degrees Celsius, as the logger stores its thresholds.
constexpr uint8_t Raw(double celsius) {
  // Half-degree steps counted from -40: 2 gives 84, 8 gives 96, and the ends -40 and 87.5 give 0
  // and 255. Anything outside that range does not fit the byte, and a finer fraction is cut off.
  return static_cast<uint8_t>((celsius + 40) * 2);
}

struct BenchMission {
  const char* name;
  // A flag for the formatters, 1 for Fahrenheit and 0 for Celsius; the thresholds and the
  // temperature model stay in Celsius either way.
  int16_t fahrenheit;
  bool debugDump;
  bool console;
  uint8_t sampleRate;  // 0: no mission is started
  bool rollOver;
  uint16_t startDelay;  // minutes
  double lowThreshold;  // degrees Celsius
  double highThreshold;
  sim::TemperatureModel temperature;
  int64_t lived;  // seconds the logger lives after the start
};

// 2026-03-02 08:00:00, local time as the logger keeps it.
int64_t StartSeconds() {
  // The fields count from 1900 and from month 0, so month 2 is March. timegm applies no time zone,
  // which keeps the reports the same on any host.
  std::tm start{};
  start.tm_year = 2026 - 1900;
  start.tm_mon = 2;
  start.tm_mday = 2;
  start.tm_hour = 8;
  return static_cast<int64_t>(timegm(&start));
}

// The clock source is a plain function that takes no argument, so the time it should give is
// handed over here.
int64_t pcSeconds = 0;

std::time_t FixedPcClock() {
  return static_cast<std::time_t>(pcSeconds);
}

// Puts the logger through one mission by writing its registers. The sample rate goes last because
// storing it starts the mission, which must find the thresholds, roll-over bit and delay already
// in place.
void RunMission(const BenchMission& mission, sim::Logger& logger) {
  sim::LoggerInit(logger, kIdentity, StartSeconds());
  logger.temperature = mission.temperature;
  // One store fills two neighbouring registers, so the low threshold has to come first.
  const uint8_t thresholds[2] = {Raw(mission.lowThreshold), Raw(mission.highThreshold)};
  sim::LoggerStore(logger, sim::REGISTER_PAGE + sim::REG_LOW_THRESHOLD, thresholds, 2);
  const uint8_t control = mission.rollOver ? sim::CONTROL_ROLL_OVER : 0;
  sim::LoggerStore(logger, sim::REGISTER_PAGE + sim::REG_CONTROL, &control, 1);
  // Low byte first: a delay of 30 minutes is stored as 0x1E, 0x00.
  const uint8_t delay[2] = {static_cast<uint8_t>(mission.startDelay & 0xFF),
                            static_cast<uint8_t>(mission.startDelay >> 8)};
  sim::LoggerStore(logger, sim::REGISTER_PAGE + sim::REG_DELAY_LOW, delay, 2);
  if (mission.sampleRate != 0) {
    sim::LoggerStore(logger, sim::REGISTER_PAGE + sim::REG_SAMPLE_RATE, &mission.sampleRate, 1);
  }
  sim::LoggerAdvance(logger, mission.lived);
}

struct MissionRecords {
  MissionStatus status;
  AlarmLog alarms;
  Histogram histogram;
  TemperatureLog log;
};

void CopyPages(const sim::Logger& logger, MissionRecords& records) {
  // The caller reuses one record set for all missions, so decoded fields of the previous one are
  // cleared before the raw pages go in.
  records = MissionRecords{};
  std::memcpy(records.status.registerPage, logger.memory + sim::REGISTER_PAGE, PAGE_SIZE);
  std::memcpy(records.alarms.alarmPages, logger.memory + sim::ALARM_AREA, ALARM_PAGES_SIZE);
  std::memcpy(records.histogram.histogramPages, logger.memory + sim::HISTOGRAM_AREA,
              HISTOGRAM_PAGES_SIZE);
  // The sample count serves as the byte count, since a sample takes one byte.
  std::memcpy(records.log.logPages, logger.memory + sim::LOG_AREA, LOG_SAMPLES);
  for (int i = 0; i < DEVICE_ID_LENGTH; ++i)
    CurrentDeviceId[i] = kIdentity[i];
}

// The report's blocks, each followed by the empty line the report writer adds.
std::string FormatReport(MissionRecords& records, int16_t fahrenheit, bool debugDump) {
  std::string block(kBlockSize, '\0');
  // Copies only up to the first NUL, so the tail of a longer block formatted earlier into the same
  // buffer stays out of the report.
  const auto text = [&block] { return std::string(block.c_str()) + "\n"; };
  // The status is decoded first because the alarm and log decoders take it as input; the debug
  // dump needs all four records and so comes last.
  DecodeStatus(records.status);
  FormatMissionStatus(records.status, fahrenheit, block.data(), block.size());
  std::string report = "\n" + text();
  DecodeAlarms(records.alarms, records.status);
  FormatAlarms(records.alarms, block.data(), block.size());
  report += text();
  DecodeHistogram(records.histogram);
  FormatHistogram(records.histogram, fahrenheit, block.data(), block.size());
  report += text();
  DecodeLog(records.log, records.status);
  FormatLog(records.log, fahrenheit, block.data(), block.size());
  report += text();
  if (debugDump) {
    FormatDebugDump(records.status, records.alarms, records.histogram, records.log, block.data(),
                    block.size());
    report += text();
  }
  return report;
}

// What vanfetch prints to the console before and after the report it writes there.
std::string ConsoleCapture(const std::string& report) {
  static constexpr const char* kSteps[][2] = {
      {"Aquire a session", "Session aquired"},
      {"Verify Strand", "Strand setup is success"},
      {"Search for Vantor", "Vantor found: 9E000000053A6B21"},
      {"Read the mission status", "Status page read from Vantor"},
      {"Setup to read alarm pages", "Ready to read alarm pages 17 to 19"},
      {"Read the alarm pages", "Pages read from Vantor"},
      {"Setup to read histogram pages", "Ready to read histogram pages 64 to 67"},
      {"Read the histogram pages", "Pages read from Vantor"},
      {"Setup to read log pages", "Ready to read log pages 128 to 191"},
      {"Read the log pages", "Pages read from Vantor"},
      {"Release the session", "Strand Net released"},
      {"Finished", "Operation complete"}};
  std::string text =
      "\nvanfetch Version 1.03\nVantor logger tools\nCopyright (C) 2026\n\n"
      "Port number: 1    Port type: 1\nMain driver version: ZARNF bench main driver 3.20\n"
      "Sub-driver version, Type1: VYRF01 bench serial driver 3.20\n\n\n";
  for (const auto& step : kSteps)
    text += std::string(step[0]) + " --> " + step[1] + "\n";
  return text + "End script normally\n" + report + "End program normally\n";
}

}  // namespace

std::vector<BenchReport> MakeBenchReports() {
  using sim::TEMPERATURE_CONSTANT;
  using sim::TEMPERATURE_WAVE;
  // Rates are in minutes. Three days at 10 give 432 samples; two days at 1 give 2880, more than
  // the 2048 the log holds, so it rolls over; 14 days at 10 give 2016, just short of full. The
  // empty log comes from living 10 minutes of a 30-minute delay.
  static const BenchMission kMissions[] = {
      {"celsius", 0, false, false, 10, false, 0, 2, 8, {TEMPERATURE_WAVE, 5, 6, 7}, 3 * kDay},
      {"fahrenheit-dump",
       1,
       true,
       false,
       10,
       false,
       0,
       2,
       8,
       {TEMPERATURE_WAVE, 5, 6, 7},
       3 * kDay},
      {"rolled-over-dump",
       0,
       true,
       false,
       1,
       true,
       0,
       -5,
       25,
       {TEMPERATURE_WAVE, 10, 20, 3},
       2 * kDay},
      {"empty-log-fahrenheit",
       1,
       false,
       false,
       15,
       false,
       30,
       0,
       30,
       {TEMPERATURE_CONSTANT, 4, 0, 0},
       10 * kMinute},
      {"no-mission",
       0,
       false,
       false,
       0,
       false,
       0,
       -40,
       87.5,
       {TEMPERATURE_CONSTANT, 21.5, 0, 0},
       kDay},
      {"alarms-12-a-side-fahrenheit-dump",
       1,
       true,
       false,
       10,
       false,
       0,
       10,
       30,
       {TEMPERATURE_WAVE, 20, 15, 11},
       14 * kDay},
      {"console-capture", 0, false, true, 5, false, 0, 3, 6, {TEMPERATURE_WAVE, 4.5, 3, 5}, kDay},
  };
  // Shared by all missions and by every call, as is pcSeconds, so two calls must not run at the
  // same time.
  static sim::Logger logger;
  static MissionRecords records;
  std::vector<BenchReport> reports;
  for (const BenchMission& mission : kMissions) {
    RunMission(mission, logger);
    // Set after the mission has run, as it follows the logger's final clock: the PC reads three
    // seconds ahead of it in each report.
    pcSeconds = sim::LoggerClock(logger) + 3;
    SetPcClockSource(FixedPcClock);
    CopyPages(logger, records);
    std::string text = FormatReport(records, mission.fahrenheit, mission.debugDump);
    if (mission.console) text = ConsoleCapture(text);
    reports.push_back({mission.name, text});
  }
  // The clock source outlives this call, so FixedPcClock is taken out once the last report is
  // formatted.
  SetPcClockSource(nullptr);
  return reports;
}
