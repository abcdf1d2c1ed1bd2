// The logger's CRC16, bit by bit.
#include "sim/logger/crc16.h"

namespace sim {

// Runs the CRC low bit first, with no state of its own: passing a result back in continues the
// same CRC over further bytes.
uint16_t Crc16Step(uint16_t crc, uint8_t byte) {
  crc = static_cast<uint16_t>(crc ^ byte);
  for (int bit = 0; bit < 8; ++bit) {
    crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
  }
  return crc;
}

uint16_t Crc16Block(uint16_t crc, const uint8_t* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i)
    crc = Crc16Step(crc, bytes[i]);
  return crc;
}

}  // namespace sim
