// The strandsim commands that create and remove the bench, and those that inspect and age the
// logger in its reader: load, unload, peek, poke, clock, advance, serial, attach, detach,
// timing, temperature.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/bench/pc_clock.h"
#include "sim/bench/tray.h"
#include "sim/logger/civil_time.h"
#include "sim/logger/logger.h"
#include "sim/strandsim/cli.h"
#include "sim/strandsim/demo_missions.h"

namespace sim {

namespace {

// The one line that says what `load` made: where, the logger's identity as the tools print it,
// and its mission.
void SayLoaded(const char* dir, const BenchState& state, bool replaced) {
  const Logger& logger = state.loggers[0];
  char serial[SERIAL_TEXT_SIZE];
  FormatSerial(logger.identity, serial);
  std::printf("%s bench in %s: logger %s", replaced ? "replaced the" : "made a", dir, serial);
  // The wording follows the logger's state, not the --demo option. For the demo of three days at
  // 10 minutes the count is 3 * 1440 / 10 + 1 = 433, as the first sample falls at the start
  // itself.
  if (LoggerMissionRunning(logger)) {
    std::printf(" with the demo mission (%u samples so far, one every %u minutes)\n",
                LoggerCounter(logger, REG_MISSION_SAMPLES),
                logger.memory[REGISTER_PAGE + REG_SAMPLE_RATE]);
  } else {
    std::printf(" with no mission\n");
  }
}

bool ParseClockText(const char* text, int64_t& seconds) {
  CivilTime time{};
  char tail = 0;
  // Six conversions mean a full date and time with nothing behind it; a further character would
  // fill `tail` and make the count seven.
  if (std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d%c", &time.year, &time.month, &time.day, &time.hour,
                  &time.minute, &time.second, &tail) != 6) {
    return false;
  }
  if (time.year < 1900 || time.year > 2099 || time.month < 1 || time.month > 12 || time.day < 1 ||
      time.day > 31 || time.hour > 23 || time.minute > 59 || time.second > 59) {
    return false;
  }
  seconds = CivilToSeconds(time);
  return SecondsToCivil(seconds).day == time.day;  // no 31st of a 30-day month
}

// `bytes` can hold the whole memory, so a poke may replace all of it at once. The address is a
// long because ReadNumberArgument delivers one.
struct Poke {
  long address;
  uint8_t bytes[LOGGER_MEMORY_SIZE];
  size_t length;
};

// Copies straight into memory instead of going through LoggerStore, by which a demo mission is
// started; this is why a poked sample rate starts nothing. There is no bounds check here:
// CommandPoke must have made sure that address + length stays within the memory.
bool ApplyPoke(Cli&, Logger& logger, void* context) {
  const Poke& poke = *static_cast<const Poke*>(context);
  std::memcpy(logger.memory + poke.address, poke.bytes, poke.length);
  return true;
}

// `seconds` counts only in mode 2; for run and stop it stays 0 and is not read.
struct ClockChange {
  int mode;  // 0 run, 1 stop, 2 set
  int64_t seconds;
};

// ChangeBench has already brought the bench up to the present, so a stop freezes the clock at the
// current time, not at the time of the last save.
bool ApplyClock(Cli&, Logger& logger, void* context) {
  const ClockChange& change = *static_cast<const ClockChange*>(context);
  if (change.mode == 0) logger.clockRunning = 1;
  if (change.mode == 1) logger.clockRunning = 0;
  if (change.mode == 2) LoggerSetClock(logger, change.seconds);
  return true;
}

// The duration comes on top of the PC time that ChangeBench has just let pass.
bool ApplyAdvance(Cli&, Logger& logger, void* context) {
  LoggerAdvance(logger, *static_cast<const int64_t*>(context));
  return true;
}

// A new identity for the logger in the reader; one that another logger of the tray has is
// refused, since the reader takes a logger by it.
bool ApplySerial(Cli& cli, BenchState& state, void* context) {
  const uint8_t* identity = static_cast<const uint8_t*>(context);
  Logger* logger = ReaderLogger(state);
  if (logger == nullptr) return RefuseEmptyReader(cli);
  const int holder = TrayFind(state, identity);
  // Finding the identity on this very logger is no conflict, so giving a logger the serial it
  // already has succeeds.
  if (holder != TRAY_NOT_FOUND && &state.loggers[holder] != logger) {
    char serial[SERIAL_TEXT_SIZE];
    FormatSerial(identity, serial);
    return Refuse(cli, "another logger of the tray has the serial %s", serial);
  }
  std::memcpy(logger->identity, identity, 8);
  return true;
}

bool ApplyAttached(Cli&, Logger& logger, void* context) {
  logger.attached = *static_cast<const uint8_t*>(context);
  return true;
}

bool ApplyTiming(Cli&, BenchState& state, void* context) {
  state.timing = *static_cast<const uint8_t*>(context);
  return true;
}

// Replaces the whole model, so no amplitude or seed of an earlier wave survives. Time up to now
// was lived under the old model before this runs.
bool ApplyTemperature(Cli&, Logger& logger, void* context) {
  logger.temperature = *static_cast<const TemperatureModel*>(context);
  return true;
}

// The range test also turns away the "nan" and "inf" that strtod accepts: comparisons with NaN are
// false, and infinity lies outside finite limits. `value` is overwritten even on failure.
bool ReadReal(const char* text, double low, double high, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && value >= low && value <= high;
}

}  // namespace

