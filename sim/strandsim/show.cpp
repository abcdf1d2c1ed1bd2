// `strandsim show`: the bench in words (the tray, and the identity, clock, mission and
// temperature of the logger in the reader; timing, faults, slots, default port).
#include <cinttypes>
#include <cstdio>

#include "sim/bench/tray.h"
#include "sim/drivers/slots.h"
#include "sim/logger/civil_time.h"
#include "sim/logger/logger.h"
#include "sim/strandsim/cli.h"

namespace sim {

namespace {

// Half-degree steps up from -40: raw 0 is -40.0, raw 84 is 2.0 and raw 255, the largest a byte
// holds, is 87.5.
double RawCelsius(uint8_t raw) {
  return raw / 2.0 - 40.0;
}

// `label` and `tail` are printed as they stand and no line end is added, so the caller's `tail`
// must bring its own.
void PrintTime(const char* label, int64_t seconds, const char* tail) {
  const CivilTime time = SecondsToCivil(seconds);
  std::printf("%s%04d-%02d-%02d %02d:%02d:%02d%s", label, time.year, time.month, time.day,
              time.hour, time.minute, time.second, tail);
}

// Reads the register bytes straight from the logger's memory. Only the opening lines depend on the
// mission bit; counts, thresholds and alarm periods print either way, so what a stopped mission
// left behind still shows.
void ShowMission(const Logger& logger) {
  const uint8_t* regs = logger.memory + REGISTER_PAGE;
  const uint32_t samples = LoggerCounter(logger, REG_MISSION_SAMPLES);
  if (regs[REG_STATUS] & STATUS_MISSION) {
    // The start delay spans two registers, low byte first: 0x2C and 0x01 give 44 + 256 = 300
    // minutes.
    std::printf(
        "mission: in progress, a sample every %u minutes, start delay %u minutes, roll-over %s\n",
        regs[REG_SAMPLE_RATE], regs[REG_DELAY_LOW] | (regs[REG_DELAY_HIGH] << 8),
        (regs[REG_CONTROL] & CONTROL_ROLL_OVER) ? "on" : "off");
    if (samples == 0) {
      std::printf("next sample: the first, in %" PRIu32 " seconds\n", logger.nextSampleIn);
    } else {
      std::printf("next sample: in %" PRIu32 " seconds\n", logger.nextSampleIn);
    }
  } else {
    std::printf("mission: none in progress%s\n",
                (regs[REG_STATUS] & STATUS_CLEARED) ? " (memory cleared)" : "");
  }
  std::printf("samples: %" PRIu32 " in the mission, %" PRIu32 " on the device\n", samples,
              LoggerCounter(logger, REG_DEVICE_SAMPLES));
  std::printf("thresholds: low %u (%.1f C), high %u (%.1f C)\n", regs[REG_LOW_THRESHOLD],
              RawCelsius(regs[REG_LOW_THRESHOLD]), regs[REG_HIGH_THRESHOLD],
              RawCelsius(regs[REG_HIGH_THRESHOLD]));
  int low = 0;
  int high = 0;
  // Entries are four bytes long, the high side starting 48 bytes after the low one. The sides stay
  // apart only while ALARMS_PER_SIDE is at most 12 (4 * 12 = 48).
  for (int i = 0; i < ALARMS_PER_SIDE; ++i) {
    const uint8_t* lowEntry = logger.memory + ALARM_AREA + 4 * i;
    const uint8_t* highEntry = lowEntry + 48;
    // An entry counts as used when one of its first three bytes is non-zero; the fourth is not
    // looked at, so 00 00 00 05 adds nothing and 10 00 00 05 adds one.
    low += (lowEntry[0] | lowEntry[1] | lowEntry[2]) != 0;
    high += (highEntry[0] | highEntry[1] | highEntry[2]) != 0;
  }
  std::printf("alarm periods: %d low, %d high\n", low, high);
}

// Starts the next item of a list: a blank before the first, "; " between items.
void NextItem(bool& first) {
  std::printf("%s", first ? " " : "; ");
  first = false;
}

// The faults that are set, the bench's and those of the logger in the reader, parted by "; ",
// or "none".
void ShowFaults(const BenchState& state) {
  // With the reader empty, NONE stands in for the logger's faults, so the code below needs no null
  // test and the bench's own faults still print.
  static const LoggerFaults NONE{};
  const Logger* logger = ReaderLogger(state);
  const LoggerFaults& faults = logger != nullptr ? logger->faults : NONE;
  bool first = true;
  std::printf("faults:");
  if (state.shortCount) {
    NextItem(first);
    std::printf("short %" PRIu32, state.shortCount);
  }
  // A count of zero marks an entry not in use, whatever page it holds.
  for (const CrcFault& fault : faults.crc) {
    if (fault.count == 0) continue;
    NextItem(first);
    std::printf("crc page %u, %" PRIu32 " times", fault.page, fault.count);
  }
  if (faults.absent) {
    NextItem(first);
    std::printf("absent %" PRIu32, faults.absent);
  }
  // Kept in the bench state like the short count, so it shows without a logger too.
  if (state.readPageCount) {
    NextItem(first);
    std::printf("readpage error %u, %" PRIu32 " times", state.readPageCode, state.readPageCount);
  }
  const struct {
    const char* name;
    uint32_t count;
  } counted[] = {
      {"noclear", faults.noclear}, {"scratch", faults.scratch}, {"nocopy", faults.nocopy}};
  for (const auto& fault : counted) {
    if (fault.count == 0) continue;
    NextItem(first);
    std::printf("%s %" PRIu32, fault.name, fault.count);
  }
  // `first` is still true only if no item was printed, which gives "faults: none"; otherwise this
  // just ends the line.
  std::printf("%s\n", first ? " none" : "");
}

void ShowSlots(const BenchState& state) {
  // The index is an offset from FIRST_SLOT, printed in hex without a prefix, the form the `slot`
  // command takes.
  for (uint8_t i = 0; i < SLOT_COUNT; ++i) {
    const SlotSetting& slot = state.slots[i];
    std::printf("slot %02X: ", FIRST_SLOT + i);
    switch (slot.kind) {
      case SLOT_MAIN:
        std::printf("main driver \"%s\"\n", MAIN_DRIVER_ID);
        break;
      case SLOT_SUB:
        std::printf("sub-driver \"%s\"\n", SUB_DRIVER_ID);
        break;
      case SLOT_ID:
        std::printf("foreign ID \"%s\", nobody answering\n", slot.text);
        break;
      case SLOT_LENGTH:
        std::printf("ID block with length byte %u, nobody answering\n", slot.length);
        break;
      default:
        std::printf("empty\n");
    }
  }
}

// The logger in the reader: identity, clock, mission and temperature.
void ShowLogger(const Logger& logger) {
  char serial[SERIAL_TEXT_SIZE];
  FormatSerial(logger.identity, serial);
  // The family is identity byte 0, which the serial text shows as its last pair: 0102030405060721
  // has family 0x21.
  std::printf("identity: %s (family 0x%02X), %s\n", serial, logger.identity[0],
              logger.attached ? "attached" : "detached: no presence on the bus");
  PrintTime("clock: ", LoggerClock(logger), logger.clockRunning ? ", running\n" : ", stopped\n");
  ShowMission(logger);
  const TemperatureModel& model = logger.temperature;
  if (model.kind == TEMPERATURE_WAVE) {
    std::printf("temperature: wave, mean %g C, amplitude %g C, seed %" PRIu32 "\n", model.mean,
                model.amplitude, model.seed);
  } else {
    std::printf("temperature: constant %g C\n", model.mean);
  }
}

}  // namespace

// Both failure returns come before the first print, so a refusal leaves standard output empty and
// main reports `cli.error`.
bool CommandShow(Cli& cli, int count, char**) {
  if (count != 0) return Refuse(cli, "show takes no arguments");
  static BenchState state;
  if (!ReadBenchNow(cli, state)) return false;
  // Null when the reader is empty: only the logger's own section is then left out.
  const Logger* logger = ReaderLogger(state);
  std::printf("bench: %s\n", cli.dir);
  std::printf("tray: %u logger%s, %s\n", state.loggerCount, state.loggerCount == 1 ? "" : "s",
              logger != nullptr ? "this one in the reader:"
                                : "none in the reader (strandsim insert SERIAL puts one in)");
  if (logger != nullptr) ShowLogger(*logger);
  std::printf("timing: %s\n", state.timing == TIMING_INSTANT ? "instant" : "realtime");
  ShowFaults(state);
  ShowSlots(state);
  // A failing port hides the stored number and type.
  if (state.portFail) {
    std::printf("default port: none (the function fails)\n");
  } else {
    std::printf("default port: number %u, type %u\n", state.portNumber, state.portType);
  }
  return true;
}

}  // namespace sim
