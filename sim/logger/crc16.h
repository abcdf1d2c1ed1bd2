// The logger's CRC16 (CRC-16/ARC: polynomial 0x8005 reflected, initial 0, no final XOR).
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim {

uint16_t Crc16Step(uint16_t crc, uint8_t byte);
uint16_t Crc16Block(uint16_t crc, const uint8_t* bytes, size_t length);

}  // namespace sim
