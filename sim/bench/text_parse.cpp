// Reading a bench text into a bench record: a table of line keys, each with its reader that
// names the item its line sets. The bench's items are required once in the text, a logger's
// once in each logger's section (in version 1 the whole text is the one logger's section), all
// but the CRC faults; every number is range-checked, each memory complete, at most one logger
// in the reader, no identity twice, and the text closed by "end", so a damaged file is never
// taken.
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

// Rebuilds a bench state from its text, one line at a time. ParseBenchText cuts out a line, checks
// the version on the first and hands the others to ReadLine, which splits them into words and
// calls the reader listed for the first word. A reader stores straight into the caller's state and
// returns the Item it set, or DAMAGED; ReadLine marks that item in `seen`, which exposes repeats
// at once and gaps at the end. Because values are stored before the whole text is judged, a failed
// parse leaves a half-filled state.
constexpr size_t LINE_MAX = 200;
constexpr int WORDS_MAX = 20;
// The 16 is the number of bytes the writer puts on a memory line; ItemName and ReadMemoryLine
// count with the same step.
constexpr uint32_t MEMORY_LINES = LOGGER_MEMORY_SIZE / 16;

// What one line sets. Each item may be set once, the bench's in the text and a logger's in its
// section; all but the CRC faults must be.
enum Item : uint16_t {
  ITEM_ANCHOR,
  ITEM_TIMING,
  ITEM_PORT,
  ITEM_PORT_FAIL,
  ITEM_FAULT_SHORT,
  ITEM_FAULT_READPAGE,
  ITEM_SLOT,                            // one per slot
  ITEM_STAT = ITEM_SLOT + SLOT_COUNT,   // one per bus figure
  ITEM_PLACE = ITEM_STAT + STAT_COUNT,  // the first of a logger's items
  ITEM_IDENTITY,
  ITEM_ATTACHED,
  ITEM_CLOCK,
  ITEM_NEXT_SAMPLE,
  ITEM_ALARM_OPEN,
  ITEM_TEMPERATURE,
  ITEM_SCRATCHPAD,
  ITEM_FAULT_ABSENT,
  ITEM_FAULT_NOCLEAR,
  ITEM_FAULT_SCRATCH,
  ITEM_FAULT_NOCOPY,
  ITEM_MEMORY,                            // one per 16-byte memory line
  // Has to stay the last group: AllRequiredSeen checks the items below ITEM_CRC and takes those
  // from here on as optional.
  ITEM_CRC = ITEM_MEMORY + MEMORY_LINES,  // optional: one per page
  ITEM_COUNT = ITEM_CRC + LOGGER_PAGE_COUNT,
};

// What a line reader gives instead of an item when the line cannot be taken.
constexpr int DAMAGED = -1;
constexpr int UNKNOWN_KEY = -2;     // a key that the text's version does not have
constexpr int OUTSIDE_LOGGER = -3;  // a logger's line before the first "logger" line
constexpr int SECOND_READER = -4;   // "place reader" while another logger is in the reader

// The names of the single items, in the order of Item.
const char* const BENCH_NAMES[] = {"anchor",    "timing",      "port",
                                   "port-fail", "fault short", "fault readpage"};
static_assert(sizeof BENCH_NAMES / sizeof BENCH_NAMES[0] == ITEM_SLOT);
const char* const LOGGER_NAMES[] = {
    "place",       "identity",   "attached",     "clock",         "next-sample",   "alarm-open",
    "temperature", "scratchpad", "fault absent", "fault noclear", "fault scratch", "fault nocopy"};
static_assert(sizeof LOGGER_NAMES / sizeof LOGGER_NAMES[0] == ITEM_MEMORY - ITEM_PLACE);

// The pointers lead into the two line buffers of ReadLine and are valid during that one call.
struct Words {
  char* word[WORDS_MAX];
  const char* rest[WORDS_MAX];  // the line as written from word i on
  int count;
};

struct ParseState {
  BenchState& state;
  int version;
  Logger* logger;  // the logger whose section is being read; nullptr before the first
  // One flag per Item value, indexed by what a reader returns.
  uint8_t seen[ITEM_COUNT];
};

