// The sub-driver operations that complete its interface; no tool calls them, so each issues
// its function exactly as packed and passes the registers on as its result.
#include "driver/sub_driver_more.h"

#include "driver/driver_function.h"
#include "driver/driver_gate.h"

namespace {

void SetSubAx(int32_t handle, uint16_t function, uint16_t alPart) {
  DriverRegisters.inAx = FunctionAx(HandlePort(handle), function, alPart);
}

// A function with no inputs besides AX that gives AL.
int16_t AlFunction(int32_t handle, uint16_t function, uint16_t alPart) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(handle, function, alPart);
  if (!IssueFunction(SubDriverVector)) return DriverFailure();
  return OutAl();
}

// A function with no inputs besides AX that gives 1.
int16_t ConstantFunction(int32_t handle, uint16_t function, uint16_t alPart) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(handle, function, alPart);
  if (!IssueFunction(SubDriverVector)) return DriverFailure();
  return 1;
}

// Functions 0x0A and 0x0B: a subfunction, a buffer and a count; gives CX.
int16_t BufferCountFunction(int32_t handle, uint16_t function, uint16_t subfunction,
                            uint8_t* buffer, uint16_t bufferSize, uint16_t count) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(handle, function, subfunction);
  DriverRegisters.inCx = count;
  if (!IssueWithBuffer(SubDriverVector, buffer, bufferSize)) return DriverFailure();
  return OutCxSigned();
}

// The reference value of 0x0D04 and 0x0D07 travels as a 2-bit code: (v >> 2) AND 3 goes in,
// and 2 << (code AND 3) comes back.
uint16_t ToTwoBitCode(uint16_t v) {
  return static_cast<uint16_t>((v >> 2) & 3);
}
uint16_t FromTwoBitCode(uint16_t code) {
  return static_cast<uint16_t>(2u << (code & 3));
}

}  // namespace

int16_t NetSubOp03(int32_t handle, uint16_t byte) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(handle, 0x03, byte);
  if (!IssueFunction(SubDriverVector)) return DriverFailure();
  return OutAl() & 1;
}

int16_t NetSubOp04(int32_t handle, uint8_t*) {
  return AlFunction(handle, 0x04, 0x00);
}
int16_t NetSubOp08(int32_t handle, uint8_t*) {
  return AlFunction(handle, 0x08, 0x00);
}
int16_t NetSubOp09(int32_t handle, uint8_t*) {
  return AlFunction(handle, 0x09, 0x00);
}

int16_t NetSubOp0A(int32_t handle, uint8_t*, uint16_t subfunction, uint8_t* buffer,
                   uint16_t bufferSize, uint16_t count) {
  return BufferCountFunction(handle, 0x0A, subfunction, buffer, bufferSize, count);
}

int16_t NetSubOp0B(int32_t handle, uint8_t*, uint16_t subfunction, uint8_t* buffer,
                   uint16_t bufferSize, uint16_t count) {
  return BufferCountFunction(handle, 0x0B, subfunction, buffer, bufferSize, count);
}

// Without a handle of its own it addresses the port of the session in SessionHandle, as every
// other function addresses the port of the handle it is given.
int32_t NetSubOp0A08(uint16_t count, uint8_t* buffer, uint16_t bufferSize, uint16_t byte,
                     uint16_t number) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(SessionHandle, 0x0A, 0x08);
  DriverRegisters.inCx = count;
  DriverRegisters.inDx = static_cast<uint16_t>(((number & 0x0F) << 8) | (byte & 0xFF));
  if (!IssueWithBuffer(SubDriverVector, buffer, bufferSize)) return DriverFailure();
  return DriverRegisters.outAx;
}

int16_t NetSubOp0D02(int32_t handle, uint8_t*) {
  return ConstantFunction(handle, 0x0D, 0x02);
}

int16_t NetSubOp0D04(int32_t handle, uint8_t*, uint16_t byte, uint16_t count, uint16_t bitA,
                     uint16_t& v, uint16_t bitB) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(handle, 0x0D, 0x04);
  DriverRegisters.inCx = count;
  uint16_t dh = static_cast<uint16_t>(((bitB & 1) << 3) | ((bitA & 1) << 2) | ToTwoBitCode(v));
  DriverRegisters.inDx = static_cast<uint16_t>((dh << 8) | (byte & 0xFF));
  if (!IssueFunction(SubDriverVector)) return DriverFailure();
  v = FromTwoBitCode(OutDh());
  return OutAl();
}

int16_t NetSubOp0D05(int32_t handle, uint8_t*, uint16_t byte) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(handle, 0x0D, 0x05);
  DriverRegisters.inCx = byte & 0xFF;
  if (!IssueFunction(SubDriverVector)) return DriverFailure();
  return OutAl();
}

int16_t NetSubOp0D06(int32_t handle, uint8_t*, uint16_t bitA, uint16_t bitB, uint16_t byte) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(handle, 0x0D, 0x06);
  uint16_t ch = static_cast<uint16_t>(((bitB & 1) << 1) | (bitA & 1));
  DriverRegisters.inCx = static_cast<uint16_t>((ch << 8) | (byte & 0xFF));
  if (!IssueFunction(SubDriverVector)) return DriverFailure();
  return OutAl();
}

int16_t NetSubOp0D07(int32_t handle, uint8_t*, uint8_t* buffer, uint16_t bufferSize,
                     uint16_t number, uint16_t count, uint16_t& v) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(handle, 0x0D, 0x07);
  DriverRegisters.inCx = count;
  DriverRegisters.inDx = static_cast<uint16_t>((ToTwoBitCode(v) << 12) | (number & 0x0FFF));
  if (!IssueWithBuffer(SubDriverVector, buffer, bufferSize)) return DriverFailure();
  v = FromTwoBitCode(static_cast<uint16_t>(DriverRegisters.outDx >> 12));
  return static_cast<int16_t>(DriverRegisters.outCx & 0x0FFF);
}

int16_t NetSubOp0E01(int32_t handle) {
  return ConstantFunction(handle, 0x0E, 0x01);
}

int16_t NetSubOp0E02(int32_t handle, uint16_t bitA, uint16_t byte, uint16_t twoBits) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(handle, 0x0E, 0x02);
  uint16_t ch = static_cast<uint16_t>(((twoBits & 3) << 1) | (bitA & 1));
  DriverRegisters.inCx = static_cast<uint16_t>((ch << 8) | (byte & 0xFF));
  if (!IssueFunction(SubDriverVector)) return DriverFailure();
  return OutCl();
}

int16_t NetSubOp0E06(int32_t handle, uint8_t* buffer, uint16_t bufferSize) {
  if (SubDriverVector == 0) return NET_NO_DRIVER;
  SetSubAx(handle, 0x0E, 0x06);
  if (!IssueWithBuffer(SubDriverVector, buffer, bufferSize)) return DriverFailure();
  return OutAl();
}

int16_t NetSubOp0F(int32_t handle) {
  return ConstantFunction(handle, 0x0F, 0x00);
}
