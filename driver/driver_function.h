// The common steps of every driver function on the call gate: the port field from the session
// handle, the AX packing, buffers lent as ES:BX for the length of one call, and the mapping of
// the registers that come back into a 16-bit signed result.
#pragma once

#include <cstdint>

#include "driver/driver_gate.h"
#include "platform/far_memory.h"

// The port number a session handle addresses: its low 4 bits.
inline uint16_t HandlePort(int32_t handle) {
  return static_cast<uint16_t>(static_cast<uint32_t>(handle) & 0x0F);
}

// AX: the port in bits 15-12, the function number in bits 11-8, the AL part OR-ed in as given
// (callers mask it where the function says so).
inline uint16_t FunctionAx(uint16_t port, uint16_t function, uint16_t alPart) {
  return static_cast<uint16_t>((port << 12) | ((function & 0x0F) << 8) | alPart);
}

inline uint8_t OutAl() {
  return static_cast<uint8_t>(DriverRegisters.outAx & 0xFF);
}
inline uint8_t OutCl() {
  return static_cast<uint8_t>(DriverRegisters.outCx & 0xFF);
}
inline uint8_t OutDh() {
  return static_cast<uint8_t>(DriverRegisters.outDx >> 8);
}
inline uint8_t OutDl() {
  return static_cast<uint8_t>(DriverRegisters.outDx & 0xFF);
}

// A failure the driver reports with the carry flag: minus its error byte, -255 to 0.
inline int16_t DriverFailure() {
  return static_cast<int16_t>(-static_cast<int16_t>(OutAl()));
}

// CX passed on as the same 16 bits, so 0x8000 and above read as negative.
inline int16_t OutCxSigned() {
  return static_cast<int16_t>(DriverRegisters.outCx);
}

// The bus is shorted: bit 0 or bit 1 set in both DH and DL after a successful call.
inline bool ShortShown() {
  return (OutDh() & OutDl() & 3) != 0;
}

// Issues the function set up in DriverRegisters on `vector`; true when the carry flag is clear.
inline bool IssueFunction(uint16_t vector) {
  NetCallDriver(vector, DriverRegisters);
  return DriverRegisters.carry == 0;
}

// Lends `buffer` for one call and issues the function with its address in ES:BX.
inline bool IssueWithBuffer(uint16_t vector, void* buffer, uint32_t size) {
  FarLoan loan(buffer, size);
  DriverRegisters.es = loan.address().segment;
  DriverRegisters.inBx = loan.address().offset;
  return IssueFunction(vector);
}