// Works without ChangeBench, which demands a bench that exists and can be read. Load never reads
// the old one, so --force can also replace a bench whose contents are damaged.
bool CommandLoad(Cli& cli, int count, char** words) {
  bool demo = false;
  bool force = false;
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(words[i], "--demo") == 0) {
      demo = true;
    } else if (std::strcmp(words[i], "--force") == 0) {
      force = true;
    } else {
      return Refuse(cli, "load takes --demo and --force, not \"%s\"", words[i]);
    }
  }
  // The lock is kept in the bench directory, so the directory has to be there first.
  if (!BenchMakeDirectory(cli.dir, cli.error, sizeof cli.error)) return false;
  const int lock = BenchLock(cli.dir, true, cli.error, sizeof cli.error);
  if (lock == BENCH_LOCK_FAILED) return false;
  bool done = false;
  // Asked under the lock, so that two loads at once cannot both find no bench. The answer is kept
  // for SayLoaded, since after the write a bench exists in either case.
  const bool exists = BenchExists(cli.dir);
  static BenchState state;
  if (exists && !force) {
    Refuse(cli, "a bench already exists in %s (load --force replaces it)", cli.dir);
  } else {
    // A single reading of the PC's clock serves the bench and the demo, so the mission ends
    // exactly at the bench's present.
    const int64_t now = PcNow();
    BenchInit(state, now, PcLocalSeconds(now));
    if (demo) MakeDemoLogger(state.loggers[0], DEMO_LOAD_KIND, PcLocalSeconds(now));
    done = BenchWrite(cli.dir, state, nullptr, cli.error, sizeof cli.error);
  }
  BenchUnlock(lock);
  if (done) SayLoaded(cli.dir, state, exists);
  return done;
}

// Removes the bench without reading it, so one that can no longer be read can still be unloaded.
bool CommandUnload(Cli& cli, int count, char**) {
  if (count != 0) return Refuse(cli, "unload takes no arguments");
  if (!BenchExists(cli.dir)) return Refuse(cli, "no bench in %s", cli.dir);
  const int lock = BenchLock(cli.dir, true, cli.error, sizeof cli.error);
  if (lock == BENCH_LOCK_FAILED) return false;
  const bool done = BenchRemove(cli.dir, cli.error, sizeof cli.error);
  BenchUnlock(lock);
  return done;
}

bool CommandPeek(Cli& cli, int count, char** words) {
  long address = 0;
  long length = 0;
  // Both numbers are bounded before they are added, so the sum cannot overflow. 0x17F0 with 16
  // bytes ends exactly at the end of memory; with 17 it is refused.
  if (count != 2 || !ReadNumberArgument(words[0], 0, LOGGER_MEMORY_SIZE - 1, address) ||
      !ReadNumberArgument(words[1], 1, LOGGER_MEMORY_SIZE, length) ||
      address + length > LOGGER_MEMORY_SIZE) {
    return Refuse(cli, "peek ADDR COUNT, within 0x0000-0x17FF");
  }
  static BenchState state;
  if (!ReadBenchNow(cli, state)) return false;
  const Logger* logger = ReaderLogger(state);
  if (logger == nullptr) return RefuseEmptyReader(cli);
  // Lines start at the given address, not at multiples of 16: peek 0x205 20 prints 16 bytes at
  // 0205 and 4 at 0215.
  for (long line = address; line < address + length; line += 16) {
    std::printf("%04lX:", static_cast<unsigned long>(line));
    for (long i = line; i < line + 16 && i < address + length; ++i) {
      std::printf(" %02X", logger->memory[i]);
    }
    std::printf("\n");
  }
  return true;
}

bool CommandPoke(Cli& cli, int count, char** words) {
  static Poke poke;
  if (count < 2 || !ReadNumberArgument(words[0], 0, LOGGER_MEMORY_SIZE - 1, poke.address) ||
      !ReadHexArgument(count - 1, words + 1, poke.bytes, sizeof poke.bytes, poke.length)) {
    return Refuse(cli, "poke ADDR HEX..., address 0x0000-0x17FF, bytes as hex pairs");
  }
  // ReadHexArgument limits only the number of bytes; where they end depends on the address too.
  // Two bytes at 0x17FF would end at 6145, one past the 6144 there are.
  if (poke.address + static_cast<long>(poke.length) > LOGGER_MEMORY_SIZE) {
    return Refuse(cli, "poke past the end of the logger's memory (0x17FF)");
  }
  return ChangeLogger(cli, ApplyPoke, &poke);
}

