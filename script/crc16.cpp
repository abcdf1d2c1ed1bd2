// One byte of the CRC16, by the parity of the byte folded into the accumulator.
#include "script/crc16.h"

uint16_t CrcAccumulator;

namespace {

// Entry n is 1 when n has an odd number of set bits.
constexpr uint16_t NIBBLE_PARITY[16] = {0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0};

}  // namespace

uint16_t Crc16Update(uint16_t byte) {
  const uint16_t x = (byte ^ CrcAccumulator) & 0xFF;
  uint16_t acc = static_cast<uint16_t>(CrcAccumulator >> 8);
  if ((NIBBLE_PARITY[x & 0x0F] ^ NIBBLE_PARITY[x >> 4]) == 1) acc ^= 0xC001;
  acc = static_cast<uint16_t>(acc ^ (x << 6));
  acc = static_cast<uint16_t>(acc ^ (x << 7));
  CrcAccumulator = acc;
  return acc;
}
