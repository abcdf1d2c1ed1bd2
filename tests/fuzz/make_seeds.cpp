// Writes the seed corpus of every fuzz target from the project's own fixture pages (the sample
// mission, a fresh logger, a cleared one), typical key streams and reports of missions the
// simulated logger ran, one directory a target.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "mission/sample_mission.h"
#include "sim/bench/text.h"
#include "sim/bench/tray.h"
#include "sim/logger/logger.h"
#include "tests/fuzz/bench_reports.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The result of mkdir is ignored because the directory is often there from an earlier seed; if it
// could not be made, fopen fails instead. Only one level is created, so the root must exist first.
bool WriteSeed(const std::string& dir, const std::string& name, const Bytes& bytes) {
  mkdir(dir.c_str(), 0755);
  const std::string path = dir + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first in the condition so that the file is closed even after a short write, and a
  // failure to flush the last bytes counts too.
  return std::fclose(file) == 0 && written;
}

void Append(Bytes& into, const void* bytes, size_t length) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  into.insert(into.end(), p, p + length);
}

struct Sample {
  MissionStatus status;
  AlarmLog alarms;
  Histogram histogram;
  TemperatureLog log;
};

// Follows the layout the register page target reads: the page, then one byte for each identity
// entry, the low byte of its 16 bits.
Bytes RegisterSeed(const uint8_t* page) {
  Bytes seed;
  Append(seed, page, PAGE_SIZE);
  for (uint16_t entry : SAMPLE_DEVICE_ID)
    seed.push_back(static_cast<uint8_t>(entry));
  return seed;
}

bool MissionSeeds(const std::string& root, const Sample& s) {
  uint8_t cleared[PAGE_SIZE] = {};
  cleared[REG_STATUS] = STATUS_MEMORY_CLEARED;
  const uint8_t fresh[PAGE_SIZE] = {};
  Bytes alarms;
  Append(alarms, s.alarms.alarmPages, ALARM_PAGES_SIZE);
  // These four bytes are copied as they lie in memory, so main must have set the start time by
  // now.
  Append(alarms, &s.status.missionStartTime, 4);
  alarms.push_back(s.status.registerPage[REG_SAMPLE_RATE]);
  Bytes histogram;
  Append(histogram, s.histogram.histogramPages, HISTOGRAM_PAGES_SIZE);
  Bytes log;
  Append(log, s.status.registerPage, PAGE_SIZE);
  Append(log, s.log.logPages, LOG_SAMPLES);
  return WriteSeed(root + "/fuzz_register_page", "sample", RegisterSeed(s.status.registerPage)) &&
         WriteSeed(root + "/fuzz_register_page", "cleared", RegisterSeed(cleared)) &&
         WriteSeed(root + "/fuzz_register_page", "fresh", RegisterSeed(fresh)) &&
         WriteSeed(root + "/fuzz_alarm_pages", "sample", alarms) &&
         WriteSeed(root + "/fuzz_histogram_pages", "sample", histogram) &&
         WriteSeed(root + "/fuzz_log_pages", "sample", log);
}

bool KeySeeds(const std::string& root) {
  const char* streams[] = {"0\r", "65535", "1\b\b25\r", "-40",   "-\b5\r",
                           "185", "\x1b",  "\x1b[A7\n", "1-2\r", "abc\r"};
  int n = 0;
  for (const char* stream : streams) {
    // strlen leaves out the closing NUL, so a stream such as "65535" ends with no Enter key after
    // it.
    const Bytes bytes(stream, stream + std::strlen(stream));
    if (!WriteSeed(root + "/fuzz_ask_number", "keys" + std::to_string(n++), bytes)) return false;
  }
  return true;
}