// The name of an item as its line begins ("anchor", "slot 62", "m 0A30", "fault crc 130").
void ItemName(uint16_t item, char* name, size_t size) {
  if (item < ITEM_SLOT) {
    std::snprintf(name, size, "%s", BENCH_NAMES[item]);
  } else if (item < ITEM_STAT) {
    std::snprintf(name, size, "slot %02X", FIRST_SLOT + (item - ITEM_SLOT));
  } else if (item < ITEM_PLACE) {
    std::snprintf(name, size, "stat %s", BusStatName(static_cast<uint8_t>(item - ITEM_STAT)));
  } else if (item < ITEM_MEMORY) {
    std::snprintf(name, size, "%s", LOGGER_NAMES[item - ITEM_PLACE]);
  } else if (item < ITEM_CRC) {
    std::snprintf(name, size, "m %04X", (item - ITEM_MEMORY) * 16);
  } else {
    std::snprintf(name, size, "fault crc %d", item - ITEM_CRC);
  }
}

bool ParseUnsigned(const char* word, int base, uint64_t max, uint64_t& value) {
  // strtoull would accept a sign and turn "-1" into the largest value, so a word starting with one
  // is refused first.
  if (word == nullptr || *word == '\0' || *word == '-' || *word == '+') return false;
  // strtoull sets errno on overflow but does not clear it on success, so an old error would
  // otherwise be taken for this word's.
  errno = 0;
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(word, &end, base);
  if (errno != 0 || *end != '\0' || parsed > max) return false;
  value = parsed;
  return true;
}

// `max` must fit into T, because the cast would silently drop the higher bits. On failure `into`
// keeps its value.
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
    // Both characters are checked because strtoul alone would also accept a pair such as "+5". The
    // cast is needed as isxdigit is undefined for negative char values.
    if (!std::isxdigit(static_cast<unsigned char>(pair[0])) ||
        !std::isxdigit(static_cast<unsigned char>(pair[1]))) {
      return false;
    }
    bytes[i] = static_cast<uint8_t>(std::strtoul(pair, nullptr, 16));
  }
  return true;
}

bool ReadReal(const char* word, double low, double high, double& value) {
  if (word == nullptr || *word == '\0') return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtod(word, &end);
  // The two comparisons also refuse "nan", which strtod accepts, since comparing with it is false.
  // `value` has been overwritten even when the result is false.
  return errno == 0 && *end == '\0' && value >= low && value <= high;
}

// Gives `item` when the line's reading succeeded, else DAMAGED.
int Read(bool ok, int item) {
  return ok ? item : DAMAGED;
}

int ReadAnchor(ParseState& parse, const Words& words) {
  return Read(words.count == 2 && ReadNumber(words.word[1], ANCHOR_MAX, parse.state.anchor),
              ITEM_ANCHOR);
}

// "place reader" or "place tray": whether the section's logger is in the reader.
int ReadPlace(ParseState& parse, const Words& words) {
  if (parse.version == 1) return UNKNOWN_KEY;
  if (words.count != 2) return DAMAGED;
  if (std::strcmp(words.word[1], "tray") == 0) return ITEM_PLACE;
  if (std::strcmp(words.word[1], "reader") != 0) return DAMAGED;
  const uint8_t index = static_cast<uint8_t>(parse.state.loggerCount - 1);
  if (parse.state.reader != READER_EMPTY && parse.state.reader != index) return SECOND_READER;
  parse.state.reader = index;
  return ITEM_PLACE;
}

int ReadIdentity(ParseState& parse, const Words& words) {
  return Read(words.count == 2 && ReadHexBytes(words.word[1], parse.logger->identity, 8),
              ITEM_IDENTITY);
}

int ReadAttached(ParseState& parse, const Words& words) {
  return Read(words.count == 2 && ReadNumber(words.word[1], 1, parse.logger->attached),
              ITEM_ATTACHED);
}

int ReadClock(ParseState& parse, const Words& words) {
  if (words.count != 2) return DAMAGED;
  if (std::strcmp(words.word[1], "run") == 0) {
    parse.logger->clockRunning = 1;
  } else if (std::strcmp(words.word[1], "stop") == 0) {
    parse.logger->clockRunning = 0;
  } else {
    return DAMAGED;
  }
  return ITEM_CLOCK;
}

int ReadNextSample(ParseState& parse, const Words& words) {
  return Read(
      words.count == 2 && ReadNumber(words.word[1], NEXT_SAMPLE_MAX, parse.logger->nextSampleIn),
      ITEM_NEXT_SAMPLE);
}

