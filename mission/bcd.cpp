// Packed BCD to and from plain numbers, as the logger's clock bytes hold them.
#include "mission/date_time.h"

uint8_t ToBcd(int16_t value) {
  // Tens in the high nibble, units (kept to four bits) in the low one; cut to eight bits.
  const int tens = value / 10;
  const int units = (value % 10) & 0x0F;
  return static_cast<uint8_t>(tens * 16 + units);
}

uint16_t FromBcd(uint8_t byte) {
  // The nibbles are taken as they are, decimal digits or not: 0x1F gives 25.
  return static_cast<uint16_t>((byte & 0x0F) + ((byte & 0xF0) / 16) * 10);
}
