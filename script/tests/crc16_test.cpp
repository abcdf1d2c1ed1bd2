// Crc16Update: the check value, the residue after a page's own CRC, and agreement with a
// bitwise CRC-16/ARC over arbitrary bytes.
#include "script/crc16.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

uint16_t Fold(const std::vector<uint8_t>& bytes) {
  CrcAccumulator = 0;
  for (uint8_t byte : bytes)
    Crc16Update(byte);
  return CrcAccumulator;
}

uint16_t BitwiseArc(const std::vector<uint8_t>& bytes) {
  uint16_t crc = 0;
  for (uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1) != 0 ? static_cast<uint16_t>((crc >> 1) ^ 0xA001)
                           : static_cast<uint16_t>(crc >> 1);
    }
  }
  return crc;
}

TEST(Crc16Test, CheckValueAndTheResidueOfAnAppendedComplement) {
  const char* check = "123456789";
  std::vector<uint8_t> bytes(check, check + std::strlen(check));
  EXPECT_EQ(Fold(bytes), 0xBB3D);
  const uint16_t complement = static_cast<uint16_t>(~0xBB3D);
  bytes.push_back(static_cast<uint8_t>(complement & 0xFF));
  bytes.push_back(static_cast<uint8_t>(complement >> 8));
  EXPECT_EQ(Fold(bytes), CRC16_RESIDUE);
}

TEST(Crc16Test, AgreesWithTheBitwiseFormOverRandomRuns) {
  std::mt19937 random(7);
  for (int run = 0; run < 200; ++run) {
    std::vector<uint8_t> bytes(random() % 64);
    for (uint8_t& byte : bytes)
      byte = static_cast<uint8_t>(random());
    EXPECT_EQ(Fold(bytes), BitwiseArc(bytes));
  }
}

TEST(Crc16Test, AnUnansweredLaterPageDoesNotProve) {
  // 32 data bytes and two CRC bytes, all 0xFF or all 0x00, as for a later page of a stream.
  EXPECT_EQ(Fold(std::vector<uint8_t>(34, 0xFF)), 0x9B01);
  EXPECT_EQ(Fold(std::vector<uint8_t>(34, 0x00)), 0x0000);
}

}  // namespace