bool CommandClock(Cli& cli, int count, char** words) {
  ClockChange change{};
  if (count == 1 && std::strcmp(words[0], "run") == 0) {
    change.mode = 0;
  } else if (count == 1 && std::strcmp(words[0], "stop") == 0) {
    change.mode = 1;
  } else if (count >= 2 && std::strcmp(words[0], "set") == 0) {
    char text[64] = "";
    // The date and time may come as one word or as two.
    std::snprintf(text, sizeof text, "%s%s%s", words[1], count > 2 ? " " : "",
                  count > 2 ? words[2] : "");
    // More than three words are refused here, as `text` takes in only the first two after "set".
    if (count > 3 || !ParseClockText(text, change.seconds)) {
      return Refuse(cli, "clock set 'YYYY-MM-DD HH:MM:SS', a real date from 1900 to 2099");
    }
    change.mode = 2;
  } else {
    return Refuse(cli, "clock run | stop | set 'YYYY-MM-DD HH:MM:SS'");
  }
  return ChangeLogger(cli, ApplyClock, &change);
}

bool CommandAdvance(Cli& cli, int count, char** words) {
  int64_t seconds = 0;
  if (count != 1 || !ReadDurationArgument(words[0], seconds)) {
    return Refuse(cli, "advance DURATION, e.g. 30s, 90m, 12h, 3d (at most 100 years)");
  }
  return ChangeLogger(cli, ApplyAdvance, &seconds);
}

bool CommandSerial(Cli& cli, int count, char** words) {
  uint8_t identity[8];
  if (count != 1 || !ReadSerialArgument(words[0], identity)) {
    return Refuse(cli, "serial %s", SERIAL_USAGE);
  }
  // Goes through ChangeBench, not ChangeLogger, because the check for a duplicate needs the whole
  // tray; ApplySerial therefore looks for the empty reader itself.
  return ChangeBench(cli, ApplySerial, identity);
}

bool CommandAttach(Cli& cli, int count, char**) {
  if (count != 0) return Refuse(cli, "attach takes no arguments");
  // Attaching a logger that is already attached succeeds and changes nothing but the time brought
  // forward.
  uint8_t attached = 1;
  return ChangeLogger(cli, ApplyAttached, &attached);
}

bool CommandDetach(Cli& cli, int count, char**) {
  if (count != 0) return Refuse(cli, "detach takes no arguments");
  uint8_t attached = 0;
  return ChangeLogger(cli, ApplyAttached, &attached);
}

bool CommandTiming(Cli& cli, int count, char** words) {
  uint8_t timing = TIMING_REALTIME;
  if (count == 1 && std::strcmp(words[0], "instant") == 0) {
    // Realtime is preset, so the next branch has only to refuse whatever is not exactly that word.
    timing = TIMING_INSTANT;
  } else if (count != 1 || std::strcmp(words[0], "realtime") != 0) {
    return Refuse(cli, "timing realtime | instant");
  }
  // Timing belongs to the bench, not to a logger, so it can be set while the reader is empty.
  return ChangeBench(cli, ApplyTiming, &timing);
}

bool CommandTemperature(Cli& cli, int count, char** words) {
  TemperatureModel model{};
  long seed = 0;
  if (count == 2 && std::strcmp(words[0], "constant") == 0 &&
      ReadReal(words[1], TEMPERATURE_LOWEST, TEMPERATURE_HIGHEST, model.mean)) {
    model.kind = TEMPERATURE_CONSTANT;
  } else if ((count == 3 || count == 4) && std::strcmp(words[0], "wave") == 0 &&
             ReadReal(words[1], TEMPERATURE_LOWEST, TEMPERATURE_HIGHEST, model.mean) &&
             ReadReal(words[2], 0.0, AMPLITUDE_MAX, model.amplitude) &&
             (count == 3 || ReadNumberArgument(words[3], 0, 0xFFFFFFFFL, seed))) {
    model.kind = TEMPERATURE_WAVE;
    // The range check up to 0xFFFFFFFF makes this narrowing lossless. Without a SEED word the seed
    // is 0, so such waves all draw on the same noise.
    model.seed = static_cast<uint32_t>(seed);
  } else {
    return Refuse(cli,
                  "temperature constant C | wave MEAN AMPLITUDE [SEED]: C and MEAN -40 to 87.5 "
                  "(Celsius), AMPLITUDE 0 to 100, SEED 0 to 4294967295");
  }
  return ChangeLogger(cli, ApplyTemperature, &model);
}

}  // namespace sim