int ReadAlarmOpen(ParseState& parse, const Words& words) {
  return Read(words.count == 3 &&
                  ReadNumber(words.word[1], ALARM_UNRECORDED, parse.logger->lowOpen) &&
                  ReadNumber(words.word[2], ALARM_UNRECORDED, parse.logger->highOpen),
              ITEM_ALARM_OPEN);
}

int ReadTemperature(ParseState& parse, const Words& words) {
  TemperatureModel& model = parse.logger->temperature;
  model = TemperatureModel{};
  if (words.count == 3 && std::strcmp(words.word[1], "constant") == 0) {
    model.kind = TEMPERATURE_CONSTANT;
    return Read(ReadReal(words.word[2], TEMPERATURE_LOWEST, TEMPERATURE_HIGHEST, model.mean),
                ITEM_TEMPERATURE);
  }
  if (words.count == 5 && std::strcmp(words.word[1], "wave") == 0) {
    model.kind = TEMPERATURE_WAVE;
    return Read(ReadReal(words.word[2], TEMPERATURE_LOWEST, TEMPERATURE_HIGHEST, model.mean) &&
                    ReadReal(words.word[3], 0.0, AMPLITUDE_MAX, model.amplitude) &&
                    ReadNumber(words.word[4], UINT32_MAX, model.seed),
                ITEM_TEMPERATURE);
  }
  return DAMAGED;
}

int ReadScratchpad(ParseState& parse, const Words& words) {
  Logger& logger = *parse.logger;
  return Read(words.count == 5 && ReadNumber(words.word[1], 0xFF, logger.ta1, 16) &&
                  ReadNumber(words.word[2], 0xFF, logger.ta2, 16) &&
                  ReadNumber(words.word[3], 31, logger.es, 16) &&
                  ReadHexBytes(words.word[4], logger.scratchpad, 32),
              ITEM_SCRATCHPAD);
}

int ReadTiming(ParseState& parse, const Words& words) {
  if (words.count != 2) return DAMAGED;
  if (std::strcmp(words.word[1], "realtime") == 0) {
    parse.state.timing = TIMING_REALTIME;
  } else if (std::strcmp(words.word[1], "instant") == 0) {
    parse.state.timing = TIMING_INSTANT;
  } else {
    return DAMAGED;
  }
  return ITEM_TIMING;
}

int ReadPort(ParseState& parse, const Words& words) {
  return Read(words.count == 3 && ReadNumber(words.word[1], 0xFF, parse.state.portNumber) &&
                  ReadNumber(words.word[2], 0xFF, parse.state.portType),
              ITEM_PORT);
}

int ReadPortFail(ParseState& parse, const Words& words) {
  return Read(words.count == 2 && ReadNumber(words.word[1], 1, parse.state.portFail),
              ITEM_PORT_FAIL);
}

// "fault crc PAGE N": one line a faulty page; a count of 0 (as older benches wrote it) is no
// fault.
int ReadCrcFault(ParseState& parse, const Words& words) {
  uint16_t page = 0;
  uint32_t count = 0;
  if (words.count != 4 || !ReadNumber(words.word[2], LOGGER_PAGE_COUNT - 1, page) ||
      !ReadNumber(words.word[3], UINT32_MAX, count) ||
      !LoggerSetCrcFault(parse.logger->faults, page, count)) {
    return DAMAGED;
  }
  return ITEM_CRC + page;
}

// The bench's faults (short, readpage) and the section's logger's (crc and the counted ones).
int ReadFault(ParseState& parse, const Words& words) {
  if (words.count < 3) return DAMAGED;
  const char* name = words.word[1];
  if (words.count == 4 && std::strcmp(name, "readpage") == 0) {
    return Read(ReadNumber(words.word[2], 0xFF, parse.state.readPageCode) &&
                    ReadNumber(words.word[3], UINT32_MAX, parse.state.readPageCount),
                ITEM_FAULT_READPAGE);
  }
  if (words.count == 3 && std::strcmp(name, "short") == 0) {
    return Read(ReadNumber(words.word[2], UINT32_MAX, parse.state.shortCount), ITEM_FAULT_SHORT);
  }
  if (parse.logger == nullptr) return OUTSIDE_LOGGER;
  if (std::strcmp(name, "crc") == 0) return ReadCrcFault(parse, words);
  if (words.count != 3) return DAMAGED;
  struct Counted {
    const char* name;
    uint32_t* count;
    int item;
  };
  LoggerFaults& faults = parse.logger->faults;
  const Counted counted[] = {{"absent", &faults.absent, ITEM_FAULT_ABSENT},
                             {"noclear", &faults.noclear, ITEM_FAULT_NOCLEAR},
                             {"scratch", &faults.scratch, ITEM_FAULT_SCRATCH},
                             {"nocopy", &faults.nocopy, ITEM_FAULT_NOCOPY}};
  for (const Counted& fault : counted) {
    if (std::strcmp(name, fault.name) == 0)
      return Read(ReadNumber(words.word[2], UINT32_MAX, *fault.count), fault.item);
  }
  return DAMAGED;
}

