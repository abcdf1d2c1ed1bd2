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
#include "sim/logger/logger.h"
#include "tests/fuzz/bench_reports.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool WriteSeed(const std::string& dir, const std::string& name, const Bytes& bytes) {
  mkdir(dir.c_str(), 0755);
  const std::string path = dir + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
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
    const Bytes bytes(stream, stream + std::strlen(stream));
    if (!WriteSeed(root + "/fuzz_ask_number", "keys" + std::to_string(n++), bytes)) return false;
  }
  return true;
}

// Bus traffic as the logger fuzz target reads it: pairs of an op (0 reset, 1-5 touch the
// byte, 6 read slots, 7 let time pass) and its argument.
struct Traffic {
  Bytes bytes;
  void Reset() { bytes.insert(bytes.end(), {0, 0}); }
  void Send(std::initializer_list<uint8_t> sent) {
    for (uint8_t b : sent)
      bytes.insert(bytes.end(), {1, b});
  }
  void ReadSlots(uint8_t count) { bytes.insert(bytes.end(), {6, count}); }
  void Pass(uint8_t units) { bytes.insert(bytes.end(), {7, units}); }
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
  return WriteSeed(root + "/fuzz_logger_bus", "download", download.bytes) &&
         WriteSeed(root + "/fuzz_logger_bus", "mission", mission.bytes);
}

bool BenchSeeds(const std::string& root) {
  static sim::BenchState state;
  static char text[sim::BENCH_TEXT_MAX];
  sim::BenchInit(state, 1797600000, 1797600000);
  size_t length = sim::FormatBenchText(state, text, sizeof text);
  if (length == 0 || !WriteSeed(root + "/fuzz_bench_text", "fresh", Bytes(text, text + length)))
    return false;
  const uint8_t rate = 10;
  sim::LoggerStore(state.loggers[0], sim::REGISTER_PAGE + sim::REG_SAMPLE_RATE, &rate, 1);
  sim::LoggerAdvance(state.loggers[0], 3 * 86400);
  sim::LoggerSetCrcFault(state.loggers[0].faults, 130, 2);
  length = sim::FormatBenchText(state, text, sizeof text);
  return length != 0 && WriteSeed(root + "/fuzz_bench_text", "mission", Bytes(text, text + length));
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
      !ReportSeeds(root)) {
    std::fprintf(stderr, "make_seeds: could not write the seeds under %s\n", root.c_str());
    return 1;
  }
  return 0;
}
