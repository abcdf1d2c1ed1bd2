// The sub-driver operations the step machinery calls: bus setup and reset, bytes, device
// search, access with its retries on a shorted bus, the identity buffer, blocks and pages.
#include "driver/sub_driver.h"

#include "driver/driver_function.h"
#include "driver/driver_gate.h"

namespace {

constexpr int ACCESS_TRIES = 5;
constexpr uint16_t ID_BYTES = 8;
constexpr uint16_t PAGE_BYTES = 32;

// Sets AX for a sub-driver function of the handle's port.
void SetSubAx(int32_t handle, uint16_t function, uint16_t alPart) {
  DriverRegisters.inAx = FunctionAx(HandlePort(handle), function, alPart);
}

// The access function with subfunction `alPart`, issued again while the bus shows a short.
int16_t AccessWithRetries(int32_t handle, uint16_t alPart) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(handle, 0x06, alPart);
  for (int call = 0; call < ACCESS_TRIES; ++call) {
    if (!IssueFunction(SubDriverVector)) return DriverFailure();
    if (!ShortShown()) return OutAl();
  }
  return 0;
}

// A block of `length` bytes at ES:BX (count in CX) exchanged on the bus.
int16_t ExchangeBlock(int32_t handle, uint16_t functionAndAl, uint8_t* block, uint16_t length) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(handle, functionAndAl >> 8, functionAndAl & 0xFF);
  DriverRegisters.inCx = length;
  if (!IssueWithBuffer(SubDriverVector, block, length)) return DriverFailure();
  return OutCxSigned();
}

}  // namespace

int16_t NetSetup(int32_t handle) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(handle, 0x00, 0x00);
  if (!IssueFunction(SubDriverVector)) return OutAl() == 2 ? 3 : 4;
  if (OutAl() == 1) return 1;
  return ShortShown() ? 2 : 0;
}

int16_t NetReset(int32_t handle) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(handle, 0x01, 0x00);
  if (!IssueFunction(SubDriverVector)) return OutAl() == 1 ? -1 : 5;
  if (OutAl() == 1) return (OutDh() & OutDl() & 4) != 0 ? 2 : 1;
  return ShortShown() ? 3 : 0;
}

int16_t NetSendByte(int32_t handle, uint16_t byte) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(handle, 0x02, byte);  // OR-ed in unmasked: callers pass 0 to 255
  if (!IssueFunction(SubDriverVector)) return DriverFailure();
  return OutAl();
}

int16_t NetFindDevice(int32_t handle, uint8_t*) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(handle, 0x05, 0x00);
  if (!IssueFunction(SubDriverVector)) return DriverFailure();
  return OutAl();
}

int16_t NetAccess(int32_t handle, uint8_t*) {
  return AccessWithRetries(handle, 0x00);
}
int16_t NetAccessF0(int32_t handle, uint8_t*) {
  return AccessWithRetries(handle, 0xF0);
}
int16_t NetAccess69(int32_t handle, uint8_t*) {
  return AccessWithRetries(handle, 0x69);
}
int16_t NetAccessEC(int32_t handle, uint8_t*) {
  return AccessWithRetries(handle, 0xEC);
}

// Function 0x07 always answers with the identity buffer's address; neither the vector nor the
// carry flag is looked at here (NetCurrentId has tested the vector).
FarPointer NetIdBuffer(int16_t portNumber) {
  DriverRegisters.inAx = FunctionAx(static_cast<uint16_t>(portNumber & 0x0F), 0x07, 0x00);
  NetCallDriver(SubDriverVector, DriverRegisters);
  return FarPointer{DriverRegisters.es, DriverRegisters.outBx};
}

// Entry 0 at 0 reads the sub-driver's current identity into the eight entries; otherwise the
// entries' low bytes are written into it. An address from function 0x07 that names no lent
// memory is not touched: the result is then 0 and the array is left as it was.
int16_t NetCurrentId(int32_t handle, uint8_t*, uint16_t* id) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  uint8_t* buffer =
      ResolveFarMemory(NetIdBuffer(static_cast<int16_t>(HandlePort(handle))), ID_BYTES);
  if (buffer == nullptr) return 0;
  bool reading = id[0] == 0;
  for (uint16_t i = 0; i < ID_BYTES; ++i) {
    if (reading) {
      id[i] = buffer[i];
    } else {
      buffer[i] = static_cast<uint8_t>(id[i] & 0xFF);
    }
  }
  return 1;
}

int16_t NetBlockStart(int32_t handle, uint8_t* block, uint16_t length) {
  return ExchangeBlock(handle, 0x0C00, block, length);
}

int16_t NetBlockContinue(int32_t handle, uint8_t* block, uint16_t length) {
  return ExchangeBlock(handle, 0x0E04, block, length);
}

int16_t NetSearchFamily(int32_t handle, uint8_t*, uint16_t familyCode) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(handle, 0x0D, 0x01);
  DriverRegisters.inCx = familyCode & 0xFF;
  if (!IssueFunction(SubDriverVector)) return DriverFailure();
  return 1;
}

int16_t NetReadPage(int32_t handle, uint8_t*, uint16_t page, uint8_t* buffer, uint16_t option) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(handle, 0x0D, 0x03);
  DriverRegisters.inCx = static_cast<uint16_t>(((option & 1) << 8) | (page & 0xFF));
  if (!IssueWithBuffer(SubDriverVector, buffer, PAGE_BYTES)) return DriverFailure();
  return OutAl();
}

int16_t NetSubOp0E03(int32_t handle, uint16_t flag, uint16_t value) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(handle, 0x0E, 0x03);
  DriverRegisters.inCx = static_cast<uint16_t>(((flag & 1) << 8) | (value & 0xFF));
  if (!IssueFunction(SubDriverVector)) return DriverFailure();
  return OutCl();
}
