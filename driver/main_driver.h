// The main driver's operations: one for each of its functions, issued on MainDriverVector with
// the port of the session handle. The state buffer is taken and never read. Each gives
// NET_NO_DRIVER without a main driver and minus AL when the driver fails the call, and then
// leaves its out-arguments alone. A buffer is followed by `bufferSize`, the number of bytes lent
// to the driver for the call, since the functions do not fix it.
#pragma once

#include <cstdint>

inline constexpr int MAIN_RECORD_WORDS = 20;

// AL; the 20 words at the ES:BX the driver gives back are copied into `record`.
int16_t NetMainOp01(int32_t handle, uint8_t* stateBuffer, uint16_t* record);
int16_t NetMainOp02(int32_t handle, uint8_t* stateBuffer, uint16_t* record);
int16_t NetMainOp03(int32_t handle, uint8_t* stateBuffer, uint8_t* buffer, uint16_t bufferSize);
// AL; `outWord` receives CX.
int16_t NetMainOp04(int32_t handle, uint8_t* stateBuffer, uint16_t& outWord, uint8_t* buffer,
                    uint16_t bufferSize);
int16_t NetMainOp05(int32_t handle, uint8_t* stateBuffer, uint16_t n);  // AL = n AND 0x0F; 1
// AL = n AND 0x0F, CX = word; gives CX.
int16_t NetMainOp06(int32_t handle, uint8_t* stateBuffer, uint16_t n, uint8_t* buffer,
                    uint16_t bufferSize, uint16_t word);
int16_t NetMainOp07(int32_t handle, uint8_t* stateBuffer, uint16_t n, uint8_t* buffer,
                    uint16_t bufferSize, uint16_t word);
int16_t NetMainOp08(int32_t handle, uint8_t* stateBuffer, uint8_t* buffer, uint16_t bufferSize);
int16_t NetMainOp09(int32_t handle, uint8_t* stateBuffer);
// AL = n AND 0xFF (0x0B: n AND 0x0F); each gives 1.
int16_t NetMainOp0A(int32_t handle, uint8_t* stateBuffer, uint16_t n, uint8_t* buffer,
                    uint16_t bufferSize);
int16_t NetMainOp0B(int32_t handle, uint8_t* stateBuffer, uint16_t n, uint8_t* buffer,
                    uint16_t bufferSize);
int16_t NetMainOp0C(int32_t handle, uint8_t* stateBuffer, uint16_t n, uint8_t* buffer,
                    uint16_t bufferSize);
int16_t NetMainOp0D(int32_t handle, uint8_t* stateBuffer, uint16_t n, uint8_t* buffer,
                    uint16_t bufferSize);
int16_t NetMainOp0E01(int32_t handle, uint8_t* stateBuffer);
int16_t NetMainOp0E02(int32_t handle, uint8_t* stateBuffer);
// CX = (w << 14) OR z, DX = (x << 14) OR y, in 16 bits; gives CX.
int16_t NetMainOp0E03(int32_t handle, uint8_t* stateBuffer, uint16_t w, uint16_t x, uint16_t y,
                      uint8_t* buffer, uint16_t bufferSize, uint16_t z);
int16_t NetMainOp0E04(int32_t handle, uint8_t* stateBuffer, uint8_t* buffer, uint16_t bufferSize);
int16_t NetMainOp0E05(int32_t handle, uint8_t* stateBuffer, uint8_t* buffer, uint16_t bufferSize);