// An ID text as `strandsim slot NN id` takes it: 1 to 50 printable characters.
bool ReadSlotText(const char* text, SlotSetting& slot) {
  const size_t length = std::strlen(text);
  if (length == 0 || length > SLOT_TEXT_MAX) return false;
  for (size_t i = 0; i < length; ++i) {
    // Bytes from 0x80 up are refused whether char is signed or not: as negative values they fall
    // below 0x20, otherwise they lie above 0x7F.
    if (text[i] < 0x20 || text[i] >= 0x7F) return false;
  }
  slot.kind = SLOT_ID;
  // The extra byte copies the terminator.
  std::memcpy(slot.text, text, length + 1);
  return true;
}

int ReadSlot(ParseState& parse, const Words& words) {
  uint8_t number = 0;
  // Slot numbers are hex, as the writer prints them, while a slot's length is decimal.
  if (words.count < 3 || !ReadNumber(words.word[1], 0xFF, number, 16)) return DAMAGED;
  if (number < FIRST_SLOT || number >= FIRST_SLOT + SLOT_COUNT) return DAMAGED;
  SlotSetting& slot = parse.state.slots[number - FIRST_SLOT];
  // Starts from a cleared slot, so that no text or length stays behind from another kind.
  slot = SlotSetting{};
  const int item = ITEM_SLOT + (number - FIRST_SLOT);
  const char* kind = words.word[2];
  if (words.count == 3 && std::strcmp(kind, "empty") == 0) {
    slot.kind = SLOT_EMPTY;
  } else if (words.count == 3 && std::strcmp(kind, "main") == 0) {
    slot.kind = SLOT_MAIN;
  } else if (words.count == 3 && std::strcmp(kind, "sub") == 0) {
    slot.kind = SLOT_SUB;
  } else if (words.count == 4 && std::strcmp(kind, "length") == 0) {
    slot.kind = SLOT_LENGTH;
    return Read(ReadNumber(words.word[3], 0xFF, slot.length), item);
  } else if (words.count >= 4 && std::strcmp(kind, "id") == 0) {
    // Taken from the line as written, because SplitWords has ended each word with a NUL: word 3 of
    // "slot 62 id FOREIGN driver 1.0" is just "FOREIGN", while rest[3] is the whole text.
    return Read(ReadSlotText(words.rest[3], slot), item);
  } else {
    return DAMAGED;
  }
  return item;
}

int ReadStat(ParseState& parse, const Words& words) {
  if (words.count != 3) return DAMAGED;
  for (uint8_t i = 0; i < STAT_COUNT; ++i) {
    // Figures are found by name, so the order of the stat lines does not matter.
    if (std::strcmp(words.word[1], BusStatName(i)) == 0) {
      return Read(ReadNumber(words.word[2], UINT64_MAX, parse.state.stats.value[i]), ITEM_STAT + i);
    }
  }
  return DAMAGED;
}

int ReadMemoryLine(ParseState& parse, const Words& words) {
  if (words.count != 18) return DAMAGED;
  char* address = words.word[1];
  const size_t length = std::strlen(address);
  if (length != 5 || address[4] != ':') return DAMAGED;
  address[4] = '\0';
  uint32_t start = 0;
  if (!ReadNumber(address, LOGGER_MEMORY_SIZE - 16, start, 16) || start % 16 != 0) return DAMAGED;
  for (int i = 0; i < 16; ++i) {
    if (!ReadHexBytes(words.word[2 + i], parse.logger->memory + start + i, 1)) return DAMAGED;
  }
  return static_cast<int>(ITEM_MEMORY + start / 16);
}

// Whose line a key is: the bench's, a logger's (read into the section's logger), or either
// (the faults, which the reader tells apart).
enum LineScope : uint8_t { SCOPE_BENCH, SCOPE_LOGGER, SCOPE_EITHER };

