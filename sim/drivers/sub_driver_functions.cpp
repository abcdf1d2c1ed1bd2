// The simulated sub-driver's functions at register level: one function number per case, the
// port field of AX accepted whatever it holds, one bus with the logger in the reader on it, if
// any. A set carry with an error number in AL reports failure.
#include <cstring>

#include "platform/far_memory.h"
#include "sim/drivers/driver_call.h"
#include "sim/logger/crc16.h"

namespace sim {

namespace {

// The sub-driver's error numbers.
constexpr uint8_t ERROR_UNKNOWN_FUNCTION = 1;
constexpr uint8_t ERROR_BAD_BUFFER = 2;  // ES:BX names no lent memory
constexpr uint8_t ERROR_NO_DEVICE = 3;   // no presence on the bus
constexpr uint8_t ERROR_CRC = 4;         // a page failed its CRC
constexpr uint8_t ERROR_NO_DEFAULT_PORT = 5;

constexpr uint16_t SHORT_INDICATION = 0x0101;  // DH AND DL AND 3 non-zero
constexpr uint8_t ROM_MATCH = 0x55;
constexpr uint8_t ROM_READ = 0x33;
constexpr uint8_t COMMAND_READ_MEMORY = 0xA5;

void Fail(RegisterBlock& registers, uint8_t error) {
  registers.carry = 1;
  SetLowByte(registers.ax, error);
}

void Answer(RegisterBlock& registers, uint8_t al) {
  registers.carry = 0;
  SetLowByte(registers.ax, al);
}

// A short strikes a setup or access call while its countdown lasts.
bool ShortStrikes(DriverCall& call) {
  if (call.state.shortCount == 0) return false;
  --call.state.shortCount;
  call.changed = 1;
  return true;
}

uint8_t* Buffer(const RegisterBlock& registers, uint32_t length) {
  return ResolveFarMemory(FarPointer{registers.es, registers.bx}, length);
}

bool Select(DriverCall& call) {
  if (!WireReset(call)) return false;
  WireTouch(call, ROM_MATCH);
  for (uint8_t byte : call.link.idBuffer)
    WireTouch(call, byte);
  return true;
}

// 0x00: bus setup.
void Setup(DriverCall& call, RegisterBlock& registers) {
  const bool shorted = ShortStrikes(call);
  registers.dx = shorted ? SHORT_INDICATION : 0;
  Answer(registers, shorted ? 0 : 1);
}

// 0x01: reset, AL 1 with presence.
void Reset(DriverCall& call, RegisterBlock& registers) {
  registers.dx = 0;
  Answer(registers, WireReset(call) ? 1 : 0);
}

// 0x02: send the byte in AL, AL gives what the wire carried.
void SendByte(DriverCall& call, RegisterBlock& registers) {
  Answer(registers, WireTouch(call, LowByte(registers.ax)));
}

// 0x05: find a device (of the family asked for by 0x0D01) and make its identity current.
void FindDevice(DriverCall& call, RegisterBlock& registers) {
  WireSearch(call);
  if (!WireReset(call)) {
    Answer(registers, 0);
    return;
  }
  uint8_t identity[8];
  WireSearchByte(call, ROM_READ);
  for (uint8_t& byte : identity)
    byte = WireSearchByte(call, 0xFF);
  if (call.link.familySet && identity[0] != call.link.family) {
    Answer(registers, 0);
    return;
  }
  std::memcpy(call.link.idBuffer, identity, 8);
  Answer(registers, 1);
}

// 0x06: reset and select the current device (AL 0x00, 0xF0, 0x69, 0xEC).
void Access(DriverCall& call, RegisterBlock& registers) {
  const uint8_t variant = LowByte(registers.ax);
  if (variant != 0x00 && variant != 0xF0 && variant != 0x69 && variant != 0xEC) {
    Fail(registers, ERROR_UNKNOWN_FUNCTION);
    return;
  }
  if (ShortStrikes(call)) {
    registers.dx = SHORT_INDICATION;
    Answer(registers, 0);
    return;
  }
  registers.dx = 0;
  Answer(registers, Select(call) ? 1 : 0);
}

// 0x07: the address of the identity buffer.
void IdBuffer(RegisterBlock& registers) {
  const FarPointer address = SubDriverIdBuffer();
  registers.es = address.segment;
  registers.bx = address.offset;
  Answer(registers, 1);
}

// 0x0C (after a reset) and 0x0E04: each byte of ES:BX[CX] touched and replaced by the wire's.
void Block(DriverCall& call, RegisterBlock& registers, bool startWithReset) {
  uint8_t* block = registers.cx ? Buffer(registers, registers.cx) : nullptr;
  if (registers.cx != 0 && block == nullptr) {
    Fail(registers, ERROR_BAD_BUFFER);
    return;
  }
  ++call.stats.value[STAT_EXCHANGES];
  if (startWithReset) WireReset(call);
  for (uint16_t i = 0; i < registers.cx; ++i)
    block[i] = WireTouch(call, block[i]);
  Answer(registers, 1);
}

// 0x0D03: read page CL into ES:BX, checked by its CRC.
void ReadPage(DriverCall& call, RegisterBlock& registers) {
  if (call.state.readPageCount > 0) {
    --call.state.readPageCount;
    call.changed = 1;
    Fail(registers, call.state.readPageCode);
    return;
  }
  uint8_t* target = Buffer(registers, LOGGER_PAGE_SIZE);
  if (target == nullptr) {
    Fail(registers, ERROR_BAD_BUFFER);
    return;
  }
  ++call.stats.value[STAT_PAGE_READS];
  if (!Select(call)) {
    Fail(registers, ERROR_NO_DEVICE);
    return;
  }
  const uint16_t address = static_cast<uint16_t>(LowByte(registers.cx) * LOGGER_PAGE_SIZE);
  const uint8_t command[3] = {COMMAND_READ_MEMORY, LowByte(address), HighByte(address)};
  uint16_t crc = 0;
  for (uint8_t byte : command)
    crc = Crc16Step(crc, WireTouch(call, byte));
  uint8_t page[LOGGER_PAGE_SIZE + 2];
  for (uint8_t& byte : page)
    byte = WireTouch(call, 0xFF);
  if (Crc16Block(crc, page, sizeof page) != 0xB001) {
    Fail(registers, ERROR_CRC);
    return;
  }
  std::memcpy(target, page, LOGGER_PAGE_SIZE);
  Answer(registers, LOGGER_PAGE_SIZE);
}

// 0x0E05: the default port, CH port number and CL port type.
void DefaultPort(DriverCall& call, RegisterBlock& registers) {
  if (call.state.portFail) {
    Fail(registers, ERROR_NO_DEFAULT_PORT);
    return;
  }
  registers.cx = MakeWord(call.state.portNumber, call.state.portType);
  Answer(registers, 1);
}

void FunctionD(DriverCall& call, RegisterBlock& registers) {
  switch (LowByte(registers.ax)) {
    case 0x01:  // family search: CL is the family the next 0x05 looks for
      call.link.family = LowByte(registers.cx);
      call.link.familySet = 1;
      Answer(registers, 1);
      break;
    case 0x03:
      ReadPage(call, registers);
      break;
    default:
      Fail(registers, ERROR_UNKNOWN_FUNCTION);
  }
}

void FunctionE(DriverCall& call, RegisterBlock& registers) {
  switch (LowByte(registers.ax)) {
    case 0x03:  // the bus's mode: always the one the page reads want
      SetLowByte(registers.cx, 1);
      Answer(registers, 1);
      break;
    case 0x04:
      Block(call, registers, false);
      break;
    case 0x05:
      DefaultPort(call, registers);
      break;
    default:
      Fail(registers, ERROR_UNKNOWN_FUNCTION);
  }
}

void RunFunction(DriverCall& call, RegisterBlock& registers, uint8_t function) {
  switch (function) {
    case 0x00:
      Setup(call, registers);
      break;
    case 0x01:
      Reset(call, registers);
      break;
    case 0x02:
      SendByte(call, registers);
      break;
    case 0x05:
      FindDevice(call, registers);
      break;
    case 0x06:
      Access(call, registers);
      break;
    case 0x07:
      IdBuffer(registers);
      break;
    case 0x0C:
      Block(call, registers, true);
      break;
    case 0x0D:
      FunctionD(call, registers);
      break;
    case 0x0E:
      FunctionE(call, registers);
      break;
    default:
      Fail(registers, ERROR_UNKNOWN_FUNCTION);
  }
}

}  // namespace

void SubDriverFunction(DriverCall& call, RegisterBlock& registers) {
  const uint8_t function = (registers.ax >> 8) & 0x0F;
  RunFunction(call, registers, function);
  const uint8_t carried = call.link.logger.carried;
  BookCarried(call.stats, function == 0x05 ? uint8_t{CARRIED_SEARCH} : carried);
}

}  // namespace sim