// Bus traffic as the logger fuzz target reads it: pairs of an op (0 reset, 1-5 touch the
// byte, 6 read slots, 7 let time pass, 8-15 arm a fault or change the temperature, the clock or
// the contact) and its argument.
struct Traffic {
  Bytes bytes;
  void Reset() { bytes.insert(bytes.end(), {0, 0}); }
  void Send(std::initializer_list<uint8_t> sent) {
    for (uint8_t b : sent)
      bytes.insert(bytes.end(), {1, b});
  }
  void ReadSlots(uint8_t count) { bytes.insert(bytes.end(), {6, count}); }
  void Pass(uint8_t units) { bytes.insert(bytes.end(), {7, units}); }
  void Arm(uint8_t op, uint8_t argument) { bytes.insert(bytes.end(), {op, argument}); }
  void Select() {
    Reset();
    Send({0x55, 0x21, 0x6B, 0x3A, 0x05, 0x00, 0x00, 0x00, 0x9E});
  }
};

bool BusSeeds(const std::string& root) {
  Traffic download;  // a running mission, then the log pages streamed and resumed
  download.bytes.push_back(0x07);
  download.Pass(200);
  download.Select();
  download.Send({0xA5, 0x00, 0x10});
  download.ReadSlots(34);
  download.ReadSlots(34);
  download.Select();
  download.Send({0xA5, 0x20, 0x10});
  download.ReadSlots(34);
  Traffic mission;  // clear enable, clear, then a rate written through the scratchpad
  mission.bytes.push_back(0x00);
  mission.Select();
  mission.Send({0x0F, 0x0E, 0x02, 0x40});
  mission.Select();
  mission.Send({0xAA});
  mission.ReadSlots(4);
  mission.Select();
  mission.Send({0x55, 0x0E, 0x02, 0x0E});
  mission.ReadSlots(10);
  mission.Select();
  mission.Send({0x3C});
  mission.Reset();
  mission.Send({0xCC, 0x0F, 0x0D, 0x02, 0x01});
  mission.Reset();
  mission.Send({0xCC, 0x55, 0x0D, 0x02, 0x0D});
  mission.ReadSlots(10);
  mission.Pass(255);
  mission.Pass(255);
  // The download again with faults striking: a wrong CRC on log pages 128 and 129, a reset
  // that finds nobody, a wave of temperatures crossing the thresholds, the clock stopped.
  Traffic faults;
  faults.bytes.push_back(0x07);
  faults.Arm(13, 0x2D);  // a wave around 5 degrees, 45 either way
  faults.Pass(255);
  faults.Pass(255);
  faults.Arm(8, 128);
  faults.Arm(8, 129);
  faults.Arm(9, 1);
  faults.Select();
  faults.Select();
  faults.Send({0xA5, 0x00, 0x10});
  faults.ReadSlots(34);
  faults.ReadSlots(34);
  faults.Arm(11, 1);
  faults.Select();
  faults.Send({0xAA});
  faults.ReadSlots(4);
  faults.Arm(14, 3);  // clock stopped, logger taken off the bus
  faults.Pass(200);
  faults.Select();
  faults.Arm(14, 3);
  faults.Arm(10, 1);
  faults.Arm(12, 1);
  faults.Select();
  faults.Send({0x55, 0x0E, 0x02, 0x0E});
  faults.ReadSlots(10);
  faults.Select();
  faults.Send({0x3C});
  faults.Pass(255);
  return WriteSeed(root + "/fuzz_logger_bus", "download", download.bytes) &&
         WriteSeed(root + "/fuzz_logger_bus", "mission", mission.bytes) &&
         WriteSeed(root + "/fuzz_logger_bus", "faults", faults.bytes);
}

// A bench as its text, one seed; the text of a whole bench, every logger's memory in it.
bool WriteBench(const std::string& root, const std::string& name, const sim::BenchState& state) {
  static char text[sim::BENCH_TEXT_MAX];
  const size_t length = sim::FormatBenchText(state, text, sizeof text);
  return length != 0 && WriteSeed(root + "/fuzz_bench_text", name, Bytes(text, text + length));
}