struct LineReader {
  const char* key;
  uint8_t scope;
  int (*read)(ParseState&, const Words&);
};

const LineReader LINE_READERS[] = {
    {"anchor", SCOPE_BENCH, ReadAnchor},
    {"timing", SCOPE_BENCH, ReadTiming},
    {"port", SCOPE_BENCH, ReadPort},
    {"port-fail", SCOPE_BENCH, ReadPortFail},
    {"slot", SCOPE_BENCH, ReadSlot},
    {"stat", SCOPE_BENCH, ReadStat},
    {"fault", SCOPE_EITHER, ReadFault},
    {"place", SCOPE_LOGGER, ReadPlace},
    {"identity", SCOPE_LOGGER, ReadIdentity},
    {"attached", SCOPE_LOGGER, ReadAttached},
    {"clock", SCOPE_LOGGER, ReadClock},
    {"next-sample", SCOPE_LOGGER, ReadNextSample},
    {"alarm-open", SCOPE_LOGGER, ReadAlarmOpen},
    {"temperature", SCOPE_LOGGER, ReadTemperature},
    {"scratchpad", SCOPE_LOGGER, ReadScratchpad},
    {"m", SCOPE_LOGGER, ReadMemoryLine},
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
    // The same offset is used in both buffers, so `original` must be an exact copy of `line` from
    // before the split.
    words.rest[words.count] = original + (cursor - line);
    ++words.count;
    while (*cursor != '\0' && *cursor != ' ')
      ++cursor;
    // Ends the word and steps over the blank; at the end of the line the cursor stays on the
    // terminator, which stops the outer loop.
    if (*cursor == ' ') *cursor++ = '\0';
  }
  return true;
}

// The first line: "strandsim-bench" and the version as one word of digits; the version, or 0
// with `error` set. A version this strandsim does not read is named as written, however long.
int ReadVersion(const char* line, char* error, size_t errorSize) {
  static const char HEAD[] = "strandsim-bench ";
  const char* version = line + sizeof HEAD - 1;
  const size_t digits = std::strspn(version, "0123456789");
  if (std::strncmp(line, HEAD, sizeof HEAD - 1) != 0 || digits == 0 || version[digits] != '\0') {
    SetError(error, errorSize, "not a bench file (no \"strandsim-bench\" first line)");
    return 0;
  }
  const char* significant = version + std::strspn(version, "0");
  for (int known = 1; known <= BENCH_VERSION; ++known) {
    char expected[16];
    std::snprintf(expected, sizeof expected, "%d", known);
    if (std::strcmp(significant, expected) == 0) return known;
  }
  SetError(error, errorSize, "bench version %.40s%s, this strandsim reads versions 1 to %d",
           version, digits > 40 ? "..." : "", BENCH_VERSION);
  return 0;
}

// Every required item of the bench was set; else `error` names the first that was not.
bool BenchItemsSeen(const ParseState& parse, char* error, size_t errorSize) {
  for (uint16_t item = 0; item < ITEM_PLACE; ++item) {
    if (parse.seen[item]) continue;
    char name[40];
    ItemName(item, name, sizeof name);
    SetError(error, errorSize, "the bench file has no \"%s\" line", name);
    return false;
  }
  return true;
}

// Every required item of the section's logger was set (nothing to check before the first
// section); else `error` names the first that was not, and the logger in a tray of several.
bool LoggerItemsSeen(const ParseState& parse, char* error, size_t errorSize) {
  if (parse.logger == nullptr) return true;
  char whose[32] = "logger";
  if (parse.version > 1) std::snprintf(whose, sizeof whose, "logger %u", parse.state.loggerCount);
  for (uint16_t item = ITEM_PLACE; item < ITEM_CRC; ++item) {
    if (parse.seen[item]) continue;
    if (item >= ITEM_MEMORY) {
      SetError(error, errorSize, "%s memory line %04X is missing", whose,
               (item - ITEM_MEMORY) * 16);
    } else {
      char name[40];
      ItemName(item, name, sizeof name);
      if (parse.version == 1) {
        SetError(error, errorSize, "the bench file has no \"%s\" line", name);
      } else {
        SetError(error, errorSize, "%s has no \"%s\" line", whose, name);
      }
    }
    return false;
  }
  return true;
}

