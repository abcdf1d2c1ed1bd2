// The logger's bus face: presence on reset, the identity commands, and the memory commands
// byte by byte (read memory with CRC, scratchpad write, read and copy, clear memory).
#include <cstring>

#include "sim/logger/crc16.h"
#include "sim/logger/logger.h"

namespace sim {

namespace {

// Plays the logger's side of the bus as a state machine advanced one byte at a time: LoggerReset
// arms it, then LoggerTouch passes the master's byte to Step, which dispatches on the link's
// phase. Identity phases lead to a memory command, whose phases take in an address, stream memory,
// or fill, read back and copy the scratchpad. Progress within an exchange lives in LoggerLink,
// whose position field each phase uses in its own way. Memory, scratchpad, ta1, ta2, es and fault
// counts live in Logger and outlast a reset, so scratchpad write, read and copy can be separate
// exchanges.
enum LinkPhase : uint8_t {
  LINK_SILENT,       // drives nothing until the next reset
  LINK_ROM_COMMAND,  // waits for an identity command
  LINK_MATCH_ID,     // receives the eight identity bytes of a select
  LINK_SEND_ID,      // sends its identity
  LINK_MEMORY_COMMAND,
  LINK_READ_ADDRESS,
  LINK_READ_DATA,
  LINK_WRITE_ADDRESS,
  LINK_WRITE_DATA,
  LINK_READ_SCRATCHPAD,
  LINK_COPY_AUTHORIZATION,
  LINK_COPY_DONE,
};

// Held in the link's position while it is in LINK_READ_DATA, where it tells which part of a page
// goes out next.
enum ReadStep : uint8_t { READ_DATA_BYTE, READ_CRC_LOW, READ_CRC_HIGH };

constexpr uint8_t ROM_MATCH = 0x55;
constexpr uint8_t ROM_READ = 0x33;
constexpr uint8_t ROM_SKIP = 0xCC;
constexpr uint8_t COMMAND_READ_MEMORY = 0xA5;
constexpr uint8_t COMMAND_WRITE_SCRATCHPAD = 0x0F;
constexpr uint8_t COMMAND_READ_SCRATCHPAD = 0xAA;
constexpr uint8_t COMMAND_COPY_SCRATCHPAD = 0x55;
constexpr uint8_t COMMAND_CLEAR_MEMORY = 0x3C;
constexpr uint8_t COPY_CONFIRMATION = 0xAA;  // alternating bits once the copy is done

void Count(LoggerLink& link, uint8_t stat) {
  if (link.stats) ++link.stats->value[stat];
}

// Classifies a stream by its start address alone: one that begins at 0x21F counts as status even
// if it runs on into the alarm area at 0x220.
uint8_t StreamCarried(uint16_t address) {
  if (address >= REGISTER_PAGE && address < ALARM_AREA) return CARRIED_STATUS;
  if (address >= ALARM_AREA && address < ALARM_AREA_END) return CARRIED_ALARM;
  if (address >= HISTOGRAM_AREA && address < HISTOGRAM_AREA_END) return CARRIED_HISTOGRAM;
  if (address >= LOG_AREA && address < LOGGER_MEMORY_SIZE) return CARRIED_LOG;
  return CARRIED_OTHER;
}

uint8_t StreamStat(uint8_t carried) {
  switch (carried) {
    case CARRIED_STATUS:
      return STAT_STATUS_STREAMS;
    case CARRIED_ALARM:
      return STAT_ALARM_STREAMS;
    case CARRIED_HISTOGRAM:
      return STAT_HISTOGRAM_STREAMS;
    case CARRIED_LOG:
      return STAT_LOG_STREAMS;
    default:
      return STAT_OTHER_STREAMS;
  }
}

// Takes one fault strike when it is armed.
bool Strike(Logger& logger, uint32_t& count) {
  if (count == 0) return false;
  --count;
  // The spent count is itself state to keep, so even a strike that suppresses a command marks the
  // logger changed.
  logger.changed = 1;
  return true;
}

void RomCommand(Logger& logger, LoggerLink& link, uint8_t command) {
  link.position = 0;
  if (command == ROM_MATCH) {
    link.phase = LINK_MATCH_ID;
  } else if (command == ROM_READ) {
    link.phase = LINK_SEND_ID;
  } else if (command == ROM_SKIP) {
    link.phase = LINK_MEMORY_COMMAND;
  } else {
    link.phase = LINK_SILENT;
  }
  (void)logger;
}

void MemoryCommand(Logger& logger, LoggerLink& link, uint8_t command) {
  // After a match or an identity read the position stands at 8; without this zero the first
  // address byte would land beyond the three-byte received array.
  link.position = 0;
  link.phase = LINK_SILENT;
  switch (command) {
    case COMMAND_READ_MEMORY:
      link.phase = LINK_READ_ADDRESS;
      break;
    case COMMAND_WRITE_SCRATCHPAD:
      Count(link, STAT_SCRATCHPAD_WRITES);
      link.carried = CARRIED_SCRATCHPAD;
      link.phase = LINK_WRITE_ADDRESS;
      break;
    case COMMAND_READ_SCRATCHPAD:
      Count(link, STAT_SCRATCHPAD_READS);
      link.carried = CARRIED_SCRATCHPAD;
      // The fault is spent when the command arrives, even if no data byte is then read. Position 0
      // spoils the first data byte.
      link.corruptByte = Strike(logger, logger.faults.scratch) ? 0 : 0xFF;
      link.phase = LINK_READ_SCRATCHPAD;
      break;
    case COMMAND_COPY_SCRATCHPAD:
      Count(link, STAT_SCRATCHPAD_COPIES);
      link.carried = CARRIED_SCRATCHPAD;
      link.phase = LINK_COPY_AUTHORIZATION;
      break;
    case COMMAND_CLEAR_MEMORY:
      Count(link, STAT_CLEARS);
      link.carried = CARRIED_CLEAR;
      // Without the enable bit in the control register the command is counted but clears nothing
      // and spends no fault.
      if (logger.memory[REGISTER_PAGE + REG_CONTROL] & CONTROL_CLEAR_ENABLE) {
        if (!Strike(logger, logger.faults.noclear)) LoggerClearMission(logger);
        logger.changed = 1;
      }
      break;
    default:
      break;
  }
}

void ReadAddress(LoggerLink& link, uint8_t byte) {
  link.received[link.position++] = byte;
  if (link.position < 2) return;
  // Low byte first: 0x00 then 0x02 gives 0x200.
  link.address = static_cast<uint16_t>(link.received[0] | (link.received[1] << 8));
  // The first page's CRC also covers the command and both address bytes; ReadData restarts later
  // pages from 0.
  link.crc =
      Crc16Step(Crc16Step(Crc16Step(0, COMMAND_READ_MEMORY), link.received[0]), link.received[1]);
  link.carried = StreamCarried(link.address);
  Count(link, StreamStat(link.carried));
  if (link.address % LOGGER_PAGE_SIZE != 0) Count(link, STAT_PAGES_STREAMED);  // a part page
  link.position = READ_DATA_BYTE;
  // A start beyond memory goes silent, which keeps ReadData's index within the array.
  link.phase = link.address < LOGGER_MEMORY_SIZE ? LINK_READ_DATA : LINK_SILENT;
}

// Sends data up to the page's end, then two CRC bytes, then the next page. A start at 0x210 gives
// 16 data bytes before the first CRC.
uint8_t ReadData(Logger& logger, LoggerLink& link) {
  if (link.position == READ_DATA_BYTE) {
    if (link.address % LOGGER_PAGE_SIZE == 0) Count(link, STAT_PAGES_STREAMED);
    const uint8_t byte = logger.memory[link.address++];
    link.crc = Crc16Step(link.crc, byte);
    if (link.address % LOGGER_PAGE_SIZE == 0) link.position = READ_CRC_LOW;
    return byte;
  }
  if (link.position == READ_CRC_LOW) {
    uint16_t sent = static_cast<uint16_t>(~link.crc);
    // The address has already moved past the page: after 0x21F it is 0x220, and stepping back one
    // yields page 16, not 17.
    const uint16_t page = static_cast<uint16_t>((link.address - 1) / LOGGER_PAGE_SIZE);
    CrcFault* fault = LoggerCrcFault(logger.faults, page);
    if (fault != nullptr && Strike(logger, fault->count)) sent ^= 0x5A5A;
    // Keeps the value as sent, fault included, so that the high byte belongs to the same CRC as
    // the low one.
    link.crc = sent;
    link.position = READ_CRC_HIGH;
    return static_cast<uint8_t>(sent & 0xFF);
  }
  const uint8_t high = static_cast<uint8_t>(link.crc >> 8);
  link.crc = 0;
  link.position = READ_DATA_BYTE;
  // Checked only after the high CRC byte, so the last page still gets its whole CRC.
  if (link.address >= LOGGER_MEMORY_SIZE) link.phase = LINK_SILENT;
  return high;
}

void WriteAddress(Logger& logger, LoggerLink& link, uint8_t byte) {
  link.received[link.position++] = byte;
  if (link.position < 2) return;
  logger.ta1 = link.received[0];
  logger.ta2 = link.received[1];
  logger.es = logger.ta1 & 0x1F;
  logger.changed = 1;
  // Data starts at the offset within the scratchpad: ta1 of 0x25 puts the first byte at 5.
  link.position = logger.ta1 & 0x1F;
  link.phase = LINK_WRITE_DATA;
}

void WriteData(Logger& logger, LoggerLink& link, uint8_t byte) {
  if (link.position > 31) return;  // bytes past the scratchpad's end are lost
  logger.scratchpad[link.position] = byte;
  // Tracks the last offset written: three bytes from offset 5 leave es at 7.
  logger.es = static_cast<uint8_t>(link.position);
  logger.changed = 1;
  ++link.position;
}

uint8_t ReadScratchpad(const Logger& logger, LoggerLink& link) {
  const uint16_t step = link.position++;
  if (step == 0) return logger.ta1;
  if (step == 1) return logger.ta2;
  if (step == 2) return logger.es;
  // Data follows the three header bytes. With ta1 0x25 and es 7, steps 3 to 5 send offsets 5 to 7,
  // and step 6 reaches 8 and ends the read.
  const uint16_t offset = static_cast<uint16_t>((logger.ta1 & 0x1F) + step - 3);
  if (offset > logger.es) {
    link.phase = LINK_SILENT;
    return 0xFF;
  }
  const uint8_t wrong = (step - 3 == link.corruptByte) ? 0x01 : 0x00;
  return static_cast<uint8_t>(logger.scratchpad[offset] ^ wrong);
}

void CopyAuthorization(Logger& logger, LoggerLink& link, uint8_t byte) {
  link.received[link.position++] = byte;
  if (link.position < 3) return;
  // Set before the checks so that each refusal below leaves the link silent; only a copy that
  // passes them moves on to the confirmation.
  link.phase = LINK_SILENT;
  if (link.received[0] != logger.ta1 || link.received[1] != logger.ta2 ||
      link.received[2] != logger.es) {
    return;
  }
  // Tested after the match, so a wrong authorization does not use up the fault.
  if (Strike(logger, logger.faults.nocopy)) return;
  const uint8_t start = logger.ta1 & 0x1F;
  // Both ends are inclusive, so offsets 5 to 7 store three bytes; an es below the start would make
  // the unsigned length wrap.
  if (logger.es >= start) {
    const uint16_t address = static_cast<uint16_t>(logger.ta1 | (logger.ta2 << 8));
    LoggerStore(logger, address, logger.scratchpad + start,
                static_cast<uint16_t>(logger.es - start + 1));
  }
  logger.changed = 1;
  link.phase = LINK_COPY_DONE;
}

// What the logger drives onto the wire in the next slot (0xFF when it only listens), and the
// step of its exchange that the master's byte makes.
uint8_t Step(Logger& logger, LoggerLink& link, uint8_t sent) {
  switch (link.phase) {
    case LINK_ROM_COMMAND:
      RomCommand(logger, link, sent);
      return 0xFF;
    case LINK_MATCH_ID:
      if (sent != logger.identity[link.position]) {
        // One differing byte deselects the logger until the next reset.
        link.phase = LINK_SILENT;
      } else if (++link.position == 8) {
        link.phase = LINK_MEMORY_COMMAND;
      }
      return 0xFF;
    case LINK_SEND_ID: {
      const uint8_t byte = logger.identity[link.position];
      // A logger that has sent its identity counts as selected and takes a memory command without
      // another reset.
      if (++link.position == 8) link.phase = LINK_MEMORY_COMMAND;
      return byte;
    }
    case LINK_MEMORY_COMMAND:
      MemoryCommand(logger, link, sent);
      return 0xFF;
    case LINK_READ_ADDRESS:
      ReadAddress(link, sent);
      return 0xFF;
    case LINK_READ_DATA:
      return ReadData(logger, link);
    case LINK_WRITE_ADDRESS:
      WriteAddress(logger, link, sent);
      return 0xFF;
    case LINK_WRITE_DATA:
      WriteData(logger, link, sent);
      return 0xFF;
    case LINK_READ_SCRATCHPAD:
      return ReadScratchpad(logger, link);
    case LINK_COPY_AUTHORIZATION:
      CopyAuthorization(logger, link, sent);
      return 0xFF;
    case LINK_COPY_DONE:
      return COPY_CONFIRMATION;
    default:
      return 0xFF;
  }
}

}  // namespace

bool LoggerReset(Logger& logger, LoggerLink& link) {
  // Ends the old exchange first, so a detached or absent logger is left silent.
  LoggerResetUnanswered(link);
  if (!logger.attached) return false;
  // Comes after the attached test, so resets of a detached logger do not spend the fault.
  if (Strike(logger, logger.faults.absent)) return false;
  std::memcpy(link.peer, logger.identity, sizeof link.peer);
  link.phase = LINK_ROM_COMMAND;
  return true;
}

// Leaves the scratchpad and its address registers alone; peer may stay stale because it is
// compared only when the phase is not silent.
void LoggerResetUnanswered(LoggerLink& link) {
  link.position = 0;
  link.phase = LINK_SILENT;
  link.carried = CARRIED_OTHER;
}

uint8_t LoggerTouch(Logger& logger, LoggerLink& link, uint8_t sent) {
  // Another logger put in the reader mid-exchange must never carry on the first one's stream.
  if (link.phase != LINK_SILENT &&
      (!logger.attached || std::memcmp(link.peer, logger.identity, sizeof link.peer) != 0)) {
    link.phase = LINK_SILENT;
  }
  // A zero bit from either side wins on the wire: the master sends 0xFF to read a byte unaltered,
  // while sending 0x0F against 0xAA carries 0x0A. The exchange advances either way.
  return static_cast<uint8_t>(sent & Step(logger, link, sent));
}

}  // namespace sim
