// The strandsim commands that set up and break the bench around the logger: slot, port, fault
// and stats.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/bench/tray.h"
#include "sim/strandsim/cli.h"

namespace sim {

namespace {

// Carries a parsed slot command through ChangeBench to ApplySlot. The index counts from
// FIRST_SLOT, so it is a position in the slots array and not the slot's number.
struct SlotChange {
  uint8_t index;
  SlotSetting setting;
};

// The index is used unchecked, so CommandSlot must have bounded it. The whole setting is replaced,
// which leaves no text or length behind from an earlier kind.
bool ApplySlot(Cli&, BenchState& state, void* context) {
  const SlotChange& change = *static_cast<const SlotChange*>(context);
  state.slots[change.index] = change.setting;
  return true;
}

// A nonzero fail makes number and type meaningless; ApplyPort then ignores them.
struct PortChange {
  uint8_t fail, number, type;
};

bool ApplyPort(Cli&, BenchState& state, void* context) {
  const PortChange& change = *static_cast<const PortChange*>(context);
  state.portFail = change.fail;
  // While the port fails, the bench keeps its last number and type. Setting a port also ends a
  // failure, because fail is then 0.
  if (!change.fail) {
    state.portNumber = change.number;
    state.portType = change.type;
  }
  return true;
}

// One fault as the command names it: which countdown, and its extra number.
struct FaultChange {
  // Points at the word of the command and is no copy, so the words must live until the change has
  // been applied.
  const char* name;
  uint32_t count;
  long number;  // crc: the page; readpage: the error code
};

// A fault of the logger in the reader: crc, absent, noclear, scratch or nocopy.
bool ApplyLoggerFault(Cli& cli, LoggerFaults& faults, const FaultChange& change) {
  // ReadFault lets through only names known here or in ApplyFault; a name that matched nothing
  // would change nothing and still return true.
  const char* name = change.name;
  if (std::strcmp(name, "crc") == 0) {
    if (!LoggerSetCrcFault(faults, static_cast<uint16_t>(change.number), change.count)) {
      return Refuse(cli, "no room for a CRC fault on another page (%d at most)", CRC_FAULT_PAGES);
    }
  } else if (std::strcmp(name, "absent") == 0) {
    faults.absent = change.count;
  } else if (std::strcmp(name, "noclear") == 0) {
    faults.noclear = change.count;
  } else if (std::strcmp(name, "scratch") == 0) {
    faults.scratch = change.count;
  } else if (std::strcmp(name, "nocopy") == 0) {
    faults.nocopy = change.count;
  }
  return true;
}

// The bus's faults (short, readpage) are the bench's and need no logger; the others are the
// logger's in the reader, and `clear` takes off the bench's and that logger's.
bool ApplyFault(Cli& cli, BenchState& state, void* context) {
  const FaultChange& change = *static_cast<const FaultChange*>(context);
  // May be null when the reader holds no logger, so the bench's own faults are tried before the
  // null check below and work with an empty reader.
  Logger* logger = ReaderLogger(state);
  if (std::strcmp(change.name, "clear") == 0) {
    if (logger != nullptr) logger->faults = LoggerFaults{};
    state.shortCount = 0;
    state.readPageCode = 0;
    state.readPageCount = 0;
  } else if (std::strcmp(change.name, "short") == 0) {
    state.shortCount = change.count;
  } else if (std::strcmp(change.name, "readpage") == 0) {
    state.readPageCode = static_cast<uint8_t>(change.number);
    state.readPageCount = change.count;
  } else if (logger == nullptr) {
    return RefuseEmptyReader(cli);
  } else {
    return ApplyLoggerFault(cli, logger->faults, change);
  }
  return true;
}

bool ApplyStatsReset(Cli&, BenchState& state, void*) {
  state.stats = BusStats{};
  return true;
}

// The largest value of a signed 32-bit number: it fits a long even where that has 32 bits, and the
// cast to uint32_t loses nothing.
constexpr long COUNT_MAX = 0x7FFFFFFFL;

// On failure the count keeps its old value and nothing is reported here; the caller words the
// refusal.
bool ReadCount(const char* text, uint32_t& count) {
  long value = 0;
  if (!ReadNumberArgument(text, 0, COUNT_MAX, value)) return false;
  count = static_cast<uint32_t>(value);
  return true;
}

bool RefuseFaultUsage(Cli& cli) {
  return Refuse(cli,
                "fault short N | crc PAGE [N] | absent N | readpage CODE [N] | noclear N | "
                "scratch N | nocopy N | clear");
}

// Fills `change` from the words after "fault"; false, with the error naming what is wrong and
// the valid range of a number out of it, when they do not make a fault.
bool ReadFault(Cli& cli, int count, char** words, FaultChange& change) {
  if (count < 1) return RefuseFaultUsage(cli);
  const char* name = words[0];
  change.name = name;
  // The count when N is left out: "fault crc 129" strikes once. Only crc and readpage may omit it.
  change.count = 1;
  if (std::strcmp(name, "clear") == 0) return count == 1 || RefuseFaultUsage(cli);
  const bool crc = std::strcmp(name, "crc") == 0;
  if (crc || std::strcmp(name, "readpage") == 0) {
    if (count != 2 && count != 3) return RefuseFaultUsage(cli);
    // The upper bounds keep the later casts exact: a readpage code has to fit the single byte
    // ApplyFault stores.
    const long high = crc ? LOGGER_PAGE_COUNT - 1 : 255;
    const char* what = crc ? "PAGE" : "CODE";
    if (!ReadNumberArgument(words[1], 0, high, change.number)) {
      return Refuse(cli, "fault %s %s: %s is 0 to %ld, not \"%s\"", name, what, what, high,
                    words[1]);
    }
    if (count == 3 && !ReadCount(words[2], change.count)) {
      return Refuse(cli, "fault %s %s N: N is 0 to %ld, not \"%s\"", name, what, COUNT_MAX,
                    words[2]);
    }
    return true;
  }
  static const char* const COUNTED[] = {"short", "absent", "noclear", "scratch", "nocopy"};
  for (const char* counted : COUNTED) {
    if (std::strcmp(name, counted) != 0) continue;
    if (count != 2) return RefuseFaultUsage(cli);
    if (ReadCount(words[1], change.count)) return true;
    return Refuse(cli, "fault %s N: N is 0 to %ld, not \"%s\"", name, COUNT_MAX, words[1]);
  }
  return RefuseFaultUsage(cli);
}

}  // namespace

bool CommandSlot(Cli& cli, int count, char** words) {
  SlotChange change{};
  long number = 0;
  // This first reading only checks that the word is a number; its value is replaced by the
  // hexadecimal one below.
  if (count < 2 || !ReadNumberArgument(words[0], 0, 0xFF, number)) {
    return Refuse(cli, "slot NN main|sub|empty|id TEXT|length N, NN from 60 to 66 (hex)");
  }
  // NN is written in hex with or without 0x: "61" is slot 0x61.
  char* end = nullptr;
  number = std::strtol(words[0], &end, 16);
  // A character left after the hex digits is refused, and the range check is what keeps the index
  // inside the slots array. With slots from 0x60, "61" reads as 97 and gives index 1.
  if (*end != '\0' || number < FIRST_SLOT || number >= FIRST_SLOT + SLOT_COUNT) {
    return Refuse(cli, "slot NN: NN is 60 to 66 (hex), not \"%s\"", words[0]);
  }
  change.index = static_cast<uint8_t>(number - FIRST_SLOT);
  const char* kind = words[1];
  long length = 0;
  if (count == 2 && std::strcmp(kind, "main") == 0) {
    change.setting.kind = SLOT_MAIN;
  } else if (count == 2 && std::strcmp(kind, "sub") == 0) {
    change.setting.kind = SLOT_SUB;
  } else if (count == 2 && std::strcmp(kind, "empty") == 0) {
    change.setting.kind = SLOT_EMPTY;
  } else if (count == 3 && std::strcmp(kind, "length") == 0 &&
             ReadNumberArgument(words[2], 0, 255, length)) {
    change.setting.kind = SLOT_LENGTH;
    change.setting.length = static_cast<uint8_t>(length);
  } else if (count >= 3 && std::strcmp(kind, "id") == 0) {
    // Room for one character more than allowed, plus the terminator. A text that is too long is
    // thus cut to SLOT_TEXT_MAX + 1 characters and refused by the length check, where a tighter
    // buffer would quietly accept its beginning.
    char text[SLOT_TEXT_MAX + 2] = "";
    for (int i = 2; i < count; ++i) {
      const size_t used = std::strlen(text);
      // Joins the words again with one space between them, so "id AB CD" gives "AB CD". Once the
      // buffer is full, further words add nothing.
      std::snprintf(text + used, sizeof text - used, "%s%s", i > 2 ? " " : "", words[i]);
    }
    const size_t textLength = std::strlen(text);
    bool printable = textLength > 0 && textLength <= SLOT_TEXT_MAX && text[0] != ' ';
    for (size_t i = 0; i < textLength; ++i)
      printable = printable && text[i] >= 0x20 && text[i] < 0x7F;
    if (!printable) return Refuse(cli, "slot id TEXT: 1 to 50 printable characters");
    change.setting.kind = SLOT_ID;
    // The extra byte copies the terminator.
    std::memcpy(change.setting.text, text, textLength + 1);
  } else {
    // Also reached by a known kind with the wrong number of words, or by a length out of range.
    return Refuse(cli, "slot NN main|sub|empty|id TEXT|length N, N from 0 to 255");
  }
  return ChangeBench(cli, ApplySlot, &change);
}

bool CommandPort(Cli& cli, int count, char** words) {
  PortChange change{};
  long number = 0;
  long type = 0;
  if (count == 1 && std::strcmp(words[0], "fail") == 0) {
    // Number and type stay 0 here and never reach the bench.
    change.fail = 1;
  } else if (count == 2 && ReadNumberArgument(words[0], 0, 255, number) &&
             ReadNumberArgument(words[1], 0, 255, type)) {
    change.number = static_cast<uint8_t>(number);
    change.type = static_cast<uint8_t>(type);
  } else {
    return Refuse(cli, "port CH CL (0 to 255 each) | port fail");
  }
  return ChangeBench(cli, ApplyPort, &change);
}

bool CommandFault(Cli& cli, int count, char** words) {
  FaultChange change{};
  // ReadFault has already reported the error, so nothing is added.
  if (!ReadFault(cli, count, words, change)) return false;
  return ChangeBench(cli, ApplyFault, &change);
}

bool CommandStats(Cli& cli, int count, char** words) {
  if (count == 1 && std::strcmp(words[0], "reset") == 0) {
    return ChangeBench(cli, ApplyStatsReset, nullptr);
  }
  if (count != 0) return Refuse(cli, "stats [reset]");
  // Static keeps the whole bench state off the stack; the one copy is shared by all calls and read
  // anew before each printing.
  static BenchState state;
  if (!ReadBenchNow(cli, state)) return false;
  for (uint8_t i = 0; i < STAT_COUNT; ++i) {
    std::printf("%s: %" PRIu64 "\n", BusStatName(i), state.stats.value[i]);
  }
  return true;
}

}  // namespace sim
