// The sub-driver operations that complete its interface but that no tool calls. Each packs its
// arguments into DriverRegisters, issues the function on SubDriverVector and maps the result as
// the other sub-driver operations do (NET_NO_DRIVER without a sub-driver, minus AL on a set
// carry). A buffer whose size the function itself does not fix is followed by `bufferSize`, the
// number of bytes lent to the driver for the call.
#pragma once

#include <cstdint>

int16_t NetSubOp03(int32_t handle, uint16_t byte);  // AL AND 1; the byte OR-ed into AX unmasked
int16_t NetSubOp04(int32_t handle, uint8_t* stateBuffer);
int16_t NetSubOp08(int32_t handle, uint8_t* stateBuffer);
int16_t NetSubOp09(int32_t handle, uint8_t* stateBuffer);
// The subfunction is OR-ed into AX unmasked; gives CX.
int16_t NetSubOp0A(int32_t handle, uint8_t* stateBuffer, uint16_t subfunction, uint8_t* buffer,
                   uint16_t bufferSize, uint16_t count);
// No handle: the port field is that of SessionHandle. DL = byte, DH = number AND 0x0F. Gives
// the returned AX unsigned, -200 or minus AL as 32-bit values.
int32_t NetSubOp0A08(uint16_t count, uint8_t* buffer, uint16_t bufferSize, uint16_t byte,
                     uint16_t number);
int16_t NetSubOp0B(int32_t handle, uint8_t* stateBuffer, uint16_t subfunction, uint8_t* buffer,
                   uint16_t bufferSize, uint16_t count);
int16_t NetSubOp0D02(int32_t handle, uint8_t* stateBuffer);
// DL = byte, CX = count, DH bit 2 = bitA, DH bits 0-1 = (v >> 2) AND 3, DH bit 3 = bitB. Gives
// AL; on success v becomes 2 << (returned DH AND 3).
int16_t NetSubOp0D04(int32_t handle, uint8_t* stateBuffer, uint16_t byte, uint16_t count,
                     uint16_t bitA, uint16_t& v, uint16_t bitB);
int16_t NetSubOp0D05(int32_t handle, uint8_t* stateBuffer, uint16_t byte);  // CX = byte
// CH bit 0 = bitA, CH bit 1 = bitB, CL = byte; gives AL.
int16_t NetSubOp0D06(int32_t handle, uint8_t* stateBuffer, uint16_t bitA, uint16_t bitB,
                     uint16_t byte);
// DX bits 0-11 = number, DX bits 12-13 = (v >> 2) AND 3, CX = count. Gives CX AND 0x0FFF; on
// success v becomes 2 << ((returned DX >> 12) AND 3).
int16_t NetSubOp0D07(int32_t handle, uint8_t* stateBuffer, uint8_t* buffer, uint16_t bufferSize,
                     uint16_t number, uint16_t count, uint16_t& v);
int16_t NetSubOp0E01(int32_t handle);  // 1
// CH bit 0 = bitA, CH bits 1-2 = twoBits, CL = byte; gives CL.
int16_t NetSubOp0E02(int32_t handle, uint16_t bitA, uint16_t byte, uint16_t twoBits);
int16_t NetSubOp0E06(int32_t handle, uint8_t* buffer, uint16_t bufferSize);  // AL
int16_t NetSubOp0F(int32_t handle);                                          // 1