// "logger N" (version 2): the previous section must be whole, and N is the tray's next number.
bool StartLoggerSection(ParseState& parse, const Words& words, size_t number, char* error,
                        size_t errorSize) {
  BenchState& state = parse.state;
  uint32_t ordinal = 0;
  const bool read = words.count == 2 && ReadNumber(words.word[1], TRAY_MAX, ordinal);
  if (read && ordinal != 0 && ordinal == state.loggerCount) {
    SetError(error, errorSize, "line %zu repeats \"logger %u\"", number, ordinal);
    return false;
  }
  if (!LoggerItemsSeen(parse, error, errorSize)) return false;
  if (!read || ordinal != state.loggerCount + 1u) {
    SetError(error, errorSize, "line %zu (logger) is damaged", number);
    return false;
  }
  parse.logger = &state.loggers[state.loggerCount++];
  std::memset(parse.logger, 0, sizeof *parse.logger);
  std::memset(parse.seen + ITEM_PLACE, 0, ITEM_COUNT - ITEM_PLACE);
  return true;
}

// The error line of a reader's refusal.
void SetReadError(int refusal, const char* key, size_t number, char* error, size_t errorSize) {
  if (refusal == UNKNOWN_KEY) {
    SetError(error, errorSize, "line %zu has an unknown key \"%s\"", number, key);
  } else if (refusal == OUTSIDE_LOGGER) {
    SetError(error, errorSize, "line %zu (%s) comes before the first \"logger\" line", number, key);
  } else if (refusal == SECOND_READER) {
    SetError(error, errorSize, "line %zu puts a second logger in the reader", number);
  } else {
    SetError(error, errorSize, "line %zu (%s) is damaged", number, key);
  }
}

bool ReadLine(ParseState& parse, char* line, size_t number, char* error, size_t errorSize) {
  char original[LINE_MAX + 1];
  std::strcpy(original, line);
  Words words{};
  if (!SplitWords(line, original, words) || words.count == 0) {
    SetError(error, errorSize, "line %zu is damaged", number);
    return false;
  }
  if (parse.version > 1 && std::strcmp(words.word[0], "logger") == 0) {
    return StartLoggerSection(parse, words, number, error, errorSize);
  }
  for (const LineReader& reader : LINE_READERS) {
    if (std::strcmp(words.word[0], reader.key) != 0) continue;
    const int item = reader.scope == SCOPE_LOGGER && parse.logger == nullptr
                         ? OUTSIDE_LOGGER
                         : reader.read(parse, words);
    if (item < 0) {
      SetReadError(item, reader.key, number, error, errorSize);
      return false;
    }
    if (parse.seen[item]) {
      char name[40];
      ItemName(static_cast<uint16_t>(item), name, sizeof name);
      SetError(error, errorSize, "line %zu repeats \"%s\"", number, name);
      return false;
    }
    parse.seen[item] = 1;
    return true;
  }
  SetError(error, errorSize, "line %zu has an unknown key \"%s\"", number, words.word[0]);
  return false;
}

// No identity is in the tray twice: the reader takes a logger by its identity.
bool IdentitiesDiffer(const BenchState& state, char* error, size_t errorSize) {
  for (uint8_t i = 0; i < state.loggerCount; ++i) {
    for (uint8_t j = 0; j < i; ++j) {
      if (std::memcmp(state.loggers[i].identity, state.loggers[j].identity, 8) != 0) continue;
      SetError(error, errorSize, "loggers %u and %u have the same identity", j + 1u, i + 1u);
      return false;
    }
  }
  return true;
}

// Sets up the parse for the text's version: version 1 is one logger's section from the start,
// in the reader, with no "place" line; version 2 starts with an empty tray.
void BeginVersion(ParseState& parse, int version) {
  parse.version = version;
  if (version == 1) {
    parse.logger = &parse.state.loggers[0];
    parse.seen[ITEM_PLACE] = 1;
    return;
  }
  parse.state.loggerCount = 0;
  parse.state.reader = READER_EMPTY;
}

}  // namespace

bool ParseBenchText(const char* text, size_t length, BenchState& state, char* error,
                    size_t errorSize) {
  BenchInit(state, 0, 0);
  ParseState parse{state, 0, nullptr, {}};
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
      const int version = ReadVersion(line, error, errorSize);
      if (version == 0) return false;
      BeginVersion(parse, version);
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
  return BenchItemsSeen(parse, error, errorSize) && LoggerItemsSeen(parse, error, errorSize) &&
         IdentitiesDiffer(state, error, errorSize);
}

}  // namespace sim
