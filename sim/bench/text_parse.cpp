// Reading a bench text into a bench record: a table of line keys, each with its reader; the
// memory must be complete and the text closed by "end", so a damaged file is never taken.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/bench/error_text.h"
#include "sim/bench/text.h"

namespace sim {

namespace {

constexpr size_t LINE_MAX = 200;
constexpr int WORDS_MAX = 20;
constexpr uint32_t MEMORY_LINES = LOGGER_MEMORY_SIZE / 16;

struct Words {
  char* word[WORDS_MAX];
  const char* rest[WORDS_MAX];  // the line as written from word i on
  int count;
};

struct ParseState {
  BenchState& state;
  bool memorySeen[MEMORY_LINES];
};

bool ParseUnsigned(const char* word, int base, uint64_t max, uint64_t& value) {
  if (word == nullptr || *word == '\0' || *word == '-' || *word == '+') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(word, &end, base);
  if (errno != 0 || *end != '\0' || parsed > max) return false;
  value = parsed;
  return true;
}

template <typename T>
bool ReadNumber(const char* word, uint64_t max, T& into, int base = 10) {
  uint64_t value = 0;
  if (!ParseUnsigned(word, base, max, value)) return false;
  into = static_cast<T>(value);
  return true;
}

bool ReadHexBytes(const char* word, uint8_t* bytes, size_t count) {
  if (std::strlen(word) != 2 * count) return false;
  for (size_t i = 0; i < count; ++i) {
    char pair[3] = {word[2 * i], word[2 * i + 1], '\0'};
    if (!std::isxdigit(static_cast<unsigned char>(pair[0])) ||
        !std::isxdigit(static_cast<unsigned char>(pair[1]))) {
      return false;
    }
    bytes[i] = static_cast<uint8_t>(std::strtoul(pair, nullptr, 16));
  }
  return true;
}

bool ReadReal(const char* word, double& value) {
  if (word == nullptr || *word == '\0') return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtod(word, &end);
  return errno == 0 && *end == '\0' && std::isfinite(value) && std::fabs(value) < 1e6;
}

bool ReadAnchor(ParseState& parse, const Words& words) {
  if (words.count != 2) return false;
  const char* word = words.word[1];
  const bool negative = word[0] == '-';
  uint64_t value = 0;
  if (!ParseUnsigned(negative ? word + 1 : word, 10, INT64_MAX, value)) return false;
  parse.state.anchor = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  return true;
}

bool ReadIdentity(ParseState& parse, const Words& words) {
  return words.count == 2 && ReadHexBytes(words.word[1], parse.state.logger.identity, 8);
}

bool ReadAttached(ParseState& parse, const Words& words) {
  return words.count == 2 && ReadNumber(words.word[1], 1, parse.state.logger.attached);
}

bool ReadClock(ParseState& parse, const Words& words) {
  if (words.count != 2) return false;
  if (std::strcmp(words.word[1], "run") == 0) {
    parse.state.logger.clockRunning = 1;
  } else if (std::strcmp(words.word[1], "stop") == 0) {
    parse.state.logger.clockRunning = 0;
  } else {
    return false;
  }
  return true;
}

bool ReadNextSample(ParseState& parse, const Words& words) {
  return words.count == 2 && ReadNumber(words.word[1], UINT32_MAX, parse.state.logger.nextSampleIn);
}

bool ReadAlarmOpen(ParseState& parse, const Words& words) {
  return words.count == 3 &&
         ReadNumber(words.word[1], ALARM_UNRECORDED, parse.state.logger.lowOpen) &&
         ReadNumber(words.word[2], ALARM_UNRECORDED, parse.state.logger.highOpen);
}

bool ReadTemperature(ParseState& parse, const Words& words) {
  TemperatureModel& model = parse.state.logger.temperature;
  model = TemperatureModel{};
  if (words.count == 3 && std::strcmp(words.word[1], "constant") == 0) {
    model.kind = TEMPERATURE_CONSTANT;
    return ReadReal(words.word[2], model.mean);
  }
  if (words.count == 5 && std::strcmp(words.word[1], "wave") == 0) {
    model.kind = TEMPERATURE_WAVE;
    return ReadReal(words.word[2], model.mean) && ReadReal(words.word[3], model.amplitude) &&
           ReadNumber(words.word[4], UINT32_MAX, model.seed);
  }
  return false;
}

bool ReadScratchpad(ParseState& parse, const Words& words) {
  Logger& logger = parse.state.logger;
  return words.count == 5 && ReadNumber(words.word[1], 0xFF, logger.ta1, 16) &&
         ReadNumber(words.word[2], 0xFF, logger.ta2, 16) &&
         ReadNumber(words.word[3], 31, logger.es, 16) &&
         ReadHexBytes(words.word[4], logger.scratchpad, 32);
}

bool ReadTiming(ParseState& parse, const Words& words) {
  if (words.count != 2) return false;
  if (std::strcmp(words.word[1], "realtime") == 0) {
    parse.state.timing = TIMING_REALTIME;
  } else if (std::strcmp(words.word[1], "instant") == 0) {
    parse.state.timing = TIMING_INSTANT;
  } else {
    return false;
  }
  return true;
}

bool ReadPort(ParseState& parse, const Words& words) {
  return words.count == 3 && ReadNumber(words.word[1], 0xFF, parse.state.portNumber) &&
         ReadNumber(words.word[2], 0xFF, parse.state.portType);
}

bool ReadPortFail(ParseState& parse, const Words& words) {
  return words.count == 2 && ReadNumber(words.word[1], 1, parse.state.portFail);
}

bool ReadFault(ParseState& parse, const Words& words) {
  if (words.count < 3) return false;
  const char* name = words.word[1];
  LoggerFaults& faults = parse.state.logger.faults;
  if (words.count == 4 && std::strcmp(name, "crc") == 0) {
    // One line a faulty page; a count of 0 (as older benches wrote it) is no fault.
    uint16_t page = 0;
    uint32_t count = 0;
    return ReadNumber(words.word[2], 0xFFFF, page) &&
           ReadNumber(words.word[3], UINT32_MAX, count) && LoggerSetCrcFault(faults, page, count);
  }
  if (words.count == 4 && std::strcmp(name, "readpage") == 0) {
    return ReadNumber(words.word[2], 0xFF, parse.state.readPageCode) &&
           ReadNumber(words.word[3], UINT32_MAX, parse.state.readPageCount);
  }
  if (words.count != 3) return false;
  struct Counted {
    const char* name;
    uint32_t* count;
  };
  const Counted counted[] = {{"short", &parse.state.shortCount},
                             {"absent", &faults.absent},
                             {"noclear", &faults.noclear},
                             {"scratch", &faults.scratch},
                             {"nocopy", &faults.nocopy}};
  for (const Counted& fault : counted) {
    if (std::strcmp(name, fault.name) == 0)
      return ReadNumber(words.word[2], UINT32_MAX, *fault.count);
  }
  return false;
}

bool ReadSlot(ParseState& parse, const Words& words) {
  uint8_t number = 0;
  if (words.count < 3 || !ReadNumber(words.word[1], 0xFF, number, 16)) return false;
  if (number < FIRST_SLOT || number >= FIRST_SLOT + SLOT_COUNT) return false;
  SlotSetting& slot = parse.state.slots[number - FIRST_SLOT];
  slot = SlotSetting{};
  const char* kind = words.word[2];
  if (words.count == 3 && std::strcmp(kind, "empty") == 0) {
    slot.kind = SLOT_EMPTY;
  } else if (words.count == 3 && std::strcmp(kind, "main") == 0) {
    slot.kind = SLOT_MAIN;
  } else if (words.count == 3 && std::strcmp(kind, "sub") == 0) {
    slot.kind = SLOT_SUB;
  } else if (words.count == 4 && std::strcmp(kind, "length") == 0) {
    slot.kind = SLOT_LENGTH;
    return ReadNumber(words.word[3], 0xFF, slot.length);
  } else if (words.count >= 4 && std::strcmp(kind, "id") == 0) {
    const char* text = words.rest[3];
    if (std::strlen(text) > SLOT_TEXT_MAX) return false;
    slot.kind = SLOT_ID;
    std::strcpy(slot.text, text);
  } else {
    return false;
  }
  return true;
}

bool ReadStat(ParseState& parse, const Words& words) {
  if (words.count != 3) return false;
  for (uint8_t i = 0; i < STAT_COUNT; ++i) {
    if (std::strcmp(words.word[1], BusStatName(i)) == 0) {
      return ReadNumber(words.word[2], UINT64_MAX, parse.state.stats.value[i]);
    }
  }
  return false;
}

bool ReadMemoryLine(ParseState& parse, const Words& words) {
  if (words.count != 18) return false;
  char* address = words.word[1];
  const size_t length = std::strlen(address);
  if (length != 5 || address[4] != ':') return false;
  address[4] = '\0';
  uint32_t start = 0;
  if (!ReadNumber(address, LOGGER_MEMORY_SIZE - 16, start, 16) || start % 16 != 0) return false;
  for (int i = 0; i < 16; ++i) {
    if (!ReadHexBytes(words.word[2 + i], parse.state.logger.memory + start + i, 1)) return false;
  }
  parse.memorySeen[start / 16] = true;
  return true;
}

struct LineReader {
  const char* key;
  bool (*read)(ParseState&, const Words&);
};

const LineReader LINE_READERS[] = {
    {"anchor", ReadAnchor},
    {"identity", ReadIdentity},
    {"attached", ReadAttached},
    {"clock", ReadClock},
    {"next-sample", ReadNextSample},
    {"alarm-open", ReadAlarmOpen},
    {"temperature", ReadTemperature},
    {"scratchpad", ReadScratchpad},
    {"timing", ReadTiming},
    {"port", ReadPort},
    {"port-fail", ReadPortFail},
    {"fault", ReadFault},
    {"slot", ReadSlot},
    {"stat", ReadStat},
    {"m", ReadMemoryLine},
};

// Splits `line` in place into blank-separated words; `original` keeps the line as written.
bool SplitWords(char* line, const char* original, Words& words) {
  words.count = 0;
  char* cursor = line;
  while (*cursor != '\0') {
    while (*cursor == ' ')
      ++cursor;
    if (*cursor == '\0') break;
    if (words.count == WORDS_MAX) return false;
    words.word[words.count] = cursor;
    words.rest[words.count] = original + (cursor - line);
    ++words.count;
    while (*cursor != '\0' && *cursor != ' ')
      ++cursor;
    if (*cursor == ' ') *cursor++ = '\0';
  }
  return true;
}

bool ReadVersion(const char* line, char* error, size_t errorSize) {
  int version = 0;
  char tail = 0;
  if (std::sscanf(line, "strandsim-bench %d%c", &version, &tail) != 1) {
    SetError(error, errorSize, "not a bench file (no \"strandsim-bench\" first line)");
    return false;
  }
  if (version != BENCH_VERSION) {
    SetError(error, errorSize, "bench version %d, this strandsim reads version %d", version,
             BENCH_VERSION);
    return false;
  }
  return true;
}

bool ReadLine(ParseState& parse, char* line, size_t number, char* error, size_t errorSize) {
  char original[LINE_MAX + 1];
  std::strcpy(original, line);
  Words words{};
  if (!SplitWords(line, original, words) || words.count == 0) {
    SetError(error, errorSize, "line %zu is damaged", number);
    return false;
  }
  for (const LineReader& reader : LINE_READERS) {
    if (std::strcmp(words.word[0], reader.key) != 0) continue;
    if (reader.read(parse, words)) return true;
    SetError(error, errorSize, "line %zu (%s) is damaged", number, reader.key);
    return false;
  }
  SetError(error, errorSize, "line %zu has an unknown key \"%s\"", number, words.word[0]);
  return false;
}

}  // namespace

bool ParseBenchText(const char* text, size_t length, BenchState& state, char* error,
                    size_t errorSize) {
  BenchInit(state, 0, 0);
  ParseState parse{state, {}};
  size_t position = 0;
  size_t number = 0;
  bool ended = false;
  while (position < length) {
    const void* found = std::memchr(text + position, '\n', length - position);
    const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - text) : length;
    const size_t lineLength = end - position;
    ++number;
    if (ended) {
      SetError(error, errorSize, "text after \"end\" at line %zu", number);
      return false;
    }
    if (lineLength > LINE_MAX || std::memchr(text + position, '\0', lineLength) != nullptr) {
      SetError(error, errorSize, "line %zu is damaged", number);
      return false;
    }
    char line[LINE_MAX + 1];
    std::memcpy(line, text + position, lineLength);
    line[lineLength] = '\0';
    position = found ? end + 1 : length;
    if (number == 1) {
      if (!ReadVersion(line, error, errorSize)) return false;
    } else if (std::strcmp(line, "end") == 0) {
      ended = true;
    } else if (!ReadLine(parse, line, number, error, errorSize)) {
      return false;
    }
  }
  if (number == 0) {
    SetError(error, errorSize, "the bench file is empty");
    return false;
  }
  if (!ended) {
    SetError(error, errorSize, "the bench file is cut short (no \"end\" line)");
    return false;
  }
  for (uint32_t i = 0; i < MEMORY_LINES; ++i) {
    if (!parse.memorySeen[i]) {
      SetError(error, errorSize, "logger memory line %04X is missing", i * 16);
      return false;
    }
  }
  return true;
}

}  // namespace sim
