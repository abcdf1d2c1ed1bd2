// The strandsim commands of the tray: `logger add` and `logger list`, and `insert` and `remove`,
// which put a logger of the tray in the reader, on the bus, and take it out.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "sim/bench/pc_clock.h"
#include "sim/bench/tray.h"
#include "sim/strandsim/cli.h"
#include "sim/strandsim/demo_missions.h"

namespace sim {

namespace {

struct NewLogger {
  bool serialGiven;
  uint8_t identity[8];
  const char* demo;  // nullptr: a fresh logger, never started
};

bool ApplyAdd(Cli& cli, BenchState& state, void* context) {
  NewLogger& added = *static_cast<NewLogger*>(context);
  char serial[SERIAL_TEXT_SIZE];
  if (!added.serialGiven) TrayFreeIdentity(state, added.identity);
  FormatSerial(added.identity, serial);
  if (TrayFind(state, added.identity) != TRAY_NOT_FOUND) {
    return Refuse(cli, "a logger %s is in the tray already", serial);
  }
  Logger* logger = TrayAdd(state, added.identity, PcLocalSeconds(state.anchor));
  if (logger == nullptr) return Refuse(cli, "the tray is full (%u loggers)", TRAY_MAX);
  if (added.demo != nullptr) MakeDemoLogger(*logger, added.demo, PcLocalSeconds(state.anchor));
  return true;
}

bool RefuseAddUsage(Cli& cli) {
  return Refuse(cli, "logger add [--serial HEX16] [--demo KIND], KIND %s", DEMO_KINDS);
}

// `logger add [--serial HEX16] [--demo KIND]`: the new logger's serial on standard output.
bool CommandLoggerAdd(Cli& cli, int count, char** words) {
  NewLogger added{};
  for (int i = 0; i < count; i += 2) {
    const char* value = i + 1 < count ? words[i + 1] : nullptr;
    if (std::strcmp(words[i], "--serial") == 0 && !added.serialGiven && value != nullptr) {
      if (!ReadSerialArgument(value, added.identity)) {
        return Refuse(cli, "logger add --serial %s, not \"%s\"", SERIAL_USAGE, value);
      }
      added.serialGiven = true;
    } else if (std::strcmp(words[i], "--demo") == 0 && added.demo == nullptr && value != nullptr) {
      if (!IsDemoKind(value)) {
        return Refuse(cli, "logger add --demo KIND: KIND is %s, not \"%s\"", DEMO_KINDS, value);
      }
      added.demo = value;
    } else {
      return RefuseAddUsage(cli);
    }
  }
  if (!ChangeBench(cli, ApplyAdd, &added)) return false;
  char serial[SERIAL_TEXT_SIZE];
  FormatSerial(added.identity, serial);
  std::printf("%s\n", serial);
  return true;
}

// Where a logger is: in the reader and on the bus, in the reader but detached, or in the tray.
const char* PlaceWord(const BenchState& state, uint8_t index) {
  if (index != state.reader) return "off-bus";
  return state.loggers[index].attached ? "on-bus" : "detached";
}

// The mission state as one word, and what is worth knowing of it after that word.
void PrintMissionState(const Logger& logger) {
  const uint8_t* regs = logger.memory + REGISTER_PAGE;
  const uint32_t samples = LoggerCounter(logger, REG_MISSION_SAMPLES);
  if (LoggerMissionRunning(logger) && samples == 0) {
    std::printf(" waiting first sample in %" PRIu32 " seconds\n", logger.nextSampleIn);
    return;
  }
  const char* state = "no-mission";
  if (LoggerMissionRunning(logger)) {
    state = "in-progress";
  } else if (samples > 0) {
    state = "ended";
  } else if (regs[REG_STATUS] & STATUS_CLEARED) {
    state = "cleared";
  } else if (LoggerCounter(logger, REG_DEVICE_SAMPLES) == 0) {
    state = "never-started";
  }
  std::printf(" %s", state);
  if (samples > 0) {
    const uint8_t rate = regs[REG_SAMPLE_RATE];
    std::printf(" %" PRIu32 " sample%s, one every %u minute%s", samples, samples == 1 ? "" : "s",
                rate, rate == 1 ? "" : "s");
  }
  std::printf("\n");
}

// `logger list`: one line a logger, in the order they were added.
bool CommandLoggerList(Cli& cli, int count) {
  if (count != 0) return Refuse(cli, "logger list takes no arguments");
  static BenchState state;
  if (!ReadBenchNow(cli, state)) return false;
  for (uint8_t i = 0; i < state.loggerCount; ++i) {
    char serial[SERIAL_TEXT_SIZE];
    FormatSerial(state.loggers[i].identity, serial);
    std::printf("%s %s", serial, PlaceWord(state, i));
    PrintMissionState(state.loggers[i]);
  }
  return true;
}

bool ApplyInsert(Cli& cli, BenchState& state, void* context) {
  const uint8_t* identity = static_cast<const uint8_t*>(context);
  const int index = TrayFind(state, identity);
  if (index == TRAY_NOT_FOUND) {
    char serial[SERIAL_TEXT_SIZE];
    FormatSerial(identity, serial);
    return Refuse(cli, "no logger %s in the tray (strandsim logger list)", serial);
  }
  TrayInsert(state, static_cast<uint8_t>(index));
  return true;
}

bool ApplyRemove(Cli& cli, BenchState& state, void*) {
  if (ReaderLogger(state) == nullptr) return RefuseEmptyReader(cli);
  TrayTakeOut(state);
  return true;
}

}  // namespace

bool CommandLogger(Cli& cli, int count, char** words) {
  if (count >= 1 && std::strcmp(words[0], "add") == 0) {
    return CommandLoggerAdd(cli, count - 1, words + 1);
  }
  if (count >= 1 && std::strcmp(words[0], "list") == 0) return CommandLoggerList(cli, count - 1);
  return Refuse(cli, "logger add [--serial HEX16] [--demo KIND] | logger list");
}

bool CommandInsert(Cli& cli, int count, char** words) {
  uint8_t identity[8];
  if (count != 1 || !ReadSerialArgument(words[0], identity)) {
    return Refuse(cli, "insert SERIAL, the serial as %s", SERIAL_USAGE);
  }
  return ChangeBench(cli, ApplyInsert, identity);
}

bool CommandRemove(Cli& cli, int count, char**) {
  if (count != 0) return Refuse(cli, "remove takes no arguments");
  return ChangeBench(cli, ApplyRemove, nullptr);
}

}  // namespace sim
