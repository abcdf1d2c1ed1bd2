// Memory writes through the logger's scratchpad: write and read back, then copy into memory.
#pragma once

#include <cstdint>

// Writes `length` bytes (1-32, within one page) at logger address `address`. 1 when the
// scratchpad held exactly them and the logger confirmed the copy, else 0.
int16_t WriteMemory(const uint8_t* source, uint16_t length, uint16_t address);

// 1 when the scratchpad, read back, holds address, ending offset and every byte as sent.
int16_t WriteScratchpad(const uint8_t* source, uint16_t length, uint16_t address);

// 1 when the logger confirmed the copy of the scratchpad into memory.
int16_t CopyScratchpad(uint16_t length, uint16_t address);