// Starts a mission on `logger`: thresholds as raw bytes, roll-over, then the rate that starts it.
void StartMission(sim::Logger& logger, uint8_t rate, bool rollOver, uint8_t low, uint8_t high) {
  const uint8_t control = rollOver ? sim::CONTROL_ROLL_OVER : 0;
  sim::LoggerStore(logger, sim::REGISTER_PAGE + sim::REG_CONTROL, &control, 1);
  sim::LoggerStore(logger, sim::REGISTER_PAGE + sim::REG_LOW_THRESHOLD, &low, 1);
  sim::LoggerStore(logger, sim::REGISTER_PAGE + sim::REG_HIGH_THRESHOLD, &high, 1);
  sim::LoggerStore(logger, sim::REGISTER_PAGE + sim::REG_SAMPLE_RATE, &rate, 1);
}

// A fresh bench; a running mission with a CRC fault; a wave crossing both thresholds of a
// rolled-over log; an instant bench whose logger's clock is stopped mid-mission; a mission
// waiting out its start delay; two loggers in the tray, the second in the reader.
bool BenchSeeds(const std::string& root) {
  static sim::BenchState state;
  constexpr int64_t NOW = 1797600000;
  sim::BenchInit(state, NOW, NOW);
  if (!WriteBench(root, "fresh", state)) return false;
  StartMission(state.loggers[0], 10, false, 70, 130);
  sim::LoggerAdvance(state.loggers[0], 3 * 86400);
  sim::LoggerSetCrcFault(state.loggers[0].faults, 130, 2);
  if (!WriteBench(root, "mission", state)) return false;

  sim::BenchInit(state, NOW, NOW);
  state.loggers[0].temperature = {sim::TEMPERATURE_WAVE, 5.0, 12.0, 77};
  StartMission(state.loggers[0], 1, true, 70, 110);  // 5 and 15 degrees
  sim::LoggerAdvance(state.loggers[0], 2 * 86400);
  if (!WriteBench(root, "wave-rolled-alarms", state)) return false;

  sim::BenchInit(state, NOW, NOW);
  state.timing = sim::TIMING_INSTANT;
  StartMission(state.loggers[0], 5, false, 0, 255);
  sim::LoggerAdvance(state.loggers[0], 4 * 3600);
  state.loggers[0].clockRunning = 0;
  state.loggers[0].faults.absent = 1;
  state.loggers[0].faults.noclear = 1;
  if (!WriteBench(root, "instant-stopped-clock", state)) return false;

  sim::BenchInit(state, NOW, NOW);
  const uint8_t delay[2] = {0x2C, 0x01};  // 300 minutes
  sim::LoggerStore(state.loggers[0], sim::REGISTER_PAGE + sim::REG_DELAY_LOW, delay, 2);
  StartMission(state.loggers[0], 15, false, 60, 140);
  sim::LoggerAdvance(state.loggers[0], 3600);
  if (!WriteBench(root, "start-delay", state)) return false;

  sim::BenchInit(state, NOW, NOW);
  StartMission(state.loggers[0], 30, false, 80, 120);
  sim::LoggerAdvance(state.loggers[0], 86400);
  uint8_t second[8];
  sim::TrayFreeIdentity(state, second);
  sim::Logger* other = sim::TrayAdd(state, second, NOW - 7200);
  if (other == nullptr) return false;
  other->temperature = {sim::TEMPERATURE_WAVE, 20.0, 30.0, 5};
  StartMission(*other, 2, true, 60, 140);
  sim::LoggerAdvance(*other, 86400);
  sim::TrayInsert(state, 1);
  return WriteBench(root, "tray-two-loggers", state);
}

bool WriteTexts(const std::string& dir, const char* prefix,
                std::initializer_list<std::string> texts) {
  int n = 0;
  for (const std::string& text : texts) {
    if (!WriteSeed(dir, prefix + std::to_string(n++), Bytes(text.begin(), text.end())))
      return false;
  }
  return true;
}

