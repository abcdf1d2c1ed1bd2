// The logger's CRC16 (polynomial 0x8005 taken least significant bit first, start 0, no final
// XOR), folded in one byte at a time.
#pragma once

#include <cstdint>

// A page and its received CRC bytes fold to this value exactly when they agree.
inline constexpr uint16_t CRC16_RESIDUE = 0xB001;

extern uint16_t CrcAccumulator;

// Folds `byte` (0-255) into CrcAccumulator and returns the new value.
uint16_t Crc16Update(uint16_t byte);
