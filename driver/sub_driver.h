// The sub-driver operations that carry the device work of the step machinery: bus setup and
// reset, device search and identity, access (select), byte and block exchanges, page reads.
// Each packs its arguments into DriverRegisters, issues the function on SubDriverVector and maps
// the registers that come back into one 16-bit signed result.
#pragma once

#include <cstdint>

#include "platform/far_memory.h"

int16_t NetSetup(int32_t handle);
int16_t NetReset(int32_t handle);
int16_t NetSendByte(int32_t handle, uint16_t byte);
int16_t NetFindDevice(int32_t handle, uint8_t* stateBuffer);
int16_t NetAccess(int32_t handle, uint8_t* stateBuffer);
int16_t NetAccessF0(int32_t handle, uint8_t* stateBuffer);
int16_t NetAccess69(int32_t handle, uint8_t* stateBuffer);
int16_t NetAccessEC(int32_t handle, uint8_t* stateBuffer);
FarPointer NetIdBuffer(int16_t portNumber);
// `id` is eight 16-bit entries; entry 0 at 0 reads the current identity, else writes it.
int16_t NetCurrentId(int32_t handle, uint8_t* stateBuffer, uint16_t* id);
int16_t NetBlockStart(int32_t handle, uint8_t* block, uint16_t length);
int16_t NetBlockContinue(int32_t handle, uint8_t* block, uint16_t length);
int16_t NetSearchFamily(int32_t handle, uint8_t* stateBuffer, uint16_t familyCode);
// `buffer` receives the 32 bytes of the page.
int16_t NetReadPage(int32_t handle, uint8_t* stateBuffer, uint16_t page, uint8_t* buffer,
                    uint16_t option);
int16_t NetSubOp0E03(int32_t handle, uint16_t flag, uint16_t value);

// The operations that complete the sub-driver interface and that no tool calls are declared in
// sub_driver_more.h.
