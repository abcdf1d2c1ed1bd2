// What the strandsim commands share: the bench directory, the error line, the command table,
// the argument readers, and reading or changing the bench, or the logger in its reader, under
// its lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/bench/state.h"
#include "sim/bench/store.h"

namespace sim {

struct Cli {
  char dir[BENCH_PATH_MAX];
  char error[BENCH_ERROR_MAX];
};

using CommandHandler = bool (*)(Cli& cli, int count, char** words);

struct Command {
  const char* name;
  const char* usage;
  const char* help;
  CommandHandler handler;
};

extern const Command COMMANDS[];
extern const size_t COMMAND_COUNT;

// Sets the error line; always false, for `return Refuse(...)`.
bool Refuse(Cli& cli, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A number as C's strtol with base 0 reads it, wholly, within [low, high].
bool ReadNumberArgument(const char* text, long low, long high, long& value);
// Hex bytes that stand apart or run together ("00 30 12" or "003012"), at most `capacity`.
bool ReadHexArgument(int count, const char* const* words, uint8_t* bytes, size_t capacity,
                     size_t& length);
// A duration: a number with s, m, h or d (seconds without a unit), at most DURATION_MAX.
inline constexpr int64_t DURATION_MAX = 100LL * 366 * 86400;  // 100 years
bool ReadDurationArgument(const char* text, int64_t& seconds);
// An identity as the tools print it: 16 hex digits, last byte first and family code last.
bool ReadSerialArgument(const char* text, uint8_t identity[8]);
// The identity as the tools print it, NUL-terminated.
inline constexpr size_t SERIAL_TEXT_SIZE = 17;
void FormatSerial(const uint8_t identity[8], char serial[SERIAL_TEXT_SIZE]);
inline constexpr char SERIAL_USAGE[] =
    "HEX16, last byte first and family code last (e.g. 9E000000053A6B21)";

// The refusal of a command that acts on the logger while the reader is empty; always false.
bool RefuseEmptyReader(Cli& cli);

// The bench as it is now, read under the shared lock and brought forward, not saved.
bool ReadBenchNow(Cli& cli, BenchState& state);

// A change: under the exclusive lock the bench is read, brought forward, changed by `apply`
// (false refuses, with cli.error set) and written back whole.
using BenchChange = bool (*)(Cli& cli, BenchState& state, void* context);
bool ChangeBench(Cli& cli, BenchChange apply, void* context);

// A change to the logger in the reader, as ChangeBench makes it; refused when the reader is
// empty.
using LoggerChange = bool (*)(Cli& cli, Logger& logger, void* context);
bool ChangeLogger(Cli& cli, LoggerChange apply, void* context);

// The command handlers.
bool CommandLoad(Cli& cli, int count, char** words);
bool CommandUnload(Cli& cli, int count, char** words);
bool CommandShow(Cli& cli, int count, char** words);
bool CommandPeek(Cli& cli, int count, char** words);
bool CommandPoke(Cli& cli, int count, char** words);
bool CommandClock(Cli& cli, int count, char** words);
bool CommandAdvance(Cli& cli, int count, char** words);
bool CommandSerial(Cli& cli, int count, char** words);
bool CommandAttach(Cli& cli, int count, char** words);
bool CommandDetach(Cli& cli, int count, char** words);
bool CommandTiming(Cli& cli, int count, char** words);
bool CommandTemperature(Cli& cli, int count, char** words);
bool CommandSlot(Cli& cli, int count, char** words);
bool CommandPort(Cli& cli, int count, char** words);
bool CommandFault(Cli& cli, int count, char** words);
bool CommandStats(Cli& cli, int count, char** words);
bool CommandLogger(Cli& cli, int count, char** words);
bool CommandInsert(Cli& cli, int count, char** words);
bool CommandRemove(Cli& cli, int count, char** words);

void PrintHelp();

}  // namespace sim