// The desk's readers: profiles as the manual shows them, patterns behind the six bytes that
// choose the placeholders' values, archives named as folders and as URIs (three of them with a
// secret that the shown form keeps), and requests to each of the web view's addresses.
bool DeskSeeds(const std::string& root) {
  const std::string choice("\x00\x01\x02\x03\x04\x05", 6);
  const std::string http = " HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n";
  const std::string token = "Authorization: Bearer fuzz-token-0123456789\r\n";
  return WriteTexts(root + "/fuzz_mission_profile", "profile",
                    {"# the desk's usual mission\nunit = C\nstart-delay = 0\nsample-rate = 10\n"
                     "roll-over = yes\nhigh = 25\nlow = 5\n",
                     "low=-40\r\nhigh=185\r\nunit=F\r\nroll-over=no\r\nsample-rate=255\r\n"
                     "start-delay=65535",
                     "start-delay = 1\nsample-rate = 0\n", "unit = K\nhigh = 8.5\n"}) &&
         WriteTexts(
             root + "/fuzz_name_pattern", "pattern",
             {choice + "{serial}/{serial}_{start}_{downloaded}",
              choice + "by-day/{downloaded}/{first}-{last}_{samples}",
              choice + "caf\xC3\xA9/.hidden/{serial}", choice + std::string(190, 'a') + "{start}",
              choice + "\x80/{serial}", choice + "a/../{colour}"}) &&
         WriteTexts(
             root + "/fuzz_archive_location", "archive",
             {"/home/desk/archive", "archive", "./returns 2024",
              "postgresql://desk:hunter2-secret@db.example:5432/desk?sslmode=require",
              "postgres://desk@db.example/desk?password=other%2Dsecret&connect_timeout=5",
              "postgresql://desk:p%40ss@[::1]/desk?application_name=vandesk",
              "postgresql://desk@db.example/desk?sslpassword=keyphrase-42",
              "dbname=desk password=hunter2-secret host=db.example",
              "postgres://desk@db.example/desk?password=other%2Ddesk@db.example/desk?pas"}) &&
         WriteTexts(
             root + "/fuzz_web_routes", "request",
             {"GET /missions" + http + "\r\n",
              "GET /missions?serial=27000000A1B2C301&since=2024-01-01&until=2024-12-31"
              "&excursions=1&before=7" +
                  http + "\r\n",
              "GET /missions/1" + http + "\r\n", "HEAD /missions/1/chart.svg" + http + "\r\n",
              "GET /missions/2/report.txt" + http + "\r\n",
              "GET /missions/7/report.pdf" + http + token + "\r\n",
              "GET /loggers/27000000D4E5F602" + http + token + "\r\n",
              "GET /missions/1/..%2f..%2f..%2fetc%2fpasswd" + http + "\r\n",
              "GET /login?code=0123" + http + "\r\n", "GET /style.css" + http + "\r\n",
              "POST /missions" + http + "Content-Length: 4\r\n\r\nabcd",
              "GET /missions HTTP/1.1\r\nHost: evil.example\r\nCookie: vandesk_session=x\r\n\r\n"});
}

bool ReportSeeds(const std::string& root) {
  for (const BenchReport& report : MakeBenchReports()) {
    if (!WriteSeed(root + "/fuzz_report_reader", report.name,
                   Bytes(report.text.begin(), report.text.end()))) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIR\n");
    return 1;
  }
  const std::string root = argv[1];
  mkdir(root.c_str(), 0755);
  static Sample sample;
  BuildSampleMission(sample.status, sample.alarms, sample.histogram, sample.log);
  sample.status.missionStartTime = 984562200;  // 03/14/2001 09:30, as the sample's stamp says
  if (!MissionSeeds(root, sample) || !KeySeeds(root) || !BusSeeds(root) || !BenchSeeds(root) ||
      !ReportSeeds(root) || !DeskSeeds(root)) {
    std::fprintf(stderr, "make_seeds: could not write the seeds under %s\n", root.c_str());
    return 1;
  }
  return 0;
}
