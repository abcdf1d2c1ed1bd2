// The strandsim commands' common ground: argument readers and the locked read or change of
// the bench or of the logger in its reader.
#include "sim/strandsim/cli.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/bench/pc_clock.h"
#include "sim/bench/tray.h"

namespace sim {

// Turns command-line words into checked values and runs each command's work against the stored
// bench. A change passes through ChangeLogger, which wraps it for ChangeBench; that takes the
// exclusive lock, reads the bench, brings it up to the PC's time, applies the change and writes it
// back. ReadBenchNow follows the same path under a shared lock, without the write. Failures travel
// as false with one line in cli.error, which Refuse fills, cutting a text that is too long.
bool Refuse(Cli& cli, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(cli.error, sizeof cli.error, format, arguments);
  va_end(arguments);
  return false;
}

bool ReadNumberArgument(const char* text, long low, long high, long& value) {
  if (text == nullptr || *text == '\0') return false;
  // strtol reports overflow only through errno and never resets it, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 0);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

bool ReadHexArgument(int count, const char* const* words, uint8_t* bytes, size_t capacity,
                     size_t& length) {
  length = 0;
  for (int i = 0; i < count; ++i) {
    const char* word = words[i];
    const size_t digits = std::strlen(word);
    // Pairs may not straddle words: "003 012" is refused although it has six digits. On failure,
    // `bytes` and `length` may hold the part already read.
    if (digits == 0 || digits % 2 != 0) return false;
    for (size_t j = 0; j < digits; j += 2) {
      if (!std::isxdigit(static_cast<unsigned char>(word[j])) ||
          !std::isxdigit(static_cast<unsigned char>(word[j + 1])) || length == capacity) {
        return false;
      }
      const char pair[3] = {word[j], word[j + 1], '\0'};
      bytes[length++] = static_cast<uint8_t>(std::strtoul(pair, nullptr, 16));
    }
  }
  return length > 0;
}

bool ReadDurationArgument(const char* text, int64_t& seconds) {
  // Demanding a digit first shuts out the signs and leading blanks that strtoll accepts, so the
  // amount is never negative.
  if (text == nullptr || !std::isdigit(static_cast<unsigned char>(*text))) return false;
  errno = 0;
  char* end = nullptr;
  const long long amount = std::strtoll(text, &end, 10);
  int64_t unit = 1;
  if (*end == 'm') unit = 60;
  if (*end == 'h') unit = 3600;
  if (*end == 'd') unit = 86400;
  if (*end != '\0' && *end != 's' && unit == 1) return false;
  if (*end != '\0' && end[1] != '\0') return false;
  // The limit holds for the duration, after its unit: the amount is checked against the limit
  // in that unit, so that the product never overflows.
  if (errno != 0 || amount > DURATION_MAX / unit) return false;
  seconds = amount * unit;
  return true;
}

bool ReadSerialArgument(const char* text, uint8_t identity[8]) {
  uint8_t printed[8];
  size_t length = 0;
  if (text == nullptr || std::strlen(text) != 16 || !ReadHexArgument(1, &text, printed, 8, length))
    return false;
  // Printed order is the reverse of stored order: "9E000000053A6B21" gives identity[0] = 0x21 and
  // identity[7] = 0x9E.
  for (int i = 0; i < 8; ++i)
    identity[i] = printed[7 - i];
  return true;
}

void FormatSerial(const uint8_t identity[8], char serial[SERIAL_TEXT_SIZE]) {
  // Each call writes two digits and a NUL that the next call overwrites; the last starts at 14 and
  // uses exactly the 3 bytes left.
  for (size_t i = 0; i < 8; ++i)
    std::snprintf(serial + 2 * i, SERIAL_TEXT_SIZE - 2 * i, "%02X", identity[7 - i]);
}

bool RefuseEmptyReader(Cli& cli) {
  return Refuse(cli, "no logger in the reader (strandsim insert SERIAL puts one in)");
}

bool ReadBenchNow(Cli& cli, BenchState& state) {
  if (!BenchExists(cli.dir))
    return Refuse(cli, "no bench in %s (strandsim load creates one)", cli.dir);
  const int lock = BenchLock(cli.dir, false, cli.error, sizeof cli.error);
  if (lock == BENCH_LOCK_FAILED) return false;
  // Kept apart from cli.error because Refuse formats into that buffer, and its arguments must not
  // overlap it.
  char reason[BENCH_ERROR_MAX] = "";
  const uint8_t read = BenchRead(cli.dir, state, nullptr, reason, sizeof reason);
  BenchUnlock(lock);
  // The first existence check ran without the lock, so the bench may have gone since.
  if (read == BENCH_READ_ABSENT) return Refuse(cli, "no bench in %s", cli.dir);
  if (read != BENCH_READ_OK) return Refuse(cli, "bench %s cannot be read: %s", cli.dir, reason);
  BenchBringForward(state, PcNow());
  return true;
}

bool ChangeBench(Cli& cli, BenchChange apply, void* context) {
  if (!BenchExists(cli.dir))
    return Refuse(cli, "no bench in %s (strandsim load creates one)", cli.dir);
  const int lock = BenchLock(cli.dir, true, cli.error, sizeof cli.error);
  if (lock == BENCH_LOCK_FAILED) return false;
  // One static state serves every call, so `apply` must not call ChangeBench again.
  static BenchState state;
  char reason[BENCH_ERROR_MAX] = "";
  const uint8_t read = BenchRead(cli.dir, state, nullptr, reason, sizeof reason);
  bool done = false;
  if (read == BENCH_READ_ABSENT) {
    Refuse(cli, "no bench in %s", cli.dir);
  } else if (read != BENCH_READ_OK) {
    Refuse(cli, "bench %s cannot be read: %s", cli.dir, reason);
  } else {
    BenchBringForward(state, PcNow());
    // A refused change skips the write, so the stored bench stays as it was, without even the time
    // brought forward.
    done = apply(cli, state, context) &&
           BenchWrite(cli.dir, state, nullptr, cli.error, sizeof cli.error);
  }
  BenchUnlock(lock);
  return done;
}

namespace {

struct ReaderChange {
  LoggerChange apply;
  void* context;
};

bool ApplyToReader(Cli& cli, BenchState& state, void* context) {
  const ReaderChange& change = *static_cast<const ReaderChange*>(context);
  Logger* logger = ReaderLogger(state);
  if (logger == nullptr) return RefuseEmptyReader(cli);
  return change.apply(cli, *logger, change.context);
}

}  // namespace

bool ChangeLogger(Cli& cli, LoggerChange apply, void* context) {
  ReaderChange change{apply, context};
  return ChangeBench(cli, ApplyToReader, &change);
}

}  // namespace sim
